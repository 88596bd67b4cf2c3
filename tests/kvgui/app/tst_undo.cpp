// SPDX-License-Identifier: GPL-3.0-or-later
#include "coordslist.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformsynedit.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvcolorbutton.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

using TEdit = std::function<void(TKVFormMain &)>;

// A part an edit needs and does not find ends that edit: the row fails with
// the part's name and the run goes on.
struct TMissingPart : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Instead of returning null, this throws TMissingPart, which stops the edit at once.
// QVERIFY_THROWS_NO_EXCEPTION then fails the row with the tag in the message.
QWidget &Editor(const TKVFormMain &window, int tag)
{
    QWidget *editor = PanelControl(window, tag);
    if (!editor)
        throw TMissingPart(QStringLiteral("no editor with tag %1").arg(tag).toStdString());
    return *editor;
}

// This throws when the path finds no node, so an edit never goes on with the wrong selection.
void Select(TKVFormMain &window, const QString &path)
{
    QTreeWidgetItem *node = TreeNode(window, path);
    if (!node)
        throw TMissingPart(QStringLiteral("no tree node %1").arg(path).toStdString());
    TreeViewOf(window)->setCurrentItem(node);
}

// Focus comes first, so the keys reach this editor and not the tree.
void Type(QWidget &editor, const QString &text)
{
    editor.setFocus();
    QTest::keyClicks(&editor, text);
}

// A command key on the tree, which has the focus as a user's click gives it.
void PressOnTree(TKVFormMain &window, Qt::Key key)
{
    // Ctrl is always held: D, X, C and V are the shortcuts used.
    TreeViewOf(window)->setFocus();
    QTest::keyClick(TreeViewOf(window), key, Qt::ControlModifier);
}

void RightClickOnMap(TKVFormMain &window, Qt::KeyboardModifiers modifiers)
{
    TKVMapControl *map = MapOf(window);
    // The view centre is set to fixed values first, so every run clicks the same place on the map
    // whatever view the earlier steps left.
    map->SetViewCenter(0, 123.5);
    map->SetViewCenter(1, -45.25);
    QTest::mouseClick(map, Qt::RightButton, modifiers, map->rect().center());
}

// Drags the selected node onto another, as a user would.
void DropOn(TKVFormMain &window, QTreeWidgetItem *target)
{
    TKVTreeView *tree = TreeViewOf(window);
    // The mime data comes from the model for the current index. The events do not own it, and the
    // unique_ptr frees it after the drop.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->currentIndex()}));
    const QPoint pos = tree->visualItemRect(target).center();
    // Enter, move and drop are sent in this order at the target's centre, the same sequence a real
    // drag produces in the view.
    QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
    QDropEvent drop(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);
}

void ApplySourceText(TKVFormMain &window, const std::function<QString(QString)> &change)
{
    // The change is queued before the action starts. It then runs from the event loop while the
    // source editor is open, sets the text and presses the button.
    QTimer::singleShot(0, &window, [&window, change] {
        TKVFormSynEdit *editor = SynEditFormOf(window);
        auto *text = NamedChild<QsciScintilla>(*editor, "SynEdit1");
        text->setText(change(text->text()));
        NamedChild<QPushButton>(*editor, "BitBtn2")->click();
    });
    window.ExecuteAction(NamedAction(window, "KVASynEdit"));
}

