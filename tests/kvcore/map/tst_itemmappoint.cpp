// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/map/itemmappoint.h"

#include <QTest>

// Registers TItemKind with Qt's meta-type system so it can serve as a test-data column.
Q_DECLARE_METATYPE(TItemKind)

class TestItemMapPoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void points_data();
    void points();
    void point_data();
    void point();
};

namespace {

// "index:x,z" per point, in the order they come.
QString Listed(TItemKind kind, const TJSONStreamClass *item)
{
    QStringList points;
    // ForEachMapPoint calls the lambda once per point, in order, and each call adds that point's
    // index and x, z.
    ForEachMapPoint(kind, item, [&points](const TMapPoint &point) {
        points << QStringLiteral("%1:%2,%3").arg(point.Index).arg(point.At.x).arg(point.At.z);
    });
    return points.join(QLatin1Char(' '));
}

} // namespace

void TestItemMapPoint::points_data()
{
    QTest::addColumn<TItemKind>("kind");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("points");

    // The y value plays no part; only x and z make the map point.
    const QByteArray point = R"({"x" : -9, "y" : 100, "z" : 10})";
    // Single-point kinds report index -1.
    QTest::newRow("terrain modifier") << TItemKind::TerrainM << point << QStringLiteral("-1:-9,10");
    QTest::newRow("camera") << TItemKind::MenuCamera << point << QStringLiteral("-1:-9,10");
    QTest::newRow("missing coordinates read 0")
        << TItemKind::MenuCamera << QByteArray("{}") << QStringLiteral("-1:0,0");
    // An absent coordinate reads as 0, but one present with another type, a string or null, makes
    // the item yield no point at all.
    QTest::newRow("own coordinate of another type")
        << TItemKind::TerrainM << QByteArray(R"({"x" : "-9", "z" : 10})") << QString();
    QTest::newRow("own coordinate null") << TItemKind::MenuCamera << QByteArray(R"({"x" : 1, "z" : null})")
                                         << QString();
    QTest::newRow("building") << TItemKind::Building
                              << QByteArray(R"({"position" : [{"x" : 1, "z" : 2}, {"x" : 3, "z" : 4}]})")
                              << QStringLiteral("0:1,2 1:3,4");
    // Entries 1, 2, 3 and 5 are skipped as a number, a string x, an empty list and a hexa z; entry
    // 4 lacks x and z, reads as (0, 0) and keeps index 4.
    QTest::newRow("building, odd entries skipped, indexes kept")
        << TItemKind::Building
        << QByteArray(
               R"({"position" : [{"x" : 1, "z" : 2}, 7, {"x" : "1", "z" : 5}, [], {"y" : 3}, {"z" : 0x00000010}]})")
        << QStringLiteral("0:1,2 4:0,0");
    // "position" must be a list; an object there, or no key at all, gives nothing.
    QTest::newRow("building, list of another type")
        << TItemKind::Building << QByteArray(R"({"position" : {"x" : 1, "z" : 2}})") << QString();
    QTest::newRow("building without a list") << TItemKind::Building << QByteArray("{}") << QString();
    // "from" is point 0 and "to" point 1, whatever order the keys are written in.
    QTest::newRow("teleport") << TItemKind::Teleport
                              << QByteArray(R"({"to" : {"x" : 7, "z" : 8}, "from" : {"x" : 5, "z" : 6}})")
                              << QStringLiteral("0:5,6 1:7,8");
    // A "from" that is not an object is skipped, and "to" keeps index 1.
    QTest::newRow("teleport, from of another type")
        << TItemKind::Teleport << QByteArray(R"({"from" : [5, 6], "to" : {"x" : 7, "z" : 8}})")
        << QStringLiteral("1:7,8");
    // A missing "to" gives no point, while the x missing inside "from" reads as 0.
    QTest::newRow("teleport without its to")
        << TItemKind::Teleport << QByteArray(R"({"from" : {"z" : 6}})") << QStringLiteral("0:0,6");
    // Keys are matched without regard to ASCII case, and the empty "TO" object gives (0, 0).
    QTest::newRow("keys in other letter case")
        << TItemKind::Teleport << QByteArray(R"({"From" : {"X" : 1, "Z" : 2}, "TO" : {}})")
        << QStringLiteral("0:1,2 1:0,0");
    // A wheel with the same position list, a vehicle and a section root all yield no points.
    QTest::newRow("a wheel's positions are not the map's")
        << TItemKind::VehicleWheel << QByteArray(R"({"position" : [{"x" : 1, "z" : 2}]})") << QString();
    QTest::newRow("vehicle") << TItemKind::Vehicle << point << QString();
    QTest::newRow("section") << TItemKind::BuildingsRoot << point << QString();
}

