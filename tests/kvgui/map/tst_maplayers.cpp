// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

// One item of each map kind, far apart.
const QByteArray Scene = R"({"terrain_modifiers" : [{"name" : "Gödör", "x" : 0, "y" : 0, "z" : 0, "radius" : 5}],
    "menubackgrounds" : [{"name" : "Kilátás", "x" : 0, "y" : 0, "z" : 200}],
    "teleports" : [{"name" : "Kapu", "from" : {"x" : 200, "y" : 0, "z" : 0}, "to" : {"x" : 200, "y" : 0, "z" : -200}}],
    "buildings" : {"Malom" : {"position" : [{"x" : -200, "y" : 0, "z" : 0}]}}})";

} // namespace

// Each test starts from init: the Scene document open in a fresh main window, with the map at zoom
// 1 and centred near the world origin. Each test ends in cleanup, which closes that window.
class TestMapLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hiddenKindIsNeitherDrawnNorHit_data();
    void hiddenKindIsNeitherDrawnNorHit();
    void hiddenKindIsNotEditedBlind_data();
    void hiddenKindIsNotEditedBlind();
    void hiddenKindsAreNamedAfterARestart();
    void namesStandBesideTheMarkers();
    void worldSquareHasABorder();

private:
    // Grabs the map widget as it is drawn right now; the tests compare pixels of grabs taken
    // before and after a show action is toggled.
    QImage Frame() const { return MapOf(*m_window)->grab().toImage(); }
    // Moves the pointer onto the point and clicks it; the caption selected.
    QString ClickOn(TWorldPoint point) const;
    // Clicks the named action through the menu titled Nézet and returns what ClickMenuEntry
    // reports, so callers wrap it in QVERIFY.
    bool Toggle(const char *entry) const;

    TMainWindowFixture m_window;
};

void TestMapLayers::initTestCase()
{
    InitApplication();
}

void TestMapLayers::init()
{
    m_window.Open(AnsiDataFile(Scene));
    TKVMapControl *map = MapOf(*m_window);
    // Clears the lowest bit of each size to round it down to an even number, so that half of it is
    // a whole pixel count; for example, 801x601 becomes 800x600.
    map->resize(map->width() & ~1, map->height() & ~1);
    map->SetZoom(1);
    map->SetViewCenter(0, 0);
    map->SetViewCenter(1, 0);
}

void TestMapLayers::cleanup()
{
    m_window.Close();
}

QString TestMapLayers::ClickOn(TWorldPoint point) const
{
    TKVMapControl *map = MapOf(*m_window);
    // Starts from the Light fixed node, so that any caption read afterwards comes from this click
    // rather than from an earlier selection.
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::Light));
    // The hover comes first so the map can set its tooltip, which the tests read after the click.
    QTest::mouseMove(map, map->WorldToScreen(point));
    QTest::mouseClick(map, Qt::LeftButton, {}, map->WorldToScreen(point));
    // An empty string stands for "nothing selected", which is what a click on a hidden or empty
    // spot must give.
    return SelectedNodeOf(*m_window) ? SelectedNodeOf(*m_window)->text(0) : QString();
}

bool TestMapLayers::Toggle(const char *entry) const
{
    return ClickMenuEntry(*m_window, QStringLiteral("Nézet"), NamedAction(*m_window, entry));
}

// Each row names a show action, the world point of the one Scene item of that kind, and that
// item's caption. The point's second coordinate is Scene's z, so the teleport is hit at its "to"
// end (200, -200).
void TestMapLayers::hiddenKindIsNeitherDrawnNorHit_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("caption");
    QTest::newRow("terrain modifiers") << QByteArray("KVAShowTerrainModifiers") << QPointF(0, 0) << "Gödör";
    QTest::newRow("menu cameras") << QByteArray("KVAShowMenuCameras") << QPointF(0, 200) << "Kilátás";
    QTest::newRow("teleports") << QByteArray("KVAShowTeleports") << QPointF(200, -200) << "Kapu";
    QTest::newRow("buildings") << QByteArray("KVAShowBuildings") << QPointF(-200, 0) << "Malom";
}

