// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvfloatspinedit.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

#include <tuple>

namespace {

// Three terrain modifiers and two buildings apart from each other, and a
// camera: every item's own point is far from the others'.
const QByteArray Scene = R"({"terrain_modifiers" : [{"name" : "A", "x" : -300, "y" : 0, "z" : -300, "radius" : 20},
    {"name" : "B", "x" : 0, "y" : 0, "z" : 300, "radius" : 20}, {"name" : "C", "x" : 300, "y" : 0, "z" : 0, "radius" : 20}],
    "buildings" : {"Ház" : {"position" : [{"x" : -500, "y" : 0, "z" : 500}]},
                   "Malom" : {"position" : [{"x" : 500, "y" : 0, "z" : -500}]}},
    "menubackgrounds" : [{"name" : "K", "x" : 600, "y" : 0, "z" : 600}]})";

// Every node of a tree, one line each, indented by its depth: its caption,
// "*" when selected, ">" when current.
void ListNodes(const QTreeWidgetItem *node, const QTreeWidget &tree, const QString &indent, QStringList &lines)
{
    // Walks the children depth-first, each node before its own children, with one more space of
    // indent per level. Two trees give equal lists only if they match in captions, nesting, order,
    // selection and current item. Example: a section "Talajmódosítók" whose selected, current
    // child is "A" gives "Talajmódosítók" and then " A * >".
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        lines.append(indent + child->text(0) + (child->isSelected() ? QStringLiteral(" *") : QString())
                     + (tree.currentItem() == child ? QStringLiteral(" >") : QString()));
        ListNodes(child, tree, indent + QLatin1Char(' '), lines);
    }
}

// What the panel's editors hold, in their order: a number as its value,
// since the editor typed into keeps the user's text.
QStringList PanelValues(const QWidget &panel)
{
    QStringList values;
    // findChildren searches every descendant, not only direct children. Two panels compare equal
    // only if both yield their "PanelEditor…" widgets in the same order.
    for (const QWidget *editor : panel.findChildren<QWidget *>()) {
        if (!editor->objectName().startsWith(QStringLiteral("PanelEditor")))
            continue;
        const auto *number = qobject_cast<const TKVFloatSpinEdit *>(editor);
        // The value is chosen in this order: a TKVFloatSpinEdit gives Value(); any other widget
        // gives its "text" property. A widget with no "text" property falls back to "checked" if
        // it has one, and to "value" otherwise.
        QVariant value = number ? QVariant(number->Value()) : editor->property("text");
        if (!value.isValid())
            value = editor->property(editor->property("checked").isValid() ? "checked" : "value");
        // Each entry reads "objectName=value", so the editor's name is part of the comparison and
        // not only its value.
        values.append(editor->objectName() + QLatin1Char('=') + value.toString());
    }
    return values;
}

// "A B C" as a list of captions.
QStringList Names(const char *names)
{
    // Splits on single spaces and keeps repeats, so "A B C A C" gives five captions in that order.
    return QString::fromUtf8(names).split(QLatin1Char(' '));
}

} // namespace

// init opens a fresh window on Scene before every test and cleanup closes it afterwards. A test
// therefore starts with no selection from earlier tests, and History()->count() counts only that
// test's own steps.
class TestMultiSelect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ctrlAndShiftSelectItemsOfOneSection();
    void mapMarksEverySelectedItem();
    void commandsTakeEverySelectedItem_data();
    void commandsTakeEverySelectedItem();
    void rightClickOnTheMapMovesThemAll();
    void panelEditGoesIntoEverySelectedItem_data();
    void panelEditGoesIntoEverySelectedItem();
    void typingWhatOneItemHoldsIsOneStep_data();
    void typingWhatOneItemHoldsIsOneStep();
    void groupStepsShowAsNewViewsOfTheirValues_data();
    void groupStepsShowAsNewViewsOfTheirValues();

private:
    // Keeps the order of the document's SelectedItems(); the QCOMPAREs against Names(...) are
    // order-sensitive.
    QStringList SelectedCaptions() const;
    // Reads the index-th entry of the live document's "terrain_modifiers" array, so it shows edits
    // and moves made through the window.
    TJSONObject *Modifier(int index) const;
    QUndoStack *History() const { return DocumentOf(*m_window).UndoStack(); }

    TMainWindowFixture m_window;
};

