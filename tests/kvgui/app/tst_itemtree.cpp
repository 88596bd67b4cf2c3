// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

namespace {

// Names of an object's members in order. Used to check that swaps and removals reorder or drop
// JSON keys as well as tree nodes.
QStringList Keys(const TJSONObject *object)
{
    QStringList keys;
    for (int i = 0; i < object->Count(); ++i)
        keys.append(QString::fromStdString(object->NameAt(i)->Value));
    return keys;
}

// Five cameras, two vehicles, two hats and two buildings; every position list
// has an entry, so that the panel can show each node.
const QByteArray TreeDocument = "{\"menubackgrounds\" : [{\"name\" : \"1\"}, {\"name\" : \"2\"}, {\"name\" : \"3\"}, "
                                "{\"name\" : \"4\"}, {\"name\" : \"5\"}],"
                                "\"vehicle\" : {\"Kocsi\" : {\"max_speed\" : 1, \"wheels\" : {\"position\" : [{}]}},"
                                "              \"Traktor\" : {\"max_speed\" : 2, \"wheels\" : {\"position\" : [{}]}}},"
                                "\"hats\" : [\"sapka\", \"kalap\"],"
                                "\"buildings\" : {\"Ház\" : {\"position\" : [{}]}, \"Malom\" : {\"position\" : [{}]}}}";

// Swapped means an accepted drop whose first box, if there is one, is not "parent error". Refused
// means the drag move was not accepted. ParentError means the first box read "parent error".
enum class DropOutcome { Swapped, Refused, ParentError };

} // namespace

// Needed so the enum can be a QTest data column.
Q_DECLARE_METATYPE(DropOutcome)

class TestItemTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void insertOnSectionAddsAndSelects();
    void insertOnItemAddsAtTheEndOfTheSection();
    void newTeleportSitsAtTheViewCentre();
    void newPositionSitsAtTheViewCentre();
    void deleteAndBackspaceRemoveOnlyItems();
    void removalSelectsTheNextNode_data();
    void removalSelectsTheNextNode();
    void popupActsOnTheNodeUnderThePointer_data();
    void popupActsOnTheNodeUnderThePointer();
    void longCaptionsScrollAndShowWhole();
    void drops_data();
    void drops();
    void demoRoundTrip();
    void lookingAtEveryNodeChangesNoSave();
    void wrongTypeOnReloadLeavesNoStaleNodes();
    void selectionInAnUnreadableSectionOutlivesAReload();
    void sectionItemsAreMadeWhenFirstNeeded_data();
    void sectionItemsAreMadeWhenFirstNeeded();

private:
    QTreeWidgetItem *Node(const QString &path) const { return TreeNode(*m_window, path); }
    // Returns what happened to a simulated drag and drop of source onto target.
    DropOutcome Drag(QTreeWidgetItem *source, QTreeWidgetItem *target);

    TMainWindowFixture m_window;
};

void TestItemTree::initTestCase()
{
    InitApplication();
}

void TestItemTree::init()
{
    // Opens TreeDocument and opens the whole tree, since section items are otherwise not made
    // until first needed.
    m_window.Open(AnsiDataFile(TreeDocument));
    OpenWholeTree(*m_window);
}

void TestItemTree::cleanup()
{
    m_window.Close();
}

// Drags the source onto the target as a user would: select, enter, move, drop.
DropOutcome TestItemTree::Drag(QTreeWidgetItem *source, QTreeWidgetItem *target)
{
    TKVTreeView *tree = TreeViewOf(*m_window);
    tree->setCurrentItem(source);
    const QModelIndex sourceIndex = tree->indexFromItem(source);
    // The model's mime data for the source index. unique_ptr owns it, while the drag events only
    // borrow the pointer.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({sourceIndex}));
    // The drop point is the target row's centre.
    const QPoint pos = tree->visualItemRect(target).center();

    // Enter and move are sent first, and the view accepts or refuses on the move.
    QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
    // A refused move sends no drop, so nothing can change.
    if (!move.isAccepted())
        return DropOutcome::Refused;
    // Answers a box the drop may raise, so the test can read its text.
    DialogAnswerer answerer({QStringLiteral("OK")});
    QDropEvent drop(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);
    if (!answerer.Boxes().isEmpty() && answerer.Boxes().first().Text == QStringLiteral("parent error"))
        return DropOutcome::ParentError;
    return DropOutcome::Swapped;
}

