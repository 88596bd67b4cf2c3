// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/map/itemmappoint.h"

#include <QTest>

Q_DECLARE_METATYPE(TItemKind)

class TestItemMapPoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void point_data();
    void point();
};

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
    QTest::newRow("building, past the last") << TItemKind::Building << building << 2 << false << 0.0 << 0.0;
    QTest::newRow("building without positions")
        << TItemKind::Building << QByteArray("{\"position\" : []}") << 0 << false << 0.0 << 0.0;
    QTest::newRow("building without a list") << TItemKind::Building << QByteArray("{}") << 0 << false << 0.0 << 0.0;
    QTest::newRow("teleport, from") << TItemKind::Teleport << teleport << 0 << true << 5.0 << 6.0;
    QTest::newRow("teleport, to") << TItemKind::Teleport << teleport << 1 << true << 7.0 << 8.0;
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
    if (at) {
        QCOMPARE(at->x, x);
        QCOMPARE(at->z, z);
    }
    QCOMPARE(Written(*value), before);
}

QTEST_MAIN(TestItemMapPoint)
#include "tst_itemmappoint.moc"