void TestMultiSelect::initTestCase()
{
    InitApplication();
}

void TestMultiSelect::init()
{
    // OpenWholeTree makes nodes reachable by paths such as "Talajmódosítók/2", meaning section
    // caption, then position among that section's children.
    m_window.Open(AnsiDataFile(Scene));
    OpenWholeTree(*m_window);
}

void TestMultiSelect::cleanup()
{
    m_window.Close();
}

QStringList TestMultiSelect::SelectedCaptions() const
{
    QStringList captions;
    for (const TItemEntry &item : DocumentOf(*m_window).SelectedItems())
        captions.append(QString::fromStdString(ItemCaption(item.Kind, item.Value, item.Key)));
    return captions;
}

TJSONObject *TestMultiSelect::Modifier(int index) const
{
    return JSONCast<TJSONObject>(GetArr(RootOf(*m_window), "terrain_modifiers", false)->ItemAt(index));
}

void TestMultiSelect::ctrlAndShiftSelectItemsOfOneSection()
{
    // Shift+click from the first to the third modifier selects the whole range between them. The
    // node clicked last becomes current, which is why the current node is "C".
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/0"));
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/2"), Qt::ShiftModifier);
    QCOMPARE(SelectedCaptions(), Names("A B C"));
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), QStringLiteral("C"));

    // Ctrl+click takes one out again; the panel shows one that stays.
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/2"), Qt::ControlModifier);
    QCOMPARE(SelectedCaptions(), Names("A B"));
    QVERIFY(SelectedCaptions().contains(SelectedNodeOf(*m_window)->text(0)));
    // The editor with tag 200 shows the caption of the item the panel is loaded with, so it must
    // match the tree's current node.
    QCOMPARE(static_cast<QLineEdit *>(PanelControl(*m_window, 200))->text(), SelectedNodeOf(*m_window)->text(0));

    // An item of another section starts a selection of its own.
    ClickNode(*m_window, QStringLiteral("Épületek/1"), Qt::ControlModifier);
    QCOMPARE(SelectedCaptions(), Names("Malom"));
    // The tree widget's own selection drops the modifiers as well, not only the document's list.
    QCOMPARE(TreeViewOf(*m_window)->selectedItems(),
             QList<QTreeWidgetItem *>{TreeNode(*m_window, QStringLiteral("Épületek/1"))});

    // A plain click is one item again.
    ClickNode(*m_window, QStringLiteral("Épületek/0"), Qt::ControlModifier);
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/1"));
    QCOMPARE(SelectedCaptions(), Names("B"));
    QCOMPARE(TreeViewOf(*m_window)->selectedItems().size(), 1);
}

void TestMultiSelect::mapMarksEverySelectedItem()
{
    TKVMapControl *map = MapOf(*m_window);
    // The section node is clicked first so the baseline image has no modifier marked.
    ClickNode(*m_window, QStringLiteral("Talajmódosítók"));
    const QImage plain = map->grab().toImage();
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/0"));
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/2"), Qt::ControlModifier);
    const QImage marked = map->grab().toImage();
    // Each tuple is world x, world z, and whether that item is selected. B at (0, 300) is left out
    // of the group, so its pixel must stay unchanged.
    for (const auto &[x, z, selected] : {std::tuple{-300, -300, true}, {0, 300, false}, {300, 0, true}}) {
        const QPoint pixel = map->WorldToScreen({double(x), double(z)});
        // The x value is the failure message, which shows which of the three points failed.
        QVERIFY2((marked.pixel(pixel) != plain.pixel(pixel)) == selected, qPrintable(QString::number(x)));
    }
}

void TestMultiSelect::commandsTakeEverySelectedItem_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("modifiers"); // the section's captions afterwards
    QTest::addColumn<QStringList>("selected");
    // Deleting A and C leaves only B, and the selection falls on it.
    QTest::newRow("delete") << "KVARemoveItem" << Names("B") << Names("B");
    // Duplicating appends the copies at the end of the section ("A B C A C"), and the copies
    // become the new selection ("A C").
    QTest::newRow("duplicate") << "KVADuplicateItem" << Names("A B C A C") << Names("A C");
    QTest::newRow("cut") << "KVACutItems" << Names("B") << Names("B");
}