void TestItemTree::insertOnSectionAddsAndSelects()
{
    // Selects the buildings section and presses Insert twice. Each new building is "noname", added
    // at the end of the section.
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::BuildingsRoot));
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Insert);
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Insert);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)),
             (QStringList{QStringLiteral("Ház"), QStringLiteral("Malom"), QStringLiteral("noname"),
                          QStringLiteral("noname")}));
    // Selection lands on the last new node, of the building node type.
    QCOMPARE(SelectedNodeOf(*m_window), SectionNode(*m_window, TItemKind::BuildingsRoot)->child(3));
    QCOMPARE(SelectedNodeOf(*m_window)->type(), TNodeBuilding::Type);
    // The document's fourth building value and key are the ones the selected node holds, so the
    // tree and the JSON stay in step.
    TJSONObject *buildings = GetObj(RootOf(*m_window), "buildings", false);
    QCOMPARE(SelectedNodeOf(*m_window)->JSON, buildings->ValueAt(3));
    QCOMPARE(SelectedNodeOf(*m_window)->JSONKey, buildings->NameAt(3));
}

void TestItemTree::insertOnItemAddsAtTheEndOfTheSection()
{
    TreeViewOf(*m_window)->setCurrentItem(Node(QStringLiteral("Fejfedők/0")));
    // Insert on an item also adds to the end of its section. The new hat's caption matches the
    // last hat, "kalap", not the selected "sapka".
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Insert);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::HatsRoot)),
             (QStringList{QStringLiteral("sapka"), QStringLiteral("kalap"), QStringLiteral("kalap")}));
    QCOMPARE(SelectedNodeOf(*m_window), SectionNode(*m_window, TItemKind::HatsRoot)->child(2));
    QCOMPARE(GetArr(RootOf(*m_window), "hats", false)->Count(), 3);
}

void TestItemTree::newTeleportSitsAtTheViewCentre()
{
    // Axis 0 becomes "from".x and axis 1 becomes "from".z of the new teleport.
    MapOf(*m_window)->SetViewCenter(0, 10);
    MapOf(*m_window)->SetViewCenter(1, -5);
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::TeleportsRoot));
    m_window->ExecuteAction(NamedAction(*m_window, "KVAAddItem"));
    TTreeNodeJSON *node = SelectedNodeOf(*m_window);
    QCOMPARE(node->type(), TNodeTeleport::Type);
    QCOMPARE(node->text(0), QStringLiteral("Teleport"));
    QCOMPARE(GetNum(GetObj(node->JSON, "from", false), "x", 0), 10.0);
    QCOMPARE(GetNum(GetObj(node->JSON, "from", false), "z", 0), -5.0);
    // The "to" point is placed 40 below "from" on z: -5 - 40 = -45.
    QCOMPARE(GetNum(GetObj(node->JSON, "to", false), "z", 0), -45.0);
    // The teleports section is expanded so that the new node can be seen.
    QVERIFY(ItemTreeOf(*m_window)->FixedNode(TItemKind::TeleportsRoot)->isExpanded());
}

// The panel's "+" puts a building's new position where a new item goes.
void TestItemTree::newPositionSitsAtTheViewCentre()
{
    TreeViewOf(*m_window)->setCurrentItem(Node(QStringLiteral("Épületek/0")));
    MapOf(*m_window)->SetViewCenter(0, 12);
    MapOf(*m_window)->SetViewCenter(1, -7);
    // The building's position count before the click, so the new entry's index is known.
    const int before = GetArr(SelectedNodeOf(*m_window)->JSON, "position", false)->Count();
    QTest::mouseClick(PanelControl(*m_window, PanelTags::AddPosition), Qt::LeftButton);
    const TJSONArray *positions = GetArr(SelectedNodeOf(*m_window)->JSON, "position", false);
    QCOMPARE(positions->Count(), before + 1);
    // The new position is appended at index "before" and holds the view centre, x 12 and z -7.
    QCOMPARE(GetNum(static_cast<TJSONObject *>(positions->ItemAt(before)), "x", 0), 12.0);
    QCOMPARE(GetNum(static_cast<TJSONObject *>(positions->ItemAt(before)), "z", 0), -7.0);
}