// Every kind of edit a user can make, each from the demo document.
const std::map<QString, TEdit> &Edits()
{
    // The map is built once and sorted by name, so data rows come in alphabetical order. Each edit
    // must make exactly one undo step from the demo document.
    static const std::map<QString, TEdit> edits = {
        {QStringLiteral("building key typed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             Type(Editor(w, 200), QStringLiteral("abc"));
         }},
        {QStringLiteral("modifier name typed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Talajmódosítók/0"));
             Type(Editor(w, 200), QStringLiteral("x"));
         }},
        {QStringLiteral("words typed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             Type(Editor(w, 201), QStringLiteral(" zaj"));
         }},
        {QStringLiteral("hat typed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Fejfedők/0"));
             Type(Editor(w, 200), QStringLiteral("s"));
         }},
        {QStringLiteral("number typed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Talajmódosítók/0"));
             QWidget &radius = Editor(w, 105);
             radius.setFocus();
             QTest::keyClick(&radius, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(&radius, QStringLiteral("12.5"));
         }},
        {QStringLiteral("position coordinate stepped"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             static_cast<QSlider &>(Editor(w, 106)).setValue(2);
             Editor(w, 100).setFocus();
             QTest::keyClick(&Editor(w, 100), Qt::Key_Up);
         }},
        {QStringLiteral("seed stepped"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Térkép"));
             Editor(w, 1).setFocus();
             QTest::keyClick(&Editor(w, 1), Qt::Key_Up);
         }},
        {QStringLiteral("check box"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Járművek/0"));
             static_cast<QCheckBox &>(Editor(w, 1)).click();
         }},
        {QStringLiteral("colour picked"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Köd"));
             auto *swatch = static_cast<TKVColorButton *>(&Editor(w, 3));
             // The colour is set and the change signal sent by hand, the pair a user's pick would
             // produce.
             swatch->SetColorValue(0xFF123456);
             Q_EMIT swatch->ColorChanged();
         }},
        {QStringLiteral("position added"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/1"));
             QTest::mouseClick(&Editor(w, 108), Qt::LeftButton);
         }},
        {QStringLiteral("position removed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             static_cast<QSlider &>(Editor(w, 106)).setValue(1);
             QTest::mouseClick(&Editor(w, 109), Qt::LeftButton);
         }},
        {QStringLiteral("item added"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Teleportok"));
             QTest::keyClick(TreeViewOf(w), Qt::Key_Insert);
         }},
        {QStringLiteral("item removed"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/1"));
             QTest::keyClick(TreeViewOf(w), Qt::Key_Delete);
         }},
        {QStringLiteral("item duplicated"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/1"));
             PressOnTree(w, Qt::Key_D);
         }},
        {QStringLiteral("item cut"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Teleportok/1"));
             PressOnTree(w, Qt::Key_X);
         }},
        {QStringLiteral("item copied and pasted"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Kamerák/1"));
             PressOnTree(w, Qt::Key_C);
             Select(w, QStringLiteral("Talajmódosítók/0"));
             PressOnTree(w, Qt::Key_V);
         }},
        {QStringLiteral("selected items removed"),
         [](TKVFormMain &w) {
             ClickNode(w, QStringLiteral("Épületek/1"));
             ClickNode(w, QStringLiteral("Épületek/3"), Qt::ControlModifier);
             QTest::keyClick(TreeViewOf(w), Qt::Key_Delete);
             // Two of the seven buildings are removed in one Delete, leaving five.
             QCOMPARE(TreeNode(w, QStringLiteral("Épületek"))->childCount(), 5);
         }},
        {QStringLiteral("selected items moved on the map"),
         [](TKVFormMain &w) {
             ClickNode(w, QStringLiteral("Teleportok/0"));
             ClickNode(w, QStringLiteral("Teleportok/2"), Qt::ShiftModifier);
             RightClickOnMap(w, Qt::NoModifier);
             // The first one keeps its offset from the third, which went to the click.
             const auto fromX = [&w](int index) {
                 return GetNum(GetObj(GetArr(RootOf(w), "teleports", false)->ItemAt(index), "from", false), "x", 0);
             };
             // The third teleport has left its old x of 150, so it moved to the click. The first
             // keeps its old distance from it: 700 − 150 = 550.
             QVERIFY(fromX(2) != 150);
             QCOMPARE(fromX(0) - fromX(2), 700.0 - 150.0);
         }},
        {QStringLiteral("number typed into selected items"),
         [](TKVFormMain &w) {
             ClickNode(w, QStringLiteral("Talajmódosítók/0"));
             ClickNode(w, QStringLiteral("Talajmódosítók/3"), Qt::ControlModifier);
             QWidget *radius = &Editor(w, 105);
             radius->setFocus();
             QTest::keyClick(radius, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(radius, QStringLiteral("12.5"));
             // The first of the two modifiers has the typed radius; the test then checks that both
             // changes are one undo step.
             QCOMPARE(GetNum(GetArr(RootOf(w), "terrain_modifiers", false)->ItemAt(0), "radius", 0), 12.5);
         }},
        {QStringLiteral("items swapped"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Kamerák/0"));
             DropOn(w, TreeNode(w, QStringLiteral("Kamerák/2")));
         }},
        {QStringLiteral("map moves an item"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Teleportok/0"));
             RightClickOnMap(w, Qt::NoModifier);
         }},
        {QStringLiteral("map adds a position"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             RightClickOnMap(w, Qt::ControlModifier);
         }},
        {QStringLiteral("map removes a position"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             RightClickOnMap(w, Qt::ShiftModifier);
         }},
        {QStringLiteral("map sets a radius"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Talajmódosítók/0"));
             RightClickOnMap(w, Qt::ControlModifier);
         }},
        {QStringLiteral("coordinates applied"),
         [](TKVFormMain &w) {
             // The log holds one coordinate line. Row 0 of the coordinates window is that line,
             // and Apply writes it into the selected camera.
             WriteFile(TKVFormCoords::LogFileName, "Coords: player (Kapu) x: 10 y: 20 z: 30 h: 0.5 v: -0.25\r\n");
             Select(w, QStringLiteral("Kamerák/1"));
             w.ExecuteAction(NamedAction(w, "KVACoords"));
             TKVFormCoords *coords = CoordsFormOf(w);
             ClickCoordinate(*coords, 0);
             NamedAction(*coords, "KVAApply")->trigger();
         }},
        {QStringLiteral("source applied"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             ApplySourceText(w, [](QString text) {
                 // Only the text is changed; the button in ApplySourceText applies it as one edit.
                 return text.replace(QStringLiteral("Északi Szél"), QStringLiteral("Déli Szél"));
             });
         }},
    };
    return edits;
}

} // namespace