void TestMultiSelect::commandsTakeEverySelectedItem()
{
    QFETCH(QString, action);
    QFETCH(QStringList, modifiers);
    QFETCH(QStringList, selected);
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/0"));
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/2"), Qt::ControlModifier);
    // The popup on a selected node acts on all of them.
    const QPoint pos =
        TreeViewOf(*m_window)->visualItemRect(TreeNode(*m_window, QStringLiteral("Talajmódosítók/0"))).center();
    QTest::mouseClick(TreeViewOf(*m_window)->viewport(), Qt::RightButton, {}, pos);
    QCOMPARE(SelectedCaptions().size(), 2);
    // The action is looked up by its object name, which the data row gives as Latin-1 text.
    m_window->ExecuteAction(NamedAction(*m_window, action.toLatin1().constData()));

    QCOMPARE(Captions(TreeNode(*m_window, QStringLiteral("Talajmódosítók"))), modifiers);
    QCOMPARE(SelectedCaptions(), selected);
    // The whole group command is a single undo step, so one undo below must bring back all three
    // modifiers.
    QCOMPARE(History()->count(), 1);
    History()->undo();
    QCOMPARE(Captions(TreeNode(*m_window, QStringLiteral("Talajmódosítók"))), Names("A B C"));
}

void TestMultiSelect::rightClickOnTheMapMovesThemAll()
{
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/0"));
    ClickNode(*m_window, QStringLiteral("Talajmódosítók/1"), Qt::ControlModifier);
    TKVMapControl *map = MapOf(*m_window);
    // Clearing the low bit makes both sizes even, e.g. 801×601 becomes 800×600. With zoom 1 and
    // the view centred on (40, 250), the click below lands on the view centre.
    map->resize(map->width() & ~1, map->height() & ~1);
    map->SetZoom(1);
    map->SetViewCenter(0, 40);
    map->SetViewCenter(1, 250);
    // B, the current one, goes 40 up and 50 to the right; A keeps its offset.
    QTest::mouseClick(map, Qt::RightButton, {}, map->WorldToScreen({40, 250}));
    QCOMPARE(GetNum(Modifier(1), "x", 0), 40.0);
    QCOMPARE(GetNum(Modifier(1), "z", 0), 250.0);
    // A is moved by the same offset as B: B goes from (0, 300) to (40, 250), an offset of +40 in x
    // and −50 in z. A therefore goes from (−300, −300) to (−260, −350), and C, which is not
    // selected, stays at x 300.
    QCOMPARE(GetNum(Modifier(0), "x", 0), -260.0);
    QCOMPARE(GetNum(Modifier(0), "z", 0), -350.0);
    QCOMPARE(GetNum(Modifier(2), "x", 0), 300.0);
    QCOMPARE(History()->count(), 1);
}

void TestMultiSelect::panelEditGoesIntoEverySelectedItem_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("captions"); // the section's captions afterwards
    // Radius edit on A and C: both get 77, while B, which is not selected, keeps 20. The numbers
    // are checked in the test body.
    QTest::newRow("radius") << "Talajmódosítók" << 105 << "77" << Names("A B C");
    // A name edit goes into every selected modifier, so A and C both become "D".
    QTest::newRow("name") << "Talajmódosítók" << 200 << "D" << Names("D B D");
    // Keys tell buildings apart: a key stays the current building's own.
    QTest::newRow("key") << "Épületek" << 200 << "Gat" << Names("Ház Gat");
}

void TestMultiSelect::panelEditGoesIntoEverySelectedItem()
{
    QFETCH(QString, section);
    QFETCH(int, tag);
    QFETCH(QString, typed);
    QFETCH(QStringList, captions);
    ClickNode(*m_window, section + QStringLiteral("/0"));
    // last is 2 for the three modifiers and 1 for the two buildings, so the group is always the
    // first and the last item of the section.
    const int last = TreeNode(*m_window, section)->childCount() - 1;
    ClickNode(*m_window, section + QLatin1Char('/') + QString::number(last), Qt::ControlModifier);
    // The serialized document taken before the edit must come back byte for byte after the single
    // undo.
    const QByteArray before = Written(*RootOf(*m_window));
    QWidget *editor = PanelControl(*m_window, tag);
    editor->setFocus();
    // Ctrl+A selects the editor's current text, so the typed text replaces it instead of being
    // added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);

    QCOMPARE(Captions(TreeNode(*m_window, section)), captions);
    if (tag == 105) {
        QCOMPARE(GetNum(Modifier(0), "radius", 0), 77.0);
        QCOMPARE(GetNum(Modifier(1), "radius", 0), 20.0);
        QCOMPARE(GetNum(Modifier(2), "radius", 0), 77.0);
    }
    // Typing is one step, which takes back every item's value.
    QCOMPARE(History()->count(), 1);
    // With focus on the tree, Ctrl+Z reaches the window's history and not the line edit's own text
    // undo.
    TreeViewOf(*m_window)->setFocus();
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Written(*RootOf(*m_window)), before);
}

