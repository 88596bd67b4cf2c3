// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/markerstyles.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvtreefilter.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTest>

namespace {

// Captions with and without accents, in several sections; the buildings'
// first positions and the teleport's ends lie within the first view.
const QByteArray FilterDocument =
    "{\"buildings\" : {\"Őrtorony\" : {\"position\" : [{\"x\" : 100, \"z\" : -200}, {\"x\" : 300, \"z\" : 50}]},"
    "                  \"Malom\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}]}},"
    "\"teleports\" : [{\"name\" : \"Kapu az őrtoronyhoz\", \"from\" : {\"x\" : -300, \"z\" : 10},"
    "                 \"to\" : {\"x\" : 20, \"z\" : 400}}],"
    "\"terrain_modifiers\" : [{\"name\" : \"Tó\", \"x\" : 500, \"z\" : 500, \"radius\" : 20}],"
    "\"menubackgrounds\" : [{\"name\" : \"Kilátás\", \"x\" : -100, \"z\" : -100}],"
    "\"vehicle\" : {\"Kocsi\" : {\"wheels\" : {\"position\" : [{}]}}},"
    "\"hats\" : [\"Sisak\", \"Tortakalap\"]}";

// The item nodes a user sees: not hidden, under open nodes only; each as its
// section's caption and the captions below it.
QStringList VisibleItems(const QTreeWidgetItem *node, const QString &path = {})
{
    // Paths are built from captions: a node without JSON, such as a section, starts a fresh path
    // with its own caption, and each JSON node below adds "/" and its caption. So "Kerekek" under
    // "Kocsi" under "Járművek" comes out as "Járművek/Kocsi/Kerekek". Only JSON nodes are listed,
    // which keeps section captions out of the result.
    QStringList visible;
    for (int i = 0; i < node->childCount(); ++i) {
        const auto *child = static_cast<const TTreeNodeJSON *>(node->child(i));
        if (child->isHidden())
            continue;
        const QString childPath = child->JSON ? path + QLatin1Char('/') + child->text(0) : child->text(0);
        if (child->JSON)
            visible.append(childPath);
        // Children of a closed node count as unseen even when they are not hidden; this is how the
        // tests tell "opened by the filter" apart from merely "kept".
        if (child->isExpanded())
            visible += VisibleItems(child, childPath);
    }
    return visible;
}

// Every node with whether it is hidden and open, in the tree's order.
QStringList TreeState(const QTreeWidgetItem *node)
{
    // Unlike VisibleItems, every node is listed, hidden and closed ones too, depth first in tree
    // order. Comparing two of these lists catches any change in a hidden or open flag, and any
    // node added or lost.
    QStringList state;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        state.append(
            QStringLiteral("%1 hidden=%2 open=%3").arg(child->text(0)).arg(child->isHidden()).arg(child->isExpanded()));
        state += TreeState(child);
    }
    return state;
}

// Types as a user would, accented letters included, which QTest's own typing
// knows only in ASCII.
void TypeText(QWidget *widget, const QString &text)
{
    // Each character goes as a press and a release with key code 0 and the character as the event
    // text. The line edit inserts that text directly, so accented letters arrive as typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    // The filter is installed on construction, so counting starts at once; tests reset Count to
    // measure a later stretch.
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool adds one per paint event. Returning false lets the map still paint.
        Count += event->type() == QEvent::Paint;
        return false;
    }
};

// A pixel counts as ring colour only when all three hold: strong red, weak green and strong blue.
// For example, (255, 0, 255) passes, while (255, 0, 0) fails on blue.
bool IsRingColour(const QColor &color)
{
    return color.red() > 200 && color.green() < 80 && color.blue() > 170;
}

