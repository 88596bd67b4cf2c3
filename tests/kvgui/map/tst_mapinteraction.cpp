// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QSlider>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// One item of each map kind around the world origin, and a vehicle.
const QByteArray Scene =
    "{\"terrain_modifiers\" : [{\"name\" : \"M\", \"x\" : 0, \"y\" : 5, \"z\" : 0, \"radius\" : 3}],"
    "\"menubackgrounds\" : [{\"name\" : \"C\", \"x\" : 0, \"y\" : 5, \"z\" : 200}],"
    "\"teleports\" : [{\"name\" : \"T\", \"visible_range\" : 1,"
    "  \"from\" : {\"x\" : 200, \"y\" : 5, \"z\" : 0}, \"to\" : {\"x\" : 300, \"y\" : 5, \"z\" : 0}}],"
    "\"buildings\" : {\"B\" : {\"position\" : [{\"x\" : -200, \"y\" : 5, \"z\" : 0},"
    "  {\"x\" : -300, \"y\" : 5, \"z\" : 0}]}},"
    "\"vehicle\" : {\"V\" : {\"wheels\" : {\"position\" : [{}]}}}}";

} // namespace

class TestMapInteraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rightClick_data();
    void rightClick();
    void leftClickSelects_data();
    void leftClickSelects();

private:
    // Looks up a main tree node by its index path, such as "Épületek/0".
    QTreeWidgetItem *Node(const QString &path) const { return TreeNode(*m_window, path); }
    // The pixel of a world point; the view is set up so that it is exact.
    QPoint Pixel(double x, double z) const { return MapOf(*m_window)->WorldToScreen({x, z}); }
    // Returns the item at index in the named section, counting entries in order for sections
    // stored as objects.
    TJSONObject *Item(const QString &section, int index) const;

    TMainWindowFixture m_window;
};

void TestMapInteraction::initTestCase()
{
    InitApplication();
}

void TestMapInteraction::init()
{
    m_window.Open(AnsiDataFile(Scene));
    OpenWholeTree(*m_window);
    TKVMapControl *map = MapOf(*m_window);
    // Zoom 1 on an even-sized view: every pixel is a whole world point.
    map->resize(map->width() & ~1, map->height() & ~1);
    map->SetZoom(1);
}

void TestMapInteraction::cleanup()
{
    m_window.Close();
}

TJSONObject *TestMapInteraction::Item(const QString &section, int index) const
{
    TJSONStreamClass *value = RootOf(*m_window)->ByName(section.toStdString());
    if (auto *array = dynamic_cast<TJSONArray *>(value))
        return JSONCast<TJSONObject>(array->ItemAt(index));
    // Sections stored as objects, such as buildings, are indexed by the order of their entries.
    return JSONCast<TJSONObject>(JSONCast<TJSONObject>(value)->ValueAt(index));
}