void TestMapLayers::hiddenKindIsNeitherDrawnNorHit()
{
    QFETCH(QByteArray, entry);
    QFETCH(QPointF, point);
    QFETCH(QString, caption);
    const TWorldPoint at{point.x(), point.y()};
    TKVMapControl *map = MapOf(*m_window);
    // Baseline while the kind is shown: the click selects the item, the hover tooltip names it,
    // and the frame is kept for the pixel check.
    QCOMPARE(ClickOn(at), caption);
    QCOMPARE(map->toolTip(), caption);
    const QImage shown = Frame();

    QVERIFY(Toggle(entry.constData()));
    // Unchecked means hidden; it guards against Toggle having clicked an action that was already
    // off.
    QVERIFY(!NamedAction(*m_window, entry.constData())->isChecked());
    QCOMPARE(ClickOn(at), QString());
    QCOMPARE(map->toolTip(), QString());
    const QPoint pixel = map->WorldToScreen(at);
    // The marker's pixel must change, and it must become ClassicStandInColor, so the marker is
    // gone rather than merely redrawn.
    QVERIFY(Frame().pixel(pixel) != shown.pixel(pixel));
    QCOMPARE(Frame().pixelColor(pixel), ClassicStandInColor);

    // Toggling back must restore the hit, so hiding leaves the item itself in place.
    QVERIFY(Toggle(entry.constData()));
    QCOMPARE(ClickOn(at), caption);
}

// Adds the name the corner label lists for the hidden kind, and the status bar message a blocked
// right click shows.
void TestMapLayers::hiddenKindIsNotEditedBlind_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("told");
    QTest::newRow("terrain modifiers") << QByteArray("KVAShowTerrainModifiers") << QPointF(0, 0) << "Gödör"
                                       << "Talajmódosítók"
                                       << "A talajmódosítók rejtve vannak a térképen (Nézet).";
    QTest::newRow("menu cameras") << QByteArray("KVAShowMenuCameras") << QPointF(0, 200) << "Kilátás"
                                  << "Menükamerák"
                                  << "A menükamerák rejtve vannak a térképen (Nézet).";
    QTest::newRow("teleports") << QByteArray("KVAShowTeleports") << QPointF(200, -200) << "Kapu"
                               << "Teleportok"
                               << "A teleportok rejtve vannak a térképen (Nézet).";
    QTest::newRow("buildings") << QByteArray("KVAShowBuildings") << QPointF(-200, 0) << "Malom"
                               << "Épületek"
                               << "Az épületek rejtve vannak a térképen (Nézet).";
}

// A right click would move the selected item where nobody sees it: it does
// nothing but say why, and the map says in its corner what it hides.
void TestMapLayers::hiddenKindIsNotEditedBlind()
{
    QFETCH(QByteArray, entry);
    QFETCH(QPointF, point);
    QFETCH(QString, caption);
    QFETCH(QString, hidden);
    QFETCH(QString, told);
    TKVMapControl *map = MapOf(*m_window);
    // The corner label is hidden while every kind is shown.
    auto *corner = NamedChild<QLabel>(*map, "KVHiddenKinds");
    QVERIFY(!corner->isVisible());
    // The item is selected before its kind is hidden, so the right click below has a selected item
    // it could move.
    QCOMPARE(ClickOn({point.x(), point.y()}), caption);
    QVERIFY(Toggle(entry.constData()));
    QVERIFY(corner->isVisible());
    QCOMPARE(corner->text(), QStringLiteral("Rejtve (Nézet): ") + hidden);

    // World point (100, 100) is away from all four Scene items, so the click lands on empty map.
    const QPoint elsewhere = map->WorldToScreen({100, 100});
    QTest::mouseClick(map, Qt::RightButton, {}, elsewhere);
    QCOMPARE(m_window->statusBar()->currentMessage(), told);
    // A blocked click leaves the document unmodified and keeps the selection.
    QVERIFY(!DocumentOf(*m_window).IsModified());
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), caption);

    // Shown again, the same click edits it.
    QVERIFY(Toggle(entry.constData()));
    QVERIFY(!corner->isVisible());
    // The same right click on the same spot now modifies the document, so only the hidden state
    // blocked it before.
    QTest::mouseClick(map, Qt::RightButton, {}, elsewhere);
    QVERIFY(DocumentOf(*m_window).IsModified());
}