// Whether the map shows the item at this place ringed, as a match.
bool RingedAt(TKVMapControl *map, TWorldPoint place)
{
    // Just inside the ring's outline, clear of the marker within it.
    const QPoint above(0, -qRound(MarkerRadius(TMarkerSize::Ring, map->Zoom())));
    // A fresh frame is grabbed on each call. The place is mapped from world to widget pixels, then
    // moved up by the ring's radius at the current zoom.
    return IsRingColour(map->grab().toImage().pixelColor(map->WorldToScreen(place) + above));
}

// Whether the map shows a ring anywhere.
bool ShowsRings(TKVMapControl *map)
{
    // Every pixel of one fresh frame is scanned, stopping at the first ring-coloured one, so a
    // frame without rings costs width × height reads.
    const QImage frame = map->grab().toImage();
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (IsRingColour(frame.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace

// init opens FilterDocument and cleanup closes it, so every test and every data row starts from
// the same unfiltered tree with an empty box.
class TestTreeFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void filterShowsMatchesWithTheirSections_data();
    void filterShowsMatchesWithTheirSections();
    void emptiedFilterLeavesTheTreeAsItWas_data();
    void emptiedFilterLeavesTheTreeAsItWas();
    void selectionMadeWhileFilteringStaysInSight();
    void findReachesTheBoxFromAnywhere();
    void enterSelectsTheFirstMatch();
    void hiddenSelectionLeavesForTheFirstMatch_data();
    void hiddenSelectionLeavesForTheFirstMatch();
    void matchesAreRingedOnTheMap();
    void changesWhileFilteringKeepTheFilter_data();
    void changesWhileFilteringKeepTheFilter();
    void showOnMapCentresWithoutZooming_data();
    void showOnMapCentresWithoutZooming();

private:
    // Each helper looks its widget up again on every call, so a reload or reopen never leaves a
    // test holding an old pointer.
    TKVTreeFilter *Filter() const { return TreeFilterOf(*m_window); }
    QStringList Visible() const { return VisibleItems(TreeViewOf(*m_window)->invisibleRootItem()); }
    TJSONStreamClass *Building(const char *key) const
    {
        // The building is looked up by its key in the current document's "buildings" object.
        // Compare it only within one open document, as it goes stale after a reload.
        return GetObj(RootOf(*m_window), "buildings", false)->ByName(key);
    }
    TJSONStreamClass *Teleport() const { return GetArr(RootOf(*m_window), "teleports", false)->ItemAt(0); }
    void TypeFilter(const QString &text);
    void OpenPopupAndClick(QTreeWidgetItem *node, QAction *entry);

    TMainWindowFixture m_window;
};

void TestTreeFilter::initTestCase()
{
    InitApplication();
}

void TestTreeFilter::init()
{
    // Each test starts from the same bytes, so paths by index such as "Épületek/0" always name the
    // same item.
    m_window.Open(AnsiDataFile(FilterDocument));
}

void TestTreeFilter::cleanup()
{
    m_window.Close();
}

void TestTreeFilter::TypeFilter(const QString &text)
{
    // The box is focused as a user's click would leave it; TypeText then sends the characters to
    // it directly.
    Filter()->setFocus();
    TypeText(Filter(), text);
}

void TestTreeFilter::filterShowsMatchesWithTheirSections_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("opened"); // with every node opened
    const QString tower = QStringLiteral("Épületek/Őrtorony");
    const QString gate = QStringLiteral("Teleportok/Kapu az őrtoronyhoz");
    const QString car = QStringLiteral("Járművek/Kocsi");
    const QString wheels = QStringLiteral("Járművek/Kocsi/Kerekek");
    const QString suspension = QStringLiteral("Járművek/Kocsi/Felfüggesztés");
    // Neither match has child nodes, so opening the whole tree shows nothing more, and both
    // columns are the same.
    const QStringList found{tower, gate};
    QTest::newRow("without accents") << QStringLiteral("orto") << found << found;
    QTest::newRow("capitals and accents") << QStringLiteral("ŐRTO") << found << found;
    const QStringList lake{QStringLiteral("Fejfedők/Tortakalap"), tower, gate, QStringLiteral("Talajmódosítók/Tó")};
    // Accents are ignored on both sides. Here "tó" finds "Tortakalap", "Őrtorony", the gate's name
    // and "Tó". The expected list follows the tree's section order, not the alphabet.
    QTest::newRow("accent in the filter only") << QStringLiteral("tó") << lake << lake;
    // The typed text, space included, matches whatever the case.
    QTest::newRow("words with a space") << QStringLiteral("kapu AZ") << QStringList{gate} << QStringList{gate};
    // A match on a vehicle's part shows its vehicle as well and opens it, so the part is in sight.
    QTest::newRow("a part opens its vehicle")
        << QStringLiteral("kerek") << QStringList{car, wheels} << QStringList{car, wheels};
    // A matching vehicle is shown closed. Its parts are not hidden, though, so opening every node
    // reveals both of them.
    QTest::newRow("a vehicle keeps its parts")
        << QStringLiteral("kocsi") << QStringList{car} << QStringList{car, wheels, suspension};
    // Only item captions are searched. Typing a section's own caption therefore leaves no item
    // shown, while the section nodes themselves still stay.
    QTest::newRow("section captions are not searched") << QStringLiteral("Épületek") << QStringList{} << QStringList{};
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{} << QStringList{};
}

void TestTreeFilter::filterShowsMatchesWithTheirSections()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, opened);
    // The first comparison is of the tree as the filter leaves it, before any node is opened by
    // hand.
    TypeFilter(typed);
    QCOMPARE(Visible(), visible);
    // The fixed nodes stay, whatever matches.
    for (int kind = 0; kind < ItemKindCount; ++kind) {
        if (const QTreeWidgetItem *fixed = ItemTreeOf(*m_window)->FixedNode(static_cast<TItemKind>(kind)))
            QVERIFY2(!fixed->isHidden(), qPrintable(fixed->text(0)));
    }
    // With every node opened, anything still missing from the list was hidden by the filter, not
    // merely closed.
    OpenWholeTree(*m_window);
    QCOMPARE(Visible(), opened);
}