void TestItemMapPoint::points()
{
    QFETCH(TItemKind, kind);
    QFETCH(QByteArray, item);
    QFETCH(QString, points);
    const auto value = ParsedObject(item);
    // Writing the item before and after shows that listing its points adds nothing to it, not even
    // the coordinates read as 0.
    const QByteArray before = Written(*value);
    QCOMPARE(Listed(kind, value.get()), points);
    QCOMPARE(Written(*value), before);
}

// ItemMapPoint takes a position: 0 and 1 pick a building's list entries or a teleport's from and
// to, and single-point kinds are asked at 0.
void TestItemMapPoint::point_data()
{
    QTest::addColumn<TItemKind>("kind");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("onMap");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");

    const QByteArray building = "{\"position\" : [{\"x\" : 1, \"z\" : 2}, {\"x\" : 3, \"z\" : 4}]}";
    const QByteArray teleport = "{\"from\" : {\"x\" : 5, \"z\" : 6}, \"to\" : {\"x\" : 7, \"z\" : 8}}";
    const QByteArray point = "{\"x\" : -9, \"y\" : 100, \"z\" : 10}";
    QTest::newRow("terrain modifier") << TItemKind::TerrainM << point << 0 << true << -9.0 << 10.0;
    QTest::newRow("camera") << TItemKind::MenuCamera << point << 0 << true << -9.0 << 10.0;
    QTest::newRow("camera without a place") << TItemKind::MenuCamera << QByteArray("{}") << 0 << true << 0.0 << 0.0;
    QTest::newRow("building, first") << TItemKind::Building << building << 0 << true << 1.0 << 2.0;
    QTest::newRow("building, second") << TItemKind::Building << building << 1 << true << 3.0 << 4.0;
    // Position 2 is past a two-entry list, so there is no point.
    QTest::newRow("building, past the last") << TItemKind::Building << building << 2 << false << 0.0 << 0.0;
    QTest::newRow("building without positions")
        << TItemKind::Building << QByteArray("{\"position\" : []}") << 0 << false << 0.0 << 0.0;
    QTest::newRow("building without a list") << TItemKind::Building << QByteArray("{}") << 0 << false << 0.0 << 0.0;
    // An entry that is not an object, or a coordinate that is not a number, gives no point rather
    // than (0, 0).
    QTest::newRow("building, entry of another type")
        << TItemKind::Building << QByteArray("{\"position\" : [7]}") << 0 << false << 0.0 << 0.0;
    QTest::newRow("camera, coordinate of another type")
        << TItemKind::MenuCamera << QByteArray("{\"x\" : true}") << 0 << false << 0.0 << 0.0;
    QTest::newRow("teleport, from") << TItemKind::Teleport << teleport << 0 << true << 5.0 << 6.0;
    QTest::newRow("teleport, to") << TItemKind::Teleport << teleport << 1 << true << 7.0 << 8.0;
    // Position 1 asks for "to", which is missing.
    QTest::newRow("teleport without its to")
        << TItemKind::Teleport << QByteArray("{\"from\" : {}}") << 1 << false << 0.0 << 0.0;
    QTest::newRow("a wheel's positions are not the map's")
        << TItemKind::VehicleWheel << building << 0 << false << 0.0 << 0.0;
    QTest::newRow("vehicle") << TItemKind::Vehicle << point << 0 << false << 0.0 << 0.0;
}

void TestItemMapPoint::point()
{
    QFETCH(TItemKind, kind);
    QFETCH(QByteArray, item);
    QFETCH(int, position);
    QFETCH(bool, onMap);
    QFETCH(double, x);
    QFETCH(double, z);
    const auto value = ParsedObject(item);
    const QByteArray before = Written(*value);
    const std::optional<TWorldPoint> at = ItemMapPoint(kind, value.get(), position);
    QCOMPARE(at.has_value(), onMap);
    // x and z are compared only when a point was found.
    if (at) {
        QCOMPARE(at->x, x);
        QCOMPARE(at->z, z);
    }
    QCOMPARE(Written(*value), before);
}

QTEST_MAIN(TestItemMapPoint)
#include "tst_itemmappoint.moc"