void TestMapInteraction::rightClick_data()
{
    QTest::addColumn<QString>("node");
    // The slider is panel control 106; its value chooses the current position of a building or the
    // current end of a teleport.
    QTest::addColumn<int>("slider"); // -1: leave it
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("leftHeld");
    QTest::addColumn<QPointF>("point");    // world (x, z) clicked, relative to the item
    // Keys may be dotted paths, "position.1.x", through arrays and objects; "count" checks the
    // number of building positions.
    QTest::addColumn<QString>("expected"); // "section index key=value ...", or "unchanged"

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Ctrl on a modifier sets its radius to the clicked distance: √(30² + 40²) = 50, while x stays
    // 0.
    QTest::newRow("modifier radius") << QStringLiteral("Talajmódosítók/0") << -1
                                     << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QPointF(30, 40)
                                     << QStringLiteral("terrain_modifiers 0 radius=50 x=0");
    // A plain right click moves the modifier to the clicked point and keeps y and the radius.
    QTest::newRow("modifier moved") << QStringLiteral("Talajmódosítók/0") << -1 << none << false << QPointF(30, 40)
                                    << QStringLiteral("terrain_modifiers 0 x=30 z=40 y=5 radius=3");
    QTest::newRow("teleport visible range")
        << QStringLiteral("Teleportok/0") << -1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QPointF(-6, 8)
        << QStringLiteral("teleports 0 visible_range=10");
    QTest::newRow("teleport's current end moved")
        << QStringLiteral("Teleportok/0") << 1 << none << false << QPointF(10, 20)
        << QStringLiteral("teleports 0 to.x=210 to.z=20 from.x=200");
    QTest::newRow("camera looks up the screen")
        << QStringLiteral("Kamerák/0") << -1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QPointF(50, 0)
        << QStringLiteral("menubackgrounds 0 angleH=1.5707963267949 x=0");
    QTest::newRow("camera looks left") << QStringLiteral("Kamerák/0") << -1
                                       << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QPointF(0, 50)
                                       << QStringLiteral("menubackgrounds 0 angleH=0");
    // A plain click moves the camera by -20 in x and keeps z at 200.
    QTest::newRow("camera moved") << QStringLiteral("Kamerák/0") << -1 << none << false << QPointF(-20, 0)
                                  << QStringLiteral("menubackgrounds 0 x=-20 z=200");
    QTest::newRow("building's current position moved")
        << QStringLiteral("Épületek/0") << 1 << none << false << QPointF(5, 5)
        << QStringLiteral("buildings 0 position.1.x=-195 position.0.x=-200");
    QTest::newRow("building gains a position")
        << QStringLiteral("Épületek/0") << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QPointF(7, 9)
        << QStringLiteral("buildings 0 position.2.x=-193 position.2.z=9 count=3");
    QTest::newRow("building loses its current position")
        << QStringLiteral("Épületek/0") << 0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << QPointF(7, 9)
        << QStringLiteral("buildings 0 position.0.x=-300 count=1");
    QTest::newRow("vehicle: nothing") << QStringLiteral("Járművek/0") << -1 << none << false << QPointF(1, 1)
                                      << QStringLiteral("unchanged");
    QTest::newRow("Ctrl and Shift: nothing")
        << QStringLiteral("Talajmódosítók/0") << -1 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << false << QPointF(30, 40) << QStringLiteral("unchanged");
    QTest::newRow("Shift on a camera: nothing")
        << QStringLiteral("Kamerák/0") << -1 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << QPointF(-20, 0)
        << QStringLiteral("unchanged");
    // With the left button held, the right click changes nothing.
    QTest::newRow("left button held: nothing")
        << QStringLiteral("Talajmódosítók/0") << -1 << none << true << QPointF(30, 40) << QStringLiteral("unchanged");
}

void TestMapInteraction::rightClick()
{
    QFETCH(QString, node);
    QFETCH(int, slider);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, leftHeld);
    QFETCH(QPointF, point);
    QFETCH(QString, expected);
    TreeViewOf(*m_window)->setCurrentItem(Node(node));
    // The slider is set after the node is selected, because the panel shows the selected item's
    // controls.
    if (slider >= 0)
        static_cast<QSlider *>(PanelControl(*m_window, 106))->setValue(slider);
    // The whole document as written, so "unchanged" rows can compare every value at once.
    const QByteArray before = Written(*RootOf(*m_window));
    auto *selected = SelectedNodeOf(*m_window);
    // The click is relative to the item's own point (a teleport's "from", a building's first position).
    TJSONStreamClass *anchor = selected->JSON;
    if (selected->Kind() == TItemKind::Teleport)
        anchor = GetObj(anchor, "from", false);
    else if (selected->Kind() == TItemKind::Building)
        anchor = GetArr(anchor, "position", false)->ItemAt(0);
    else if (selected->Kind() == TItemKind::Vehicle)
        anchor = nullptr;
    const double baseX = anchor ? GetNum(anchor, "x", 0) : 0;
    const double baseZ = anchor ? GetNum(anchor, "z", 0) : 0;
    // Centring the view on the anchor keeps the clicked pixel within the view and on an exact
    // world point.
    MapOf(*m_window)->SetViewCenter(0, baseX);
    MapOf(*m_window)->SetViewCenter(1, baseZ);
    const QPoint pixel = Pixel(baseX + point.x(), baseZ + point.y());

    TKVMapControl *map = MapOf(*m_window);
    if (leftHeld)
        QTest::mousePress(map, Qt::LeftButton, modifiers, pixel);
    QTest::mousePress(map, Qt::RightButton, modifiers, pixel);
    QTest::mouseRelease(map, Qt::RightButton, modifiers, pixel);
    if (leftHeld)
        QTest::mouseRelease(map, Qt::LeftButton, modifiers, pixel + QPoint(20, 20));

    if (expected == QStringLiteral("unchanged")) {
        QCOMPARE(Written(*RootOf(*m_window)), before);
        return;
    }
    QStringList checks = expected.split(QLatin1Char(' '));
    // The first two words name the section and the item index; the rest are key=value checks.
    const QString section = checks.takeFirst();
    TJSONObject *item = Item(section, checks.takeFirst().toInt());
    for (const QString &check : checks) {
        const QString key = check.section(QLatin1Char('='), 0, 0);
        const double value = check.section(QLatin1Char('='), 1).toDouble();
        if (key == QStringLiteral("count")) {
            QCOMPARE(GetArr(item, "position", false)->Count(), int(value));
            continue;
        }
        TJSONStreamClass *owner = item;
        const QStringList path = key.split(QLatin1Char('.'));
        // Every path step except the last walks into the item: a number steps into an array, any
        // other text into an object.
        for (const QString &step : path.mid(0, path.size() - 1)) {
            bool isIndex = false;
            const int index = step.toInt(&isIndex);
            owner = isIndex ? JSONCast<TJSONArray>(owner)->ItemAt(index)
                            : JSONCast<TJSONObject>(owner)->ByName(step.toStdString());
        }
        // A missing key reads as -12345, which no expected value uses, so it fails the check.
        const double actual = GetNum(owner, path.last().toStdString(), -12345);
        // The tolerance of 1e-9 allows for the rounding of computed values such as angleH.
        QVERIFY2(std::abs(actual - value) < 1e-9, qPrintable(QStringLiteral("%1 is %2").arg(key).arg(actual)));
    }
}

