// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/hittest.h"

#include <QTest>

namespace {

// Names each item so that a hit can be told by its "name".
QString NameOf(const std::optional<TMapHit> &hit)
{
    if (!hit)
        return QStringLiteral("none");
    // Items without a "name" show "?"; the index follows, -1 for single-point items as the rows
    // below expect.
    return QStringLiteral("%1 %2").arg(QString::fromStdString(GetStr(hit->Item, "name", "?"))).arg(hit->Index);
}

} // namespace

class TestHitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearest_data();
    void nearest();
    void distanceIsInWorldUnits();
};

void TestHitTest::nearest_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<QString>("hit");

    // The modifier sits at (0, 10), the camera at (0, -10), the teleport ends at (100, 0) and
    // (200, 0), the building positions at (200, 20) and (300, 0); "buildings" is an object of
    // named entries, the other sections are arrays.
    const QByteArray scene = "{\"terrain_modifiers\" : [{\"name\" : \"M\", \"x\" : 0, \"z\" : 10}],"
                             "\"menubackgrounds\" : [{\"name\" : \"C\", \"x\" : 0, \"z\" : -10}],"
                             "\"teleports\" : [{\"name\" : \"T\", \"from\" : {\"x\" : 100, \"z\" : 0},"
                             "                 \"to\" : {\"x\" : 200, \"z\" : 0}}],"
                             "\"buildings\" : {\"B\" : {\"name\" : \"B\", \"position\" : [{\"x\" : 200, \"z\" : 20},"
                             "                 {\"x\" : 300, \"z\" : 0}]}}}";
    // From (0, 0) the modifier and camera are both 10 away; the tie goes to the modifier.
    QTest::newRow("modifier and camera tie: the modifier") << scene << 0.0 << 0.0 << QStringLiteral("M -1");
    // From (0, -1) the camera is 9 away and the modifier 11.
    QTest::newRow("closer to the camera") << scene << 0.0 << -1.0 << QStringLiteral("C -1");
    QTest::newRow("teleport from") << scene << 99.0 << 0.0 << QStringLiteral("T 0");
    QTest::newRow("teleport to") << scene << 205.0 << 0.0 << QStringLiteral("T 1");
    // From (200, 10) the teleport's end 1 and the building's position 0 are both 10 away; the
    // teleport wins.
    QTest::newRow("teleport to and building tie: the teleport") << scene << 200.0 << 10.0 << QStringLiteral("T 1");
    // From (290, 0) the building's second position is 10 away and is reported with index 1.
    QTest::newRow("second building position") << scene << 290.0 << 0.0 << QStringLiteral("B 1");
    QTest::newRow("no sections") << QByteArray("{}") << 0.0 << 0.0 << QStringLiteral("none");
    // Only two points here reach the map: B's third position, (500, 0) with z read as 0, and the
    // camera at (30, 0); non-object entries, coordinates held as strings, "from" as a list and P's
    // single object position give none.
    const QByteArray odd = R"({"buildings" : {"B" : {"name" : "B", "position" : [7, {"x" : "0", "z" : 0}, {"x" : 500}]},
                                        "P" : {"name" : "P", "position" : {"x" : 0, "z" : 0}}},
                               "terrain_modifiers" : [true, {"name" : "M", "x" : 0, "z" : "0"}],
                               "teleports" : [{"name" : "T", "from" : [0, 0], "to" : {"x" : 40, "z" : "0"}}],
                               "menubackgrounds" : [{"name" : "C", "x" : 30}]})";
    // From (0, 0) the camera, 30 away, is nearest.
    QTest::newRow("points the map does not draw are not hit") << odd << 0.0 << 0.0 << QStringLiteral("C -1");
    // From (499, 0) B's point keeps index 2, its place in the list, though the two entries before
    // it are skipped.
    QTest::newRow("a later entry keeps its index") << odd << 499.0 << 0.0 << QStringLiteral("B 2");
    // Buildings as an array and teleports as an object are sections of another shape and yield no
    // point.
    QTest::newRow("section of another shape")
        << QByteArray(R"({"buildings" : [{"position" : [{}]}], "teleports" : {"T" : {"from" : {}}}})") << 0.0 << 0.0
        << QStringLiteral("none");
    // Missing x and z read as 0, so the camera sits at (0, 0), 5 away from (3, 4).
    QTest::newRow("missing numbers read as 0")
        << QByteArray("{\"menubackgrounds\" : [{\"name\" : \"C\"}]}") << 3.0 << 4.0 << QStringLiteral("C -1");
}

void TestHitTest::nearest()
{
    QFETCH(QByteArray, document);
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(QString, hit);
    const auto root = ParsedObject(document);
    QCOMPARE(NameOf(NearestMapItem(root.get(), {x, z})), hit);
}

void TestHitTest::distanceIsInWorldUnits()
{
    const auto root = ParsedObject("{\"menubackgrounds\" : [{\"x\" : 3, \"z\" : 4}]}");
    // The distance is Euclidean on x and z, 5 from (0, 0) to (3, 4); Item is the array element
    // itself, compared by pointer.
    QCOMPARE(NearestMapItem(root.get(), {0, 0})->Distance, 5.0);
    QCOMPARE(NearestMapItem(root.get(), {0, 0})->Item, GetArr(root.get(), "menubackgrounds", false)->ItemAt(0));
}

QTEST_GUILESS_MAIN(TestHitTest)
#include "tst_hittest.moc"