void TestMultiSelect::typingWhatOneItemHoldsIsOneStep_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("key"); // of the section in the data file
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("radius of three modifiers")
        << "Talajmódosítók" << QByteArray("terrain_modifiers") << 105 << QByteArray("radius");
    // Buildings are keyed by name under an object, not listed in an array; the loop in the test
    // body handles both shapes.
    QTest::newRow("X méret of two buildings") << "Épületek" << QByteArray("buildings") << 3 << QByteArray("scalex");
}

// "2.5" typed into items of which one holds 2 already: the "2" changes the
// others, the "5" all of them, and the typing is still one step.
void TestMultiSelect::typingWhatOneItemHoldsIsOneStep()
{
    QFETCH(QString, section);
    QFETCH(QByteArray, key);
    QFETCH(int, tag);
    QFETCH(QByteArray, field);
    const int last = TreeNode(*m_window, section)->childCount() - 1;
    const QString lastPath = section + QLatin1Char('/') + QString::number(last);
    // The first item holds 2, the current one of the group does not.
    ClickNode(*m_window, section + QStringLiteral("/0"));
    QWidget *editor = PanelControl(*m_window, tag);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The first item gets 2 as a separate step. The snapshot and step count below are taken only
    // after it, so that step is not part of what is checked.
    QTest::keyClicks(editor, QStringLiteral("2"));
    TreeViewOf(*m_window)->setFocus();
    const QByteArray before = Written(*RootOf(*m_window));
    const int steps = History()->count();

    ClickNode(*m_window, section + QStringLiteral("/0"));
    // Shift+click from the first to the last item selects the whole section and makes the last
    // item current.
    ClickNode(*m_window, lastPath, Qt::ShiftModifier);
    editor = PanelControl(*m_window, tag);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("2.5"));

    TJSONStreamClass *items = RootOf(*m_window)->ByName(key.toStdString());
    for (int i = 0; i <= last; ++i) {
        // "buildings" is an object, so its items are taken by position with ValueAt;
        // "terrain_modifiers" is an array and uses ItemAt.
        TJSONStreamClass *item = dynamic_cast<TJSONObject *>(items) ? JSONCast<TJSONObject>(items)->ValueAt(i)
                                                                    : JSONCast<TJSONArray>(items)->ItemAt(i);
        QCOMPARE(GetNum(item, field.toStdString(), 0), 2.5);
    }
    // Typing "2.5" adds exactly one step on top of the earlier one, although the "2" already
    // matched the first item.
    QCOMPARE(History()->count(), steps + 1);
    TreeViewOf(*m_window)->setFocus();
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Written(*RootOf(*m_window)), before);
}