void TestMapInteraction::leftClickSelects_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("selected"); // caption, or empty for no selection
    QTest::addColumn<int>("slider");       // -1: no slider expected to be set
    // Modifier M sits at the origin: 63.9 units away still selects it, while 64 units away selects
    // nothing.
    QTest::newRow("63.9 units away") << QPointF(0, 63.9) << Qt::KeyboardModifiers() << QStringLiteral("M") << -1;
    QTest::newRow("64 units away") << QPointF(0, -64) << Qt::KeyboardModifiers() << QString() << -1;
    // (305, 0) is nearest the teleport's "to" end at (300, 0), so the slider is set to 1.
    QTest::newRow("teleport to") << QPointF(305, 0) << Qt::KeyboardModifiers() << QStringLiteral("T") << 1;
    QTest::newRow("teleport from") << QPointF(195, 0) << Qt::KeyboardModifiers() << QStringLiteral("T") << 0;
    // (-301, 2) is nearest building B's second position at (-300, 0).
    QTest::newRow("second building position")
        << QPointF(-301, 2) << Qt::KeyboardModifiers() << QStringLiteral("B") << 1;
    // Ctrl held still selects; (0, 190) is nearest camera C at (0, 200).
    QTest::newRow("with Ctrl held") << QPointF(0, 190) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                    << QStringLiteral("C") << -1;
}

void TestMapInteraction::leftClickSelects()
{
    QFETCH(QPointF, point);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, selected);
    QFETCH(int, slider);
    // The light's fixed node is selected first, so a click on empty ground must take the selection
    // away.
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::Light));
    TKVMapControl *map = MapOf(*m_window);
    // The view centre sits on the clicked point, so the click lands on it exactly.
    map->SetViewCenter(0, point.x());
    map->SetViewCenter(1, point.y());
    const QPoint pixel = Pixel(point.x(), point.y());
    QTest::mouseClick(map, Qt::LeftButton, modifiers, pixel);
    if (selected.isEmpty()) {
        // A click on empty ground leaves no node selected.
        QCOMPARE(SelectedNodeOf(*m_window), nullptr);
        return;
    }
    QVERIFY(SelectedNodeOf(*m_window));
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), selected);
    // None where the item has no positions.
    auto *positions = m_window->findChild<QSlider *>(QStringLiteral("PanelEditor106"));
    if (slider >= 0)
        QCOMPARE(positions->value(), slider);
    else
        QCOMPARE(positions, nullptr);
}

QTEST_MAIN(TestMapInteraction)
#include "tst_mapinteraction.moc"