// The hidden kinds are remembered: the next start must not look like a
// document without such items.
void TestMapLayers::hiddenKindsAreNamedAfterARestart()
{
    // Buildings are hidden first, but the label lists Teleportok before Épületek, so the label's
    // order is not the toggle order.
    QVERIFY(Toggle("KVAShowBuildings"));
    QVERIFY(Toggle("KVAShowTeleports"));
    {
        // Answers with Igen the box that closing the window brings up; the answerer is scoped so
        // that it stops before the reopen.
        DialogAnswerer answerer({QStringLiteral("Igen")});
        QVERIFY(m_window->close());
    }
    m_window.Reopen();
    auto *corner = NamedChild<QLabel>(*MapOf(*m_window), "KVHiddenKinds");
    QVERIFY(corner->isVisible());
    QCOMPARE(corner->text(), QStringLiteral("Rejtve (Nézet): Teleportok, Épületek"));
    // Legible over the terrain, inside the map.
    QVERIFY(MapOf(*m_window)->rect().contains(corner->geometry()));
    QVERIFY(corner->autoFillBackground());
}

void TestMapLayers::namesStandBesideTheMarkers()
{
    TKVMapControl *map = MapOf(*m_window);
    const QPoint building = map->WorldToScreen({-200, 0});
    // Right of the marker, where the caption goes.
    const QRect beside(building + QPoint(10, -6), QSize(30, 12));
    // Counts the pixels in the rectangle that differ from ClassicStandInColor; zero means that
    // nothing is drawn there.
    const auto inked = [&beside](const QImage &frame) {
        int count = 0;
        for (int y = beside.top(); y <= beside.bottom(); ++y)
            for (int x = beside.left(); x <= beside.right(); ++x)
                count += frame.pixelColor(x, y) != ClassicStandInColor;
        return count;
    };
    QCOMPARE(inked(Frame()), 0);
    QVERIFY(Toggle("KVAShowNames"));
    // More than 10 inked pixels counts as a caption, not a stray pixel.
    QVERIFY(inked(Frame()) > 10);
    // A hidden kind shows no caption either.
    QVERIFY(Toggle("KVAShowBuildings"));
    // Names stay switched on here, so the empty rectangle comes from hiding buildings alone.
    QCOMPARE(inked(Frame()), 0);
}

void TestMapLayers::worldSquareHasABorder()
{
    TKVMapControl *map = MapOf(*m_window);
    // Moves the view so that the world square's edge falls inside the frame.
    map->SetViewCenter(0, 1000);
    const QImage frame = Frame();
    // The top edge, where world x is 1024, between two stretches of terrain.
    const QPoint edge = map->WorldToScreen({1024, 0});
    // Checks that the pixel 6 px above the edge lies inside the frame, so the reads below stay in
    // range.
    QVERIFY(frame.rect().contains(edge - QPoint(0, 6)));
    // The edge pixel is drawn while the pixels 6 px to either side are not, so the border is a
    // line narrower than 12 px.
    QVERIFY(frame.pixelColor(edge) != ClassicStandInColor);
    QCOMPARE(frame.pixelColor(edge + QPoint(0, 6)), ClassicStandInColor);
    QCOMPARE(frame.pixelColor(edge - QPoint(0, 6)), ClassicStandInColor);
}

QTEST_MAIN(TestMapLayers)
#include "tst_maplayers.moc"