void TestTreeFilter::emptiedFilterLeavesTheTreeAsItWas_data()
{
    // The key is kept as an int and cast back to Qt::Key when pressed.
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
}

void TestTreeFilter::emptiedFilterLeavesTheTreeAsItWas()
{
    QFETCH(int, key);
    // One section the user opened, one that the filter opens.
    ItemTreeOf(*m_window)->FixedNode(TItemKind::HatsRoot)->setExpanded(true);
    // The search makes the nodes of the sections not yet opened; they stay.
    ItemTreeOf(*m_window)->FillAllSections();
    // The snapshot is taken after the sections are filled, so nodes the search itself creates do
    // not show up as a difference.
    const QStringList before = TreeState(TreeViewOf(*m_window)->invisibleRootItem());
    TypeFilter(QStringLiteral("kerek"));
    // The vehicles section must be opened by the filter here; emptying the box then has to close
    // it again, while the hats section the user opened stays open.
    QVERIFY(ItemTreeOf(*m_window)->FixedNode(TItemKind::VehiclesRoot)->isExpanded());
    // Escape empties the box in one press. Backspace removes one character per press, and "kerek"
    // has five, hence at most five presses; the loop stops as soon as the box is empty.
    for (int i = 0; i < 5 && !Filter()->text().isEmpty(); ++i)
        QTest::keyClick(Filter(), Qt::Key(key));
    QCOMPARE(Filter()->text(), QString());
    QCOMPARE(TreeState(TreeViewOf(*m_window)->invisibleRootItem()), before);
    // With the filter gone, no match is ringed on the map.
    QVERIFY(!ShowsRings(MapOf(*m_window)));
}