void TestMultiSelect::groupStepsShowAsNewViewsOfTheirValues_data()
{
    QTest::addColumn<QString>("step");
    // Each row names one group step. Each step is done by a different route: an action, a key
    // shortcut, a map click or a panel edit.
    for (const char *step : {"delete", "duplicate", "cut", "paste", "move", "edit"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

// A step of several items, its undo and its redo are taken in by the views
// at once; they show what views made anew on the document's values show,
// and the history brings back the whole selection of the step.
void TestMultiSelect::groupStepsShowAsNewViewsOfTheirValues()
{
    QFETCH(QString, step);
    TKVDocument &document = DocumentOf(*m_window);
    TKVMapControl *map = MapOf(*m_window);
    map->resize(map->width() & ~1, map->height() & ~1);
    map->SetZoom(0.5);
    // The group is the document's Selection() together with AlsoSelected(). The values are
    // compared with == before and after the step and after undo and redo.
    const auto group = [&] { return TGroupSelection{document.Selection(), document.AlsoSelected()}; };
    const auto selectAC = [&] {
        ClickNode(*m_window, QStringLiteral("Talajmódosítók/0"));
        ClickNode(*m_window, QStringLiteral("Talajmódosítók/2"), Qt::ControlModifier);
    };
    const auto press = [&](Qt::Key key) {
        TreeViewOf(*m_window)->setFocus();
        QTest::keyClick(TreeViewOf(*m_window), key, Qt::ControlModifier);
    };
    // Builds a new tree, a new panel and a new map on the same document and compares them with the
    // window's views. The new map copies every view setting from the window's map, so any
    // difference in pixels can only come from the views' handling of the step.
    const auto showsAsNewViews = [&] {
        QStringList windowTree;
        // The new tree fills all its sections, so the window's tree must fill them too, or
        // unfilled sections would make the lists differ.
        ItemTreeOf(*m_window)->FillAllSections();
        ListNodes(TreeViewOf(*m_window)->invisibleRootItem(), *TreeViewOf(*m_window), {}, windowTree);
        TKVTreeView treeView;
        TKVItemTree tree(treeView, document);
        tree.BuildTree();
        tree.FillAllSections();
        QStringList newTree;
        ListNodes(treeView.invisibleRootItem(), treeView, {}, newTree);
        QCOMPARE(windowTree, newTree);

        QWidget host;
        TKVPropertyPanel panel(&host, document);
        panel.BuildPanel();
        panel.LoadPanelValues();
        QCOMPARE(PanelValues(*NamedChild<QWidget>(*m_window, "Panel1")), PanelValues(host));

        TKVMapControl newMap(document);
        // Copies the map image, size, zoom, centre and layers, so both grabs use the same view.
        newMap.MapImage = map->MapImage;
        newMap.resize(map->size());
        newMap.SetZoom(map->Zoom());
        newMap.SetViewCenter(0, map->ViewCenter(0));
        newMap.SetViewCenter(1, map->ViewCenter(1));
        newMap.SetLayers(map->Layers());
        QCOMPARE(map->grab().toImage(), newMap.grab().toImage());
    };

    if (step == QStringLiteral("paste")) {
        // For paste, A and C are copied and then B alone is selected, so the paste starts from a
        // one-item selection and its group comes from the clipboard.
        selectAC();
        m_window->ExecuteAction(NamedAction(*m_window, "KVACopyItems"));
        ClickNode(*m_window, QStringLiteral("Talajmódosítók/1"));
    } else {
        selectAC();
    }
    // Taken after selecting and before the step; Ctrl+Z must restore exactly this group.
    const TGroupSelection before = group();
    if (step == QStringLiteral("delete")) {
        m_window->ExecuteAction(NamedAction(*m_window, "KVARemoveItem"));
    } else if (step == QStringLiteral("duplicate")) {
        press(Qt::Key_D);
    } else if (step == QStringLiteral("cut")) {
        press(Qt::Key_X);
    } else if (step == QStringLiteral("paste")) {
        press(Qt::Key_V);
    } else if (step == QStringLiteral("move")) {
        // Moves the A–C group by right-clicking at world (100, −100) on the map.
        QTest::mouseClick(map, Qt::RightButton, {}, map->WorldToScreen({100, -100}));
    } else {
        QWidget *radius = PanelControl(*m_window, 105);
        radius->setFocus();
        QTest::keyClick(radius, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(radius, QStringLiteral("77"));
    }
    // Whatever route the step took, it is one entry in the history.
    QCOMPARE(History()->count(), 1);
    const TGroupSelection after = group();
    showsAsNewViews();
    // Ctrl+Z, then Ctrl+Y: the history where it should be, the views, and
    // the group the step was taken with or left.
    for (const auto &[key, index, selection] : {std::tuple{Qt::Key_Z, 0, before}, std::tuple{Qt::Key_Y, 1, after}}) {
        // A failed QCOMPARE inside showsAsNewViews returns only from the lambda. This check stops
        // the loop so it does not go on with views that are already known to differ.
        if (QTest::currentTestFailed())
            return;
        press(key);
        QCOMPARE(History()->index(), index);
        QVERIFY(group() == selection);
        showsAsNewViews();
    }
}

QTEST_MAIN(TestMultiSelect)
#include "tst_multiselect.moc"