void TestItemTree::deleteAndBackspaceRemoveOnlyItems()
{
    // A fixed root, a vehicle and a vehicle's wheels. Delete removes none of these.
    for (QTreeWidgetItem *fixed :
         {static_cast<QTreeWidgetItem *>(ItemTreeOf(*m_window)->FixedNode(TItemKind::MenuCamerasRoot)),
          Node(QStringLiteral("Járművek/0")), Node(QStringLiteral("Járművek/0/0"))}) {
        TreeViewOf(*m_window)->setCurrentItem(fixed);
        QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    }
    // Five cameras, two vehicles and the first vehicle's two children remain.
    QCOMPARE(SectionNode(*m_window, TItemKind::MenuCamerasRoot)->childCount(), 5);
    QCOMPARE(SectionNode(*m_window, TItemKind::VehiclesRoot)->childCount(), 2);
    QCOMPARE(SectionNode(*m_window, TItemKind::VehiclesRoot)->child(0)->childCount(), 2);

    TreeViewOf(*m_window)->setCurrentItem(Node(QStringLiteral("Épületek/0")));
    // Backspace removes an item like Delete does. The building is gone from both the tree and the
    // JSON keys.
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Backspace);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), QStringList{QStringLiteral("Malom")});
    QCOMPARE(Keys(GetObj(RootOf(*m_window), "buildings", false)), QStringList{QStringLiteral("Malom")});
}

void TestItemTree::removalSelectsTheNextNode_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("remove");
    QTest::addColumn<QString>("selected");
    // With cameras "1", "2" and "3", removing "2" selects the next one, "3". Removing the last,
    // "3", selects "2". Removing the only camera leaves the section "Kamerák" selected.
    QTest::newRow("middle of three") << 3 << 1 << QStringLiteral("3");
    QTest::newRow("last of three") << 3 << 2 << QStringLiteral("2");
    QTest::newRow("the only one") << 1 << 0 << QStringLiteral("Kamerák");
}

void TestItemTree::removalSelectsTheNextNode()
{
    QFETCH(int, keep);
    QFETCH(int, remove);
    QFETCH(QString, selected);
    // Cameras are trimmed from the end until "keep" remain.
    while (SectionNode(*m_window, TItemKind::MenuCamerasRoot)->childCount() > keep) {
        TreeViewOf(*m_window)->setCurrentItem(
            ItemTreeOf(*m_window)
                ->FixedNode(TItemKind::MenuCamerasRoot)
                ->child(SectionNode(*m_window, TItemKind::MenuCamerasRoot)->childCount() - 1));
        QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    }
    TreeViewOf(*m_window)->setCurrentItem(SectionNode(*m_window, TItemKind::MenuCamerasRoot)->child(remove));
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), selected);
    QCOMPARE(GetArr(RootOf(*m_window), "menubackgrounds", false)->Count(), keep - 1);
}

void TestItemTree::popupActsOnTheNodeUnderThePointer_data()
{
    QTest::addColumn<QString>("pointed"); // empty: below the last node
    QTest::addColumn<QStringList>("hats");
    QTest::addColumn<QStringList>("buildings");
    QTest::newRow("another node") << QStringLiteral("Épületek/0")
                                  << QStringList{QStringLiteral("sapka"), QStringLiteral("kalap")}
                                  << QStringList{QStringLiteral("Malom")};
    // A right-click on empty space keeps the hat "kalap" selected, so Remove deletes that hat and
    // leaves "sapka".
    QTest::newRow("empty space") << QString() << QStringList{QStringLiteral("sapka")}
                                 << QStringList{QStringLiteral("Ház"), QStringLiteral("Malom")};
}