void TestTreeFilter::selectionMadeWhileFilteringStaysInSight()
{
    TypeFilter(QStringLiteral("kerek"));
    // Return picks the first match, the wheels node, as the document's selection.
    QTest::keyClick(Filter(), Qt::Key_Return);
    QCOMPARE(DocumentOf(*m_window).Selection().Kind, TItemKind::VehicleWheel);
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QTreeWidgetItem *wheels = SelectedNodeOf(*m_window);
    QCOMPARE(wheels->text(0), QStringLiteral("Kerekek"));
    // Every ancestor of the selected node stays open after the filter is emptied, so the selection
    // stays in sight.
    for (QTreeWidgetItem *above = wheels->parent(); above; above = above->parent())
        QVERIFY2(above->isExpanded(), qPrintable(above->text(0)));
    // A section that was neither opened by the user nor needed for the selection returns to
    // closed.
    QVERIFY(!ItemTreeOf(*m_window)->FixedNode(TItemKind::BuildingsRoot)->isExpanded());
}

void TestTreeFilter::findReachesTheBoxFromAnywhere()
{
    // Ctrl+F is tried from both the tree and the map. QTRY_VERIFY waits, because the change of
    // focus may land only after events are processed.
    for (QWidget *from : {static_cast<QWidget *>(TreeViewOf(*m_window)), static_cast<QWidget *>(MapOf(*m_window))}) {
        from->setFocus();
        QTRY_VERIFY(from->hasFocus());
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(Filter()->hasFocus());
    }
    MapOf(*m_window)->setFocus();
    // The menu entry gives the same result as the shortcut.
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Szerkesztés"), NamedAction(*m_window, "KVAFind")));
    QTRY_VERIFY(Filter()->hasFocus());
    // In the box Escape first empties it; on an empty box it does nothing.
    QTest::keyClicks(Filter(), QStringLiteral("malom"));
    // keyClicks works here because "malom" is plain ASCII.
    QCOMPARE(Visible(), QStringList{QStringLiteral("Épületek/Malom")});
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QCOMPARE(Filter()->text(), QString());
    // Escape on an empty box neither moves the focus nor changes anything else.
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QVERIFY(Filter()->hasFocus());
}

void TestTreeFilter::enterSelectsTheFirstMatch()
{
    const TSelection before = DocumentOf(*m_window).Selection();
    TypeFilter(QStringLiteral("zzz"));
    QTest::keyClick(Filter(), Qt::Key_Return);
    // A Return with no match leaves the earlier selection exactly as it was.
    QCOMPARE(DocumentOf(*m_window).Selection(), before);

    // Ctrl+A selects "zzz", so the next typing replaces it rather than extending it.
    QTest::keyClick(Filter(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Filter(), QStringLiteral("orto"));
    QTest::keyClick(Filter(), Qt::Key_Return);
    // The tree's order: the map's buildings come before its teleports.
    const TSelection &selected = DocumentOf(*m_window).Selection();
    // Both "Őrtorony" and the gate match "orto"; the building wins because it comes first in the
    // tree.
    QCOMPARE(selected.Kind, TItemKind::Building);
    QCOMPARE(selected.Item, Building("Őrtorony"));
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), QStringLiteral("Őrtorony"));
    // The panel follows the new selection, not only the tree.
    QCOMPARE(static_cast<QLineEdit *>(PanelControl(*m_window, 200))->text(), QStringLiteral("Őrtorony"));
}