// init opens the demo document afresh, so its bytes are both where each test starts and the
// reference for exact comparisons.
class TestUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyEditUndoesToTheSavedBytes_data();
    void everyEditUndoesToTheSavedBytes();
    void typingIsOneStepAndTheBoxKeepsItsOwnUndo();
    void titleMarksUnsavedChanges();
    void reloadAsksOnlyWithUnsavedChanges_data();
    void reloadAsksOnlyWithUnsavedChanges();
    void showingCreatedMembersIsNotAnEdit();
    void undoRestoresARemovedItemWithItsKey();

private:
    void Save() { m_window->ExecuteAction(NamedAction(*m_window, "KVASave")); }
    QByteArray Saved() const { return FileBytes(TKVFormMain::DocumentFileName); }

    TMainWindowFixture m_window;
};

void TestUndo::initTestCase()
{
    InitApplication();
}

void TestUndo::init()
{
    m_window.Open(DemoDocument());
}

void TestUndo::cleanup()
{
    m_window.Close();
}

void TestUndo::everyEditUndoesToTheSavedBytes_data()
{
    QTest::addColumn<QString>("edit");
    // One row per edit, named by its key in Edits.
    for (const auto &[name, edit] : Edits())
        QTest::newRow(qPrintable(name)) << name;
}

void TestUndo::everyEditUndoesToTheSavedBytes()
{
    QFETCH(QString, edit);
    // A missing editor or node fails only this row, with its message, and the other rows still
    // run.
    QVERIFY_THROWS_NO_EXCEPTION(Edits().at(edit)(*m_window));
    QUndoStack *history = DocumentOf(*m_window).UndoStack();
    // Exactly one undo step per edit: typing, multi-item changes and map clicks must each merge
    // into a single command.
    QCOMPARE(history->count(), 1);
    Save();
    const QByteArray edited = Saved();
    QVERIFY(edited != DemoDocument());

    m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));
    Save();
    // Undo must restore the exact saved bytes, formatting and member order included, not just
    // equal values.
    QCOMPARE(Saved(), DemoDocument());

    m_window->ExecuteAction(NamedAction(*m_window, "KVARedo"));
    Save();
    QCOMPARE(Saved(), edited);

    // The views follow: what the tree, the panel and the map show is the
    // document's, so a second round trip ends in the same bytes.
    m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));
    // A second undo and redo must end in the same bytes, which shows that the views write back
    // nothing of their own.
    m_window->ExecuteAction(NamedAction(*m_window, "KVARedo"));
    Save();
    QCOMPARE(Saved(), edited);
}