void TestItemTree::popupActsOnTheNodeUnderThePointer()
{
    QFETCH(QString, pointed);
    QFETCH(QStringList, hats);
    QFETCH(QStringList, buildings);
    TKVTreeView *tree = TreeViewOf(*m_window);
    // Cameras and vehicles are collapsed so the tree fits in its viewport, with empty space below
    // the last node, "Talajmódosítók".
    tree->collapseItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::MenuCamerasRoot));
    tree->collapseItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::VehiclesRoot));
    QTreeWidgetItem *hat = Node(QStringLiteral("Fejfedők/1"));
    tree->setCurrentItem(hat);
    const QRect last = tree->visualItemRect(Node(QStringLiteral("Talajmódosítók")));
    // A point two rows below the last node's bottom edge, or the pointed node's centre.
    const QPoint pos = pointed.isEmpty() ? QPoint(last.center().x(), last.bottom() + 2 * last.height())
                                         : tree->visualItemRect(Node(pointed)).center();
    // The point must lie inside the viewport, or the click would not test empty space.
    QVERIFY(tree->viewport()->rect().contains(pos));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, pos);
    // A right-click selects the node under the pointer. On empty space it leaves the selection as
    // it was.
    QCOMPARE(SelectedNodeOf(*m_window), pointed.isEmpty() ? hat : Node(pointed));

    // The context menu event is sent on its own, since the mouse click does not open the popup
    // here.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    auto *popup = m_window->findChild<QMenu *>(QStringLiteral("KVTreeViewPopup"));
    QTRY_VERIFY(popup->isVisible());
    QList<QAction *> entries;
    for (QAction *entry : popup->actions()) {
        if (!entry->isSeparator())
            entries.append(entry);
    }
    QList<QAction *> expected;
    for (const char *name : {"KVAAddItem", "KVARemoveItem", "KVADuplicateItem", "KVACutItems", "KVACopyItems",
                             "KVAPasteItems", "KVAShowOnMap"})
        expected.append(NamedAction(*m_window, name));
    // The popup's entries in order, with separators excluded.
    QCOMPARE(entries, expected);
    QTest::mouseClick(popup, Qt::LeftButton, {},
                      popup->actionGeometry(NamedAction(*m_window, "KVARemoveItem")).center());
    QTRY_VERIFY(!popup->isVisible());
    // Remove acted on the node the popup was opened on.
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::HatsRoot)), hats);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), buildings);
}