void TestTreeFilter::hiddenSelectionLeavesForTheFirstMatch_data()
{
    QTest::addColumn<QStringList>("clicked"); // Ctrl+clicks after the first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("selected"); // the current node first
    QTest::addColumn<QStringList>("left");     // the buildings after Delete
    const QString tower = QStringLiteral("Őrtorony");
    const QString mill = QStringLiteral("Malom");
    // Index 1 is "Malom". Typing "kapu" hides it, so the selection moves to the gate, and Delete
    // then removes the gate, leaving both buildings.
    QTest::newRow("hidden, to the first match")
        << QStringList{QStringLiteral("Épületek/1")} << QStringLiteral("kapu")
        << QStringList{QStringLiteral("Kapu az őrtoronyhoz")} << QStringList{tower, mill};
    // With no match there is nothing to select, and Delete removes nothing.
    QTest::newRow("hidden, no match") << QStringList{QStringLiteral("Épületek/1")} << QStringLiteral("zzz")
                                      << QStringList{} << QStringList{tower, mill};
    // "Őrtorony" matches "orto", so it stays selected, and Delete removes it.
    QTest::newRow("shown, stays") << QStringList{QStringLiteral("Épületek/0")} << QStringLiteral("orto")
                                  << QStringList{tower} << QStringList{mill};
    // "Malom" and then "Őrtorony" are selected. The filter drops the hidden "Malom" from the
    // selection, so Delete removes only the tower.
    QTest::newRow("hidden one of several") << QStringList{QStringLiteral("Épületek/1"), QStringLiteral("Épületek/0")}
                                           << QStringLiteral("orto") << QStringList{tower} << QStringList{mill};
}

// Delete acts on what the tree shows selected, never on a node the filter hid.
void TestTreeFilter::hiddenSelectionLeavesForTheFirstMatch()
{
    QFETCH(QStringList, clicked);
    QFETCH(QString, typed);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, left);
    ClickNode(*m_window, clicked.first());
    for (const QString &path : clicked.mid(1))
        ClickNode(*m_window, path, Qt::ControlModifier);
    TypeFilter(typed);
    const TKVDocument &document = DocumentOf(*m_window);
    QStringList selection;
    // A current tree node counts only while the document has a selected item; the "no match" row
    // relies on this to expect an empty list.
    if (const TTreeNodeJSON *current = SelectedNodeOf(*m_window); current && document.Selection().Item)
        selection.append(current->text(0));
    // The other selected items follow, in the document's order, by their tree captions.
    for (const TJSONStreamClass *item : document.AlsoSelected())
        selection.append(ItemTreeOf(*m_window)->NodeOf(item)->text(0));
    QCOMPARE(selection, selected);

    DialogAnswerer answerer({});
    TreeViewOf(*m_window)->setFocus();
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    // The answerer has no answers. An empty list of boxes shows that Delete removed things without
    // a question, or did nothing.
    QVERIFY(answerer.Boxes().isEmpty());
    // Escape empties the filter, so Captions sees every building that is left.
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), left);
}

void TestTreeFilter::matchesAreRingedOnTheMap()
{
    TKVMapControl *map = MapOf(*m_window);
    const QPoint tower = map->WorldToScreen({100, -200});
    const QPoint mill = map->WorldToScreen({0, 0});
    // Just inside the ring's outline, clear of the marker within it.
    const QPoint above(0, -qRound(MarkerRadius(TMarkerSize::Ring, map->Zoom())));
    // Before any typing, the tower's marker shows no ring.
    QVERIFY(!IsRingColour(map->grab().toImage().pixelColor(tower + above)));

    // The map on screen follows by itself, not only a picture asked for.
    QTest::qWait(0);
    TPaintCounter paints(map);
    TypeFilter(QStringLiteral("orto"));
    // The wait is for a paint the map does on its own. A grab alone would paint on request and
    // prove nothing about the screen.
    QTRY_VERIFY(paints.Count > 0);
    const QImage ringed = map->grab().toImage();
    QVERIFY(IsRingColour(ringed.pixelColor(tower + above)));
    // The gate's "from" end is where the map draws it, and it is ringed as well.
    QVERIFY(IsRingColour(ringed.pixelColor(map->WorldToScreen({-300, 10}) + above)));
    // "Malom" does not match "orto", so it stays without a ring.
    QVERIFY(!IsRingColour(ringed.pixelColor(mill + above)));

    paints.Count = 0;
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QTRY_VERIFY(paints.Count > 0);
    QVERIFY(!ShowsRings(map));
}