void TestUndo::typingIsOneStepAndTheBoxKeepsItsOwnUndo()
{
    QVERIFY_THROWS_NO_EXCEPTION(Select(*m_window, QStringLiteral("Épületek/0")));
    auto *name = qobject_cast<QLineEdit *>(PanelControl(*m_window, 200));
    QVERIFY(name);
    // The box shows its text from the start: the caret goes to the end first.
    QTest::keyClick(name, Qt::Key_End);
    Type(*name, QStringLiteral("abc"));
    QUndoStack *history = DocumentOf(*m_window).UndoStack();
    // Three typed letters make a single document step.
    QCOMPARE(history->count(), 1);
    QCOMPARE(NamedAction(*m_window, "KVAUndo")->text(), QStringLiteral("&Visszavonás: Név módosítása"));
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek/0"))->text(0), QStringLiteral("Őrtoronyabc"));

    // With the box focused, Ctrl+Z is the box's: it takes back typed letters.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("Őrtorony"));
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek/0"))->text(0), QStringLiteral("Őrtorony"));

    // Elsewhere Ctrl+Z is the document's.
    Type(*name, QStringLiteral("d"));
    TreeViewOf(*m_window)->setFocus();
    // With the tree focused, Ctrl+Z goes to the document's history and takes back the "d".
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek/0"))->text(0), QStringLiteral("Őrtorony"));
    // After that, nothing is left to undo in the document; only the redo of "d" remains.
    QVERIFY(!NamedAction(*m_window, "KVAUndo")->isEnabled());
    QVERIFY(NamedAction(*m_window, "KVARedo")->isEnabled());
    // Ctrl+Shift+Z is the document's redo.
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek/0"))->text(0), QStringLiteral("Őrtoronyd"));
}

void TestUndo::titleMarksUnsavedChanges()
{
    // The title names the game folder.
    const QString clean = QStringLiteral("Karvelin v1.0.1 – game");
    QCOMPARE(m_window->windowTitle(), clean);
    QVERIFY_THROWS_NO_EXCEPTION(Select(*m_window, QStringLiteral("Talajmódosítók/0")));
    QVERIFY_THROWS_NO_EXCEPTION(Type(Editor(*m_window, 200), QStringLiteral("x")));
    // A "*" after the title marks unsaved changes.
    QCOMPARE(m_window->windowTitle(), clean + QLatin1Char('*'));
    Save();
    QCOMPARE(m_window->windowTitle(), clean);
    m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));
    // Undo after a save moves away from the saved state, so the mark returns.
    QCOMPARE(m_window->windowTitle(), clean + QLatin1Char('*'));
    m_window->ExecuteAction(NamedAction(*m_window, "KVARedo"));
    // Redo brings back the saved state, and the mark goes.
    QCOMPARE(m_window->windowTitle(), clean);
    m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));
    {
        DialogAnswerer answerer({QStringLiteral("Igen")});
        // A reload with unsaved changes asks first. "Igen" discards them, and the undo history
        // with them.
        m_window->ExecuteAction(NamedAction(*m_window, "KVAReload"));
        QVERIFY(answerer.AllAnswered());
    }
    QCOMPARE(m_window->windowTitle(), clean);
    QVERIFY(!NamedAction(*m_window, "KVAUndo")->isEnabled());
}

void TestUndo::reloadAsksOnlyWithUnsavedChanges_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("reloaded");
    // Without edits there is no question, and the file is reloaded.
    QTest::newRow("no edits") << false << QString() << true;
    QTest::newRow("Igen") << true << QStringLiteral("Igen") << true;
    QTest::newRow("Nem") << true << QStringLiteral("Nem") << false;
}