void TestItemTree::longCaptionsScrollAndShowWhole()
{
    const QString longName = QStringLiteral("Őrtorony a hegygerinc északi oldalán, a régi kőbánya fölött");
    TreeViewOf(*m_window)->setCurrentItem(Node(QStringLiteral("Épületek/0")));
    auto *name = PanelControl(*m_window, 200);
    QVERIFY(name);
    // Setting the panel control's text renames the node at once.
    static_cast<QLineEdit *>(name)->setText(longName);
    TKVTreeView *tree = TreeViewOf(*m_window);
    QTreeWidgetItem *building = Node(QStringLiteral("Épületek/0"));
    QCOMPARE(building->text(0), longName);
    // The caption is wider than the tree, so a horizontal scroll bar appears with room to scroll.
    QTRY_VERIFY(tree->horizontalScrollBar()->isVisible());
    QVERIFY(tree->horizontalScrollBar()->maximum() > 0);

    // Sends a tooltip help event just inside the item's top left corner. Returns the tooltip text,
    // or an empty string if no tooltip shows.
    const auto tooltipAt = [tree](QTreeWidgetItem *item) {
        const QPoint pos = tree->visualItemRect(item).topLeft() + QPoint(2, 2);
        QHelpEvent help(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A short caption gets no tooltip. A long one shows the caption in full.
    QCOMPARE(tooltipAt(Node(QStringLiteral("Épületek/1"))), QString());
    QCOMPARE(tooltipAt(building), longName);
}

void TestItemTree::drops_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<DropOutcome>("outcome");
    QTest::newRow("third camera onto the first")
        << QStringLiteral("Kamerák/2") << QStringLiteral("Kamerák/0") << DropOutcome::Swapped;
    QTest::newRow("vehicle onto vehicle")
        << QStringLiteral("Járművek/0") << QStringLiteral("Járművek/1") << DropOutcome::Swapped;
    QTest::newRow("hat onto building") << QStringLiteral("Fejfedők/0") << QStringLiteral("Épületek/0")
                                       << DropOutcome::Refused;
    QTest::newRow("onto itself") << QStringLiteral("Fejfedők/0") << QStringLiteral("Fejfedők/0")
                                 << DropOutcome::Refused;
    QTest::newRow("section node") << QStringLiteral("Kamerák") << QStringLiteral("Fejfedők") << DropOutcome::Refused;
    // The wheels under two different vehicles have different parents, which the drop reports as
    // "parent error".
    QTest::newRow("wheels of two vehicles")
        << QStringLiteral("Járművek/0/0") << QStringLiteral("Járművek/1/0") << DropOutcome::ParentError;
}

void TestItemTree::drops()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(DropOutcome, outcome);
    // The whole document and the camera captions are taken first, to prove that a refused drop
    // changes neither.
    const QByteArray before = Written(*RootOf(*m_window));
    const QStringList cameras = Captions(SectionNode(*m_window, TItemKind::MenuCamerasRoot));
    QTreeWidgetItem *sourceNode = Node(source);
    QTreeWidgetItem *targetNode = Node(target);
    QVERIFY(sourceNode && targetNode);
    QCOMPARE(Drag(sourceNode, targetNode), outcome);
    // Selection stays on the same node object even after a swap, because nodes move with their
    // items.
    QCOMPARE(SelectedNodeOf(*m_window), sourceNode);
    if (outcome != DropOutcome::Swapped) {
        QCOMPARE(Written(*RootOf(*m_window)), before);
        QCOMPARE(Captions(SectionNode(*m_window, TItemKind::MenuCamerasRoot)), cameras);
    } else if (source.startsWith(QStringLiteral("Kamerák"))) {
        // Dropping the third camera on the first swaps the two: "1", "2", "3", "4", "5" becomes
        // "3", "2", "1", "4", "5". It is a swap, not a move.
        const QStringList order{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("4"),
                                QStringLiteral("5")};
        QCOMPARE(Captions(SectionNode(*m_window, TItemKind::MenuCamerasRoot)), order);
        QStringList names;
        // The JSON array's names follow the same order.
        TJSONArray *section = GetArr(RootOf(*m_window), "menubackgrounds", false);
        for (int i = 0; i < section->Count(); ++i)
            names.append(QString::fromStdString(GetStr(section->ItemAt(i), "name", {})));
        QCOMPARE(names, order);
    } else {
        QCOMPARE(Captions(SectionNode(*m_window, TItemKind::VehiclesRoot)),
                 (QStringList{QStringLiteral("Traktor"), QStringLiteral("Kocsi")}));
        QCOMPARE(Keys(GetObj(RootOf(*m_window), "vehicle", false)),
                 (QStringList{QStringLiteral("Traktor"), QStringLiteral("Kocsi")}));
        // The children travel with their vehicle.
        auto *traktor = static_cast<TTreeNodeJSON *>(SectionNode(*m_window, TItemKind::VehiclesRoot)->child(0));
        QCOMPARE(static_cast<TTreeNodeJSON *>(traktor->child(0))->JSON, GetObj(traktor->JSON, "wheels", false));
        QCOMPARE(GetNum(traktor->JSON, "max_speed", 0), 2.0);
    }
}

void TestItemTree::demoRoundTrip()
{
    const QByteArray demo = DemoDocument();
    // Reopens on the demo document and opens the whole tree, for a save that can be checked byte
    // for byte.
    m_window.Open(demo);
    OpenWholeTree(*m_window);

    // Swaps the first two buildings.
    QCOMPARE(Drag(SectionNode(*m_window, TItemKind::BuildingsRoot)->child(0),
                  SectionNode(*m_window, TItemKind::BuildingsRoot)->child(1)),
             DropOutcome::Swapped);
    // Inserting a teleport and then deleting it should leave no trace in the save.
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::TeleportsRoot));
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Insert);
    QCOMPARE(SelectedNodeOf(*m_window)->type(), TNodeTeleport::Type);
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    NamedAction(*m_window, "KVASave")->trigger();

    // The expected bytes: the demo is parsed in the ANSI code page, its first two buildings' names
    // and values are exchanged, and it is written back in the same encoding.
    const auto document = ParsedObject(demo, TJSONEncoding::AnsiCodePage);
    TJSONObject *buildings = GetObj(document.get(), "buildings", false);
    buildings->Names.Exchange(0, 1);
    buildings->Values.Exchange(0, 1);
    const QByteArray expected = Written(*document, TJSONEncoding::AnsiCodePage);
    // The swap must change the bytes, so the comparison that follows proves something.
    QVERIFY(expected != demo);
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), expected);
}