void TestTreeFilter::changesWhileFilteringKeepTheFilter_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<bool>("towerFound");
    const QString tower = QStringLiteral("Épületek/Őrtorony");
    const QString gate = QStringLiteral("Teleportok/Kapu az őrtoronyhoz");
    // Renamed "Raktár", the tower no longer matches and is hidden at once, although it is still
    // selected.
    QTest::newRow("renamed away") << QStringLiteral("rename") << QStringList{gate} << false;
    QTest::newRow("rename undone") << QStringLiteral("rename, undo") << QStringList{tower, gate} << true;
    QTest::newRow("removed") << QStringLiteral("remove") << QStringList{gate} << false;
    QTest::newRow("removal undone") << QStringLiteral("remove, undo") << QStringList{tower, gate} << true;
    // A new teleport that does not match stays hidden; the count check in the test shows it was
    // really added.
    QTest::newRow("added, not matching") << QStringLiteral("add") << QStringList{tower, gate} << true;
    // The reloaded file has a new matching building. The filter applies to it, and it appears in
    // the tree's order, between the tower and the gate.
    QTest::newRow("reloaded with one more")
        << QStringLiteral("reload") << QStringList{tower, QStringLiteral("Épületek/Ortobázis"), gate} << true;
}

void TestTreeFilter::changesWhileFilteringKeepTheFilter()
{
    QFETCH(QString, change);
    QFETCH(QStringList, visible);
    QFETCH(bool, towerFound);
    TJSONStreamClass *towerItem = Building("Őrtorony");
    TypeFilter(QStringLiteral("orto"));
    // Return selects the tower, so the rename and Delete below act on it.
    QTest::keyClick(Filter(), Qt::Key_Return);
    QCOMPARE(DocumentOf(*m_window).Selection().Item, towerItem);

    TKVTreeView *tree = TreeViewOf(*m_window);
    if (change.startsWith(QStringLiteral("rename"))) {
        auto *name = static_cast<QLineEdit *>(PanelControl(*m_window, 200));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        // TypeText is used because the new name has accents.
        TypeText(name, QStringLiteral("Raktár"));
        QCOMPARE(SelectedNodeOf(*m_window)->text(0), QStringLiteral("Raktár"));
    } else if (change.startsWith(QStringLiteral("remove"))) {
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Delete);
    } else if (change == QStringLiteral("add")) {
        // With the teleports section current, Insert adds a teleport to it.
        tree->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::TeleportsRoot));
        QTest::keyClick(tree, Qt::Key_Insert);
        QCOMPARE(GetArr(RootOf(*m_window), "teleports", false)->Count(), 2);
    } else if (change == QStringLiteral("reload")) {
        QByteArray more = FilterDocument;
        // The new building is spliced into the raw bytes just before the "Malom" key, so it comes
        // second among the buildings.
        more.replace("\"Malom\"", "\"Ortobázis\" : {\"position\" : [{}]}, \"Malom\"");
        WriteDataFile(more);
        m_window->ExecuteAction(NamedAction(*m_window, "KVAReload"));
    }
    // Undo runs only for rows whose name ends in "undo", after their first change.
    if (change.endsWith(QStringLiteral("undo")))
        m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));

    QCOMPARE(Visible(), visible);
    // The map rings what the tree shows, where it stands.
    TKVMapControl *map = MapOf(*m_window);
    QCOMPARE(RingedAt(map, {100, -200}), towerFound);
    QVERIFY(RingedAt(map, {-300, 10}));
    // The mill stands at (0, 0) and never matches. A ring there is expected only in the reload
    // row, whose added building has an empty position entry.
    QCOMPARE(RingedAt(map, {0, 0}), visible.contains(QStringLiteral("Épületek/Ortobázis")));
}