void TestUndo::reloadAsksOnlyWithUnsavedChanges()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, reloaded);
    QVERIFY_THROWS_NO_EXCEPTION(Select(*m_window, QStringLiteral("Talajmódosítók/0")));
    if (edited)
        QVERIFY_THROWS_NO_EXCEPTION(Type(Editor(*m_window, 200), QStringLiteral("x")));
    // Another program changes the file meanwhile; a reload shows its name.
    QByteArray changed = DemoDocument();
    // The file is stored ANSI-encoded, so both names are converted before the bytes are replaced.
    changed.replace(QByteArray::fromStdString(Utf8ToAnsi("Dűne")), QByteArray::fromStdString(Utf8ToAnsi("Domb")));
    // The check makes sure the replacement really happened, or the rows would prove nothing.
    QVERIFY(changed != DemoDocument());
    WriteFile(TKVFormMain::DocumentFileName, changed);

    {
        DialogAnswerer answerer(answer.isEmpty() ? QStringList{} : QStringList{answer});
        // Ctrl+R is sent to the main window as a user's shortcut.
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
        // A question appears only when there are unsaved edits.
        QCOMPARE(answerer.Boxes().size(), edited ? 1 : 0);
        if (edited) {
            QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Elveted a mentetlen változtatásokat?"));
            QCOMPARE(answerer.Boxes().first().Buttons, (QStringList{QStringLiteral("Igen"), QStringLiteral("Nem")}));
        }
    }
    // After a reload nothing is modified. With "Nem", the edit remains unsaved.
    QCOMPARE(DocumentOf(*m_window).IsModified(), !reloaded);
    // Kept edits over a file changed elsewhere: the save asks first.
    DialogAnswerer overwrite(reloaded ? QStringList{} : QStringList{QStringLiteral("Igen")});
    Save();
    QVERIFY(overwrite.AllAnswered());
    // Only after a reload does a save write the other program's bytes back unchanged. Otherwise
    // the kept edit goes over the changed file.
    QCOMPARE(Saved() == changed, reloaded);
}

void TestUndo::showingCreatedMembersIsNotAnEdit()
{
    // No map sections but teleports, a teleport without ends, a vehicle
    // without scale or suspension, no light and no fog.
    m_window.Open(AnsiDataFile("{\"teleports\" : [{\"name\" : \"T\"}], \"vehicle\" : {\"V\" : {\"wheels\" : "
                               "{\"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : 2}]}}}}"));
    // Each node is selected and the map is painted, so the panel and the map build their views of
    // members the file lacks.
    for (const QString &path :
         {QStringLiteral("Teleportok/0"), QStringLiteral("Járművek/0"), QStringLiteral("Járművek/0/0"),
          QStringLiteral("Járművek/0/1"), QStringLiteral("Fény"), QStringLiteral("Köd")}) {
        QVERIFY_THROWS_NO_EXCEPTION(Select(*m_window, path));
        MapOf(*m_window)->grab();
    }
    // Filling in missing members for display must not mark the document modified, change the title
    // or make an undo step.
    QVERIFY(!DocumentOf(*m_window).IsModified());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Karvelin v1.0.1 – game"));
    QVERIFY(!NamedAction(*m_window, "KVAUndo")->isEnabled());
}

void TestUndo::undoRestoresARemovedItemWithItsKey()
{
    QVERIFY_THROWS_NO_EXCEPTION(Select(*m_window, QStringLiteral("Épületek/1")));
    const QString caption = TreeNode(*m_window, QStringLiteral("Épületek/1"))->text(0);
    const int count = TreeNode(*m_window, QStringLiteral("Épületek"))->childCount();
    // The removal goes through the action, not a key, so focus plays no part.
    m_window->ExecuteAction(NamedAction(*m_window, "KVARemoveItem"));
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek"))->childCount(), count - 1);
    QCOMPARE(NamedAction(*m_window, "KVAUndo")->text(), QStringLiteral("&Visszavonás: Elem törlése"));
    m_window->ExecuteAction(NamedAction(*m_window, "KVAUndo"));
    // Undo puts the building back at its old index, with its key and caption.
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek"))->childCount(), count);
    // The restored item becomes the selection again, so the panel shows its name.
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Épületek/1")));
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), caption);
    auto *name = qobject_cast<QLineEdit *>(PanelControl(*m_window, 200));
    QVERIFY(name);
    QCOMPARE(name->text(), caption);
    // The redo text names the same command as the undo did.
    QCOMPARE(NamedAction(*m_window, "KVARedo")->text(), QStringLiteral("&Mégis: Elem törlése"));
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