// A file that lacks what only an edit makes: the fog, the light, a vehicle's
// scale, a suspension's positions. Clicking every node, every position, hiding
// and showing the map's kinds adds none of it, and the save writes what the
// document alone would write.
void TestItemTree::lookingAtEveryNodeChangesNoSave()
{
    // The window is dropped before the file is rewritten and reopened.
    m_window.DropWindow();
    WriteFile(TKVFormMain::DocumentFileName,
              R"({"a" : 1, "vehicle" : {"V" : {"wheels" : {"position" : [{}]}}}, "teleports" : [{"name" : "T"}],)"
              R"( "buildings" : {"B" : {"position" : [{}]}}})");
    QByteArray alone;
    {
        // The document alone is loaded and saved with no window, and gives the bytes the window's
        // save must match.
        TKVDocument document;
        QVERIFY(!document.Load());
        document.Save(QStringLiteral("alone.json"));
        alone = FileBytes(QStringLiteral("alone.json"));
    }
    m_window.Reopen();
    OpenWholeTree(*m_window);
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator node(TreeViewOf(*m_window)); *node; ++node)
        nodes.append(*node);
    // The tree built from this file has 15 nodes.
    QCOMPARE(nodes.size(), 15);
    for (QTreeWidgetItem *node : std::as_const(nodes)) {
        TreeViewOf(*m_window)->setCurrentItem(node);
        // The second position or end, where the item has one.
        DocumentOf(*m_window).SetPosition(1);
    }
    // Each layer is toggled twice, so it ends as it began.
    for (const char *layer : {"KVAShowBuildings", "KVAShowTeleports"}) {
        NamedAction(*m_window, layer)->trigger();
        NamedAction(*m_window, layer)->trigger();
    }
    // No "*" in the title means the document is not marked modified.
    QVERIFY(!m_window->windowTitle().contains(QLatin1Char('*')));
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), alone);
    // The suspension pattern only matches when a member follows the brace, so an empty suspension
    // object does not count.
    for (const char *made : {"\"fog\"", "\"light\"", "\"scale\"", "\"suspension\" : {\r\n\t\t\t\t\""})
        QVERIFY2(!alone.contains(made), made);
}

void TestItemTree::wrongTypeOnReloadLeavesNoStaleNodes()
{
    WriteFile(TKVFormMain::DocumentFileName,
              "{\"hats\" : [\"a\"], \"buildings\" : {\"H\" : {}}, \"teleports\" : [{}, 7]}");
    // The teleports, open before the reload, meet the wrong-typed entry as
    // they open again; the map's next paint may report it too.
    DialogAnswerer answerer({QStringLiteral("OK"), QStringLiteral("OK")});
    NamedAction(*m_window, "KVAReload")->trigger();
    // Waits until at least one box has been answered.
    QTRY_VERIFY(!answerer.Boxes().isEmpty());
    for (const auto &box : answerer.Boxes())
        QCOMPARE(box.Text, QStringLiteral("Invalid type cast"));
    // The section that stops shows none of its items, none shows freed
    // values, and the others show theirs.
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), QStringList{QStringLiteral("H")});
    // Teleports show no nodes at all, not a partial list. Cameras and vehicles are absent from
    // this file.
    QCOMPARE(SectionNode(*m_window, TItemKind::TeleportsRoot)->childCount(), 0);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::HatsRoot)), QStringList{QStringLiteral("a")});
    QCOMPARE(SectionNode(*m_window, TItemKind::MenuCamerasRoot)->childCount(), 0);
    QCOMPARE(SectionNode(*m_window, TItemKind::VehiclesRoot)->childCount(), 0);
    // Paints the map while the answerer is still alive to answer any report it makes.
    MapOf(*m_window)->grab();
}

void TestItemTree::selectionInAnUnreadableSectionOutlivesAReload()
{
    WriteFile(TKVFormMain::DocumentFileName, "{\"teleports\" : [{\"name\" : \"Kapu\"}, 7]}");
    // Six answers, enough for the boxes from both reloads.
    DialogAnswerer answerer(QStringList(6, QStringLiteral("OK")));
    NamedAction(*m_window, "KVAReload")->trigger();
    // Selected elsewhere, as the coordinates tool or the map would: the
    // section cannot be read, so no node shows the item.
    TJSONArray *teleports = GetArr(RootOf(*m_window), "teleports", false);
    // Selects the first teleport through the document directly, bypassing the tree.
    DocumentOf(*m_window).Select({TItemKind::Teleport, teleports->ItemAt(0), nullptr, 0});
    // No node shows the selected item.
    QCOMPARE(SelectedNodeOf(*m_window), nullptr);
    // The reload remembers the selection by its place in the document.
    NamedAction(*m_window, "KVAReload")->trigger();
    QTRY_VERIFY(!answerer.Boxes().isEmpty());
    for (const auto &box : answerer.Boxes())
        QCOMPARE(box.Text, QStringLiteral("Invalid type cast"));
    QCOMPARE(SectionNode(*m_window, TItemKind::TeleportsRoot)->childCount(), 0);
}