void TestTreeFilter::OpenPopupAndClick(QTreeWidgetItem *node, QAction *entry)
{
    TKVTreeView *tree = TreeViewOf(*m_window);
    const QPoint pos = tree->visualItemRect(node).center();
    // A right click through QTest does not raise a context menu event, so one is sent by hand with
    // both local and global positions.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, pos);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    // The popup is found by its object name and may open asynchronously, hence the wait.
    auto *popup = m_window->findChild<QMenu *>(QStringLiteral("KVTreeViewPopup"));
    QTRY_VERIFY(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
    // Clicking a disabled entry leaves the popup open. It is closed here so that no open menu
    // disturbs the next step.
    if (popup->isVisible())
        popup->close();
}

void TestTreeFilter::showOnMapCentresWithoutZooming_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("position"); // the panel's position slider; -1: left alone
    QTest::addColumn<bool>("onMap");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::newRow("building") << QStringLiteral("Épületek/0") << -1 << true << 100.0 << -200.0;
    // Slider value 1 selects the building's second position, (300, 50), so the map goes there
    // instead of to the first.
    QTest::newRow("building, second position") << QStringLiteral("Épületek/0") << 1 << true << 300.0 << 50.0;
    QTest::newRow("teleport, from") << QStringLiteral("Teleportok/0") << -1 << true << -300.0 << 10.0;
    // For a teleport, slider value 1 selects its "to" end.
    QTest::newRow("teleport, to") << QStringLiteral("Teleportok/0") << 1 << true << 20.0 << 400.0;
    QTest::newRow("terrain modifier") << QStringLiteral("Talajmódosítók/0") << -1 << true << 500.0 << 500.0;
    QTest::newRow("camera") << QStringLiteral("Kamerák/0") << -1 << true << -100.0 << -100.0;
    // Hats, vehicles and section nodes have no place on the map. The action is disabled for them
    // and the view stays where it was.
    QTest::newRow("hat") << QStringLiteral("Fejfedők/0") << -1 << false << 0.0 << 0.0;
    QTest::newRow("vehicle") << QStringLiteral("Járművek/0") << -1 << false << 0.0 << 0.0;
    QTest::newRow("section") << QStringLiteral("Épületek") << -1 << false << 0.0 << 0.0;
}

void TestTreeFilter::showOnMapCentresWithoutZooming()
{
    QFETCH(QString, node);
    QFETCH(int, position);
    QFETCH(bool, onMap);
    QFETCH(double, x);
    QFETCH(double, z);
    TKVMapControl *map = MapOf(*m_window);
    TKVTreeView *tree = TreeViewOf(*m_window);
    OpenWholeTree(*m_window);
    QTreeWidgetItem *item = TreeNode(*m_window, node);
    QVERIFY(item);
    tree->setCurrentItem(item);
    if (position >= 0)
        static_cast<QSlider *>(PanelControl(*m_window, 106))->setValue(position);
    // The zoom is set away from the default, so a zoom change would show. The start centre is read
    // afterwards, as the fallback for rows with no place.
    map->SetZoom(2);
    const double startX = map->ViewCenter(0), startZ = map->ViewCenter(1);

    OpenPopupAndClick(item, NamedAction(*m_window, "KVAShowOnMap"));
    QCOMPARE(NamedAction(*m_window, "KVAShowOnMap")->isEnabled(), onMap);
    QCOMPARE(map->ViewCenter(0), onMap ? x : startX);
    QCOMPARE(map->ViewCenter(1), onMap ? z : startZ);
    QCOMPARE(map->Zoom(), 2.0);

    // A double click does the same, from anywhere else.
    map->SetViewCenter(0, startX);
    map->SetViewCenter(1, startZ);
    const QPoint at = tree->visualItemRect(item).center();
    // A single click first makes the node current, as a user's first click would.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(map->ViewCenter(0), onMap ? x : startX);
    QCOMPARE(map->ViewCenter(1), onMap ? z : startZ);
    QCOMPARE(map->Zoom(), 2.0);
}

QTEST_MAIN(TestTreeFilter)
#include "tst_treefilter.moc"