void TestItemTree::sectionItemsAreMadeWhenFirstNeeded_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("captions");
    // Each row opens the buildings section in a different way. Adding an item also appends
    // "noname".
    const QStringList both{QStringLiteral("Ház"), QStringLiteral("Malom")};
    QTest::newRow("a click on the arrow") << QStringLiteral("arrow") << both;
    QTest::newRow("the Right key") << QStringLiteral("right") << both;
    QTest::newRow("* on the map's node") << QStringLiteral("asterisk") << both;
    QTest::newRow("a search") << QStringLiteral("filter") << both;
    QTest::newRow("a selection made elsewhere") << QStringLiteral("selection") << both;
    QTest::newRow("an item added") << QStringLiteral("add") << both + QStringList{QStringLiteral("noname")};
}

void TestItemTree::sectionItemsAreMadeWhenFirstNeeded()
{
    QFETCH(QString, way);
    QFETCH(QStringList, captions);
    // Reopened so the tree is as first built, without OpenWholeTree.
    m_window.Reopen();
    TKVTreeView *tree = TreeViewOf(*m_window);
    TTreeNodeJSON *section = ItemTreeOf(*m_window)->FixedNode(TItemKind::BuildingsRoot);
    // Not made yet, but a user sees that there is something to open; a
    // section with nothing in it shows no arrow.
    QCOMPARE(section->childCount(), 0);
    QCOMPARE(section->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(ItemTreeOf(*m_window)->FixedNode(TItemKind::TeleportsRoot)->childIndicatorPolicy(),
             QTreeWidgetItem::DontShowIndicatorWhenChildless);

    TJSONObject *buildings = GetObj(RootOf(*m_window), "buildings", false);
    if (way == QLatin1String("arrow")) {
        tree->setFocus();
        const QRect rect = tree->visualItemRect(section);
        // Clicks half an indentation to the left of the section's row, where its arrow is drawn.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
    } else if (way == QLatin1String("right")) {
        ClickNode(*m_window, QStringLiteral("Épületek"));
        QTest::keyClick(tree, Qt::Key_Right);
    } else if (way == QLatin1String("asterisk")) {
        ClickNode(*m_window, QStringLiteral("Térkép"));
        // Asterisk on the map's node expands everything below it, including this section.
        QTest::keyClick(tree, Qt::Key_Asterisk);
    } else if (way == QLatin1String("filter")) {
        QTest::keyClicks(TreeFilterOf(*m_window), QStringLiteral("Malom"));
        // The filter makes both building nodes, then hides "Ház" and shows "Malom".
        QCOMPARE(section->childCount(), 2);
        QVERIFY(section->child(0)->isHidden());
        QVERIFY(!section->child(1)->isHidden());
    } else if (way == QLatin1String("selection")) {
        // Selects the second building through the document, as another view would.
        DocumentOf(*m_window).Select({TItemKind::Building, buildings->ValueAt(1), buildings->NameAt(1), 0});
    } else if (way == QLatin1String("add")) {
        ClickNode(*m_window, QStringLiteral("Épületek"));
        NamedAction(*m_window, "KVAAddItem")->trigger();
    }
    QVERIFY(section->isExpanded());
    QCOMPARE(Captions(section), captions);
    // Each node stands for its item, none twice.
    for (int i = 0; i < section->childCount(); ++i)
        QCOMPARE(static_cast<TTreeNodeJSON *>(section->child(i))->JSON, buildings->ValueAt(i));
    // Selecting or adding leaves the selection on the section's last node.
    if (way == QLatin1String("selection") || way == QLatin1String("add"))
        QCOMPARE(SelectedNodeOf(*m_window), section->child(section->childCount() - 1));
}

QTEST_MAIN(TestItemTree)
#include "tst_itemtree.moc"
