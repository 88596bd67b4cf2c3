// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/largepaste.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QClipboard>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

// Runs the expected text through ParsedObject and then Written, the same writer used on a node's
// JSON, so both sides of a comparison are in one written form whatever the spacing of the literal.
QByteArray WrittenJSON(const QByteArray &json)
{
    return Written(*ParsedObject(json));
}

void SetClipboard(const QString &text)
{
    // The tree's copy, cut and paste keys in these tests read and write this same application
    // clipboard, so setting it here is how a test feeds text to a paste.
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText()
{
    // Read back after a copy to check what the tree or a text box placed there.
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Each test slot runs between init, which opens the demo document in the fixture's window, and
// cleanup, which closes it. That is why every test can expect an undo history of zero before it
// acts and count each recorded step from there.
class TestItemCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void duplicatePutsAMovedCopyRightAfterTheItem_data();
    void duplicatePutsAMovedCopyRightAfterTheItem();
    void pasteOntoItsOriginalIsMovedAsADuplicate_data() { duplicatePutsAMovedCopyRightAfterTheItem_data(); }
    void pasteOntoItsOriginalIsMovedAsADuplicate();
    void nothingToCopyWhereNoItemCanBeAdded_data();
    void nothingToCopyWhereNoItemCanBeAdded();
    void copyPastesIntoAnotherGameFolder();
    void pasteGoesToTheSectionOfItsKind();
    void cutAndPasteMoveAnItem();
    void textThatIsNoCopyPastesNothing_data();
    void textThatIsNoCopyPastesNothing();
    void pasteIntoAWrongTypedSectionSaysWhy_data();
    void pasteIntoAWrongTypedSectionSaysWhy();
    void pasteUnderAFilterShowsWhatItPasted();
    void textBoxesKeepTheirOwnClipboardKeys();
    void aPasteAViewCannotShowIsMadeWholeThenTold_data();
    void aPasteAViewCannotShowIsMadeWholeThenTold();
    void textTheFileCannotHoldIsNotPasted_data();
    void textTheFileCannotHoldIsNotPasted();
    void textTheFileCannotHoldIsNotTakenFromAField();
    void buildingWithoutPositionsIsPastedWithoutAWord();
    void largePasteAsksFirst_data();
    void largePasteAsksFirst();

private:
    // Paths name a section caption and then child indices, such as "Épületek/0" for the first
    // building, as the duplicate test builds them.
    QTreeWidgetItem *Node(const QString &path) const { return TreeNode(*m_window, path); }
    void Select(const QString &path) const;
    // Sends the key with Ctrl held to the tree view. D, C, X and V then reach the tree's
    // duplicate, copy, cut and paste, and not whatever widget holds the focus.
    void PressOnTree(int key) const;
    void Save() const { m_window->ExecuteAction(NamedAction(*m_window, "KVASave")); }
    // The document's undo stack. Its count is how the tests check that a change was recorded as
    // exactly one step, or as none at all.
    QUndoStack *History() const { return DocumentOf(*m_window).UndoStack(); }

    TMainWindowFixture m_window;
};

void TestItemCopies::initTestCase()
{
    InitApplication();
}

void TestItemCopies::init()
{
    // Many paths and captions in the tests come from this demo document. For example, its first
    // building's caption is "Őrtorony", as the text box test reads it back.
    m_window.Open(DemoDocument());
}

void TestItemCopies::cleanup()
{
    m_window.Close();
}

void TestItemCopies::Select(const QString &path) const
{
    ClickNode(*m_window, path);
}

void TestItemCopies::PressOnTree(int key) const
{
    // The key arrives as an int because the loops below iterate over an initializer list of key
    // values, so it is cast back to Qt::Key.
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key(key), Qt::ControlModifier);
}

void TestItemCopies::duplicatePutsAMovedCopyRightAfterTheItem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("copy");
    QTest::newRow("building") << "Épületek/0"
                              << "Őrtorony_2"
                              << QByteArray(R"({"zone": "határ", "scalex": 1, "scaley": 1.5, "position": [
                                   {"x": 836, "y": 14.5, "z": -744}, {"x": -774, "y": 22, "z": 826},
                                   {"x": 776, "y": 9.25, "z": 806}, {"x": -814, "y": 31, "z": -754}],
                                   "special": ["landmark", "nodestroy"]})");
    QTest::newRow("teleport") << "Teleportok/0"
                              << "Északi kapu"
                              << QByteArray(R"({"name": "Északi kapu", "radius": 12, "visible_range": 150,
                                   "from": {"x": 716, "y": 5, "z": -184}, "to": {"x": -634, "y": 5, "z": 556}})");
    QTest::newRow("terrain modifier") << "Talajmódosítók/1"
                                      << "Dűne"
                                      << QByteArray(R"({"name": "Dűne", "radius": 140, "x": -704, "y": 18, "z": 316})");
    QTest::newRow("camera") << "Kamerák/0"
                            << "Tópart" << QByteArray(R"({"name": "Tópart", "x": -364, "y": 24, "z": -544,
                                 "angleH": 0.78539816339744, "angleV": -0.26179938779914})");
}

void TestItemCopies::duplicatePutsAMovedCopyRightAfterTheItem()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(QByteArray, copy);
    Select(path);
    // Counted before the duplicate is made, so the check below proves that exactly one node was
    // added to the section.
    const int count = Node(path)->parent()->childCount();
    PressOnTree(Qt::Key_D);

    // The copy's path is the same section with the index one higher. "Épületek/0" gives
    // "Épületek/1", and "Talajmódosítók/1" gives "Talajmódosítók/2".
    const QString copyPath = path.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/')
                             + QString::number(path.section(QLatin1Char('/'), 1).toInt() + 1);
    QTreeWidgetItem *copyNode = Node(copyPath);
    QCOMPARE(copyNode->parent()->childCount(), count + 1);
    QCOMPARE(copyNode->text(0), caption);
    // Selection moves to the new copy, so a following key press acts on the copy and not on the
    // original.
    QCOMPARE(SelectedNodeOf(*m_window), copyNode);
    QCOMPARE(Written(*SelectedNodeOf(*m_window)->JSON), WrittenJSON(copy));
    // The duplicate is one undo step, named by its own undo text.
    QCOMPARE(History()->count(), 1);
    QCOMPARE(History()->undoText(), QStringLiteral("Elem megkettőzése"));
}

// A copy pasted where it was copied from would hide under its original.
void TestItemCopies::pasteOntoItsOriginalIsMovedAsADuplicate()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(QByteArray, copy);
    // Copy and then paste with the original still selected. The result must match the duplicate
    // rows exactly: the same caption, the same JSON and a single undo step.
    Select(path);
    PressOnTree(Qt::Key_C);
    PressOnTree(Qt::Key_V);
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), caption);
    QCOMPARE(Written(*SelectedNodeOf(*m_window)->JSON), WrittenJSON(copy));
    QCOMPARE(History()->count(), 1);
}

void TestItemCopies::nothingToCopyWhereNoItemCanBeAdded_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("section") << "Épületek";
    QTest::newRow("fixed node") << "Játék";
    QTest::newRow("vehicle") << "Járművek/0";
    QTest::newRow("wheels") << "Járművek/0/0";
}

void TestItemCopies::nothingToCopyWhereNoItemCanBeAdded()
{
    QFETCH(QString, path);
    Select(path);
    // The vehicle captions are saved first, so the cut key is shown to have removed nothing when a
    // vehicle or its wheels is selected.
    const QStringList before = Captions(SectionNode(*m_window, QStringLiteral("Járművek")));
    for (const int key : {Qt::Key_D, Qt::Key_C, Qt::Key_X})
        PressOnTree(key);
    // The tree's own copy of a caption is left as it is, but no items.
    QVERIFY(!TItemBatch::FromText(ClipboardText().toStdString()));
    QCOMPARE(History()->count(), 0);
    QCOMPARE(Captions(SectionNode(*m_window, QStringLiteral("Járművek"))), before);
    // Refreshes the actions' enabled state for the current selection before that state is read.
    m_window->UpdateActions();
    for (const char *name : {"KVADuplicateItem", "KVACopyItems", "KVACutItems"})
        QVERIFY2(!NamedAction(*m_window, name)->isEnabled(), name);
}

void TestItemCopies::copyPastesIntoAnotherGameFolder()
{
    Select(QStringLiteral("Épületek/0"));
    // Copies through the Edit menu entry instead of the shortcut, so that this route to the action
    // is covered as well.
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Szerkesztés"), NamedAction(*m_window, "KVACopyItems")));
    // Taken at copy time, so the pasted item can be compared with it in the second window.
    const QByteArray original = Written(*SelectedNodeOf(*m_window)->JSON);

    // A second window on another game folder, whose building has the same key.
    const QByteArray other = R"({"buildings": {"Malom": {"position": [{"x": 1}]}, "Őrtorony": {}}})";
    {
        // Built in its own scope so the second window is gone before the first window's history is
        // checked at the end.
        TMainWindowFixture second;
        second.Open(AnsiDataFile(other));
        // The map shows sections the file lacks, as empty ones; then the
        // file holds what undo must come back to.
        MapOf(*second)->grab();
        second->ExecuteAction(NamedAction(*second, "KVASave"));
        const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
        // Selects the second window's first building, "Malom", and focuses its tree so that Ctrl+V
        // reaches that tree.
        TreeViewOf(*second)->setCurrentItem(TreeNode(*second, QStringLiteral("Épületek/0")));
        TreeViewOf(*second)->setFocus();
        QTest::keyClick(TreeViewOf(*second), Qt::Key_V, Qt::ControlModifier);

        // The copy is renamed "Őrtorony_2" because "Őrtorony" already exists in this file. It goes
        // right after the selected "Malom", at index 1, ahead of the existing "Őrtorony".
        QCOMPARE(Captions(TreeNode(*second, QStringLiteral("Épületek"))),
                 (QStringList{QStringLiteral("Malom"), QStringLiteral("Őrtorony_2"), QStringLiteral("Őrtorony")}));
        QCOMPARE(SelectedNodeOf(*second), TreeNode(*second, QStringLiteral("Épületek/1")));
        // Pasted as copied: nothing moves between folders.
        QCOMPARE(Written(*SelectedNodeOf(*second)->JSON), original);
        QCOMPARE(DocumentOf(*second).UndoStack()->undoText(), QStringLiteral("Beillesztés"));

        // Undo and then save must give back the saved bytes exactly, so the paste leaves nothing
        // behind.
        second->ExecuteAction(NamedAction(*second, "KVAUndo"));
        second->ExecuteAction(NamedAction(*second, "KVASave"));
        QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), saved);
        // Created before the window is dropped, so any box raised while closing is answered "Igen"
        // and does not block.
        DialogAnswerer answerer({QStringLiteral("Igen")});
        second.DropWindow();
    }
    // The first window is as it was.
    QCOMPARE(History()->count(), 0);
}

void TestItemCopies::pasteGoesToTheSectionOfItsKind()
{
    Select(QStringLiteral("Teleportok/1"));
    // The copied item is the second teleport.
    PressOnTree(Qt::Key_C);
    const QStringList teleports = Captions(SectionNode(*m_window, QStringLiteral("Teleportok")));

    // With a building selected, the teleport joins the teleports at their end.
    Select(QStringLiteral("Épületek/2"));
    PressOnTree(Qt::Key_V);
    // Pasting with a building selected adds to the teleports and not to the buildings. The copy
    // goes at the end, and the node it lands on, "Teleportok/4", is that last place.
    QCOMPARE(Captions(SectionNode(*m_window, QStringLiteral("Teleportok"))), teleports + QStringList{teleports.at(1)});
    QCOMPARE(SelectedNodeOf(*m_window), Node(QStringLiteral("Teleportok/4")));

    // With a teleport selected, right after it.
    Select(QStringLiteral("Teleportok/0"));
    // Triggers the paste action directly, so the action path is checked alongside the key.
    NamedAction(*m_window, "KVAPasteItems")->trigger();
    // The new copy goes right after the selected first teleport. From [t0, t1, t2, t3, t1] the
    // list becomes [t0, t1, t1, t2, t3, t1], which is what mid(1) and the two appended entries
    // spell out.
    QCOMPARE(Captions(SectionNode(*m_window, QStringLiteral("Teleportok"))),
             (QStringList{teleports.at(0), teleports.at(1)} + teleports.mid(1) + QStringList{teleports.at(1)}));
    QCOMPARE(SelectedNodeOf(*m_window), Node(QStringLiteral("Teleportok/1")));
    // Two pastes, so two undo steps.
    QCOMPARE(History()->count(), 2);
}

void TestItemCopies::cutAndPasteMoveAnItem()
{
    // The file's bytes before the cut, to be matched after both steps are undone.
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    const QStringList hats = Captions(SectionNode(*m_window, QStringLiteral("Fejfedők")));
    Select(QStringLiteral("Fejfedők/0"));
    // The cut removes the first hat. Selection moves to the hat that now holds index 0.
    PressOnTree(Qt::Key_X);
    QCOMPARE(Captions(SectionNode(*m_window, QStringLiteral("Fejfedők"))), hats.mid(1));
    QCOMPARE(SelectedNodeOf(*m_window), Node(QStringLiteral("Fejfedők/0")));
    QCOMPARE(History()->undoText(), QStringLiteral("Kivágás"));

    // Pasting after "Fejfedők/4" puts the cut hat last, so after the cut that node is the last
    // remaining hat.
    Select(QStringLiteral("Fejfedők/4"));
    PressOnTree(Qt::Key_V);
    QCOMPARE(Captions(SectionNode(*m_window, QStringLiteral("Fejfedők"))), hats.mid(1) + hats.mid(0, 1));

    // Two undos, taken in reverse order, take back the paste and then the cut. The save that
    // follows must match the original bytes.
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Z, Qt::ControlModifier);
    Save();
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), saved);
}

void TestItemCopies::textThatIsNoCopyPastesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    QTest::newRow("words") << "Őrtorony"
                           << "nem JSON szöveg";
    QTest::newRow("a data file") << QString::fromUtf8(DemoDocument()) << "a „kind” hiányzik";
    QTest::newRow("vehicles") << R"({"kind" : "vehicle", "items" : {"Kocsi" : {}}})"
                              << "„vehicle” elemei nem illeszthetők be";
    QTest::newRow("broken") << R"({"kind" : "hats", "items" : ["a")"
                            << "nem JSON szöveg";
    QTest::newRow("two kinds") << R"({"kind" : "hats", "items" : ["a"], "kind" : "buildings"})"
                               << "kétszer áll benne „kind”";
}

void TestItemCopies::textThatIsNoCopyPastesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    SetClipboard(text);
    Select(QStringLiteral("Épületek/0"));
    // Set up before the key press so it is already in place to answer the box the paste raises.
    DialogAnswerer answerer({QStringLiteral("OK")});
    PressOnTree(Qt::Key_V);
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Boxes().first().Text,
             QStringLiteral("A vágólap tartalma nem illeszthető be: nem Karvelin elemek (%1).").arg(why));
    QCOMPARE(History()->count(), 0);
    // The selection stays on the building, and saving writes the same bytes, so the refused paste
    // changed nothing.
    QCOMPARE(SelectedNodeOf(*m_window), Node(QStringLiteral("Épületek/0")));
    Save();
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), saved);
}

void TestItemCopies::pasteIntoAWrongTypedSectionSaysWhy_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("told");
    QTest::newRow("buildings that are a list")
        << QByteArray(R"({"buildings" : [1], "hats" : ["a"]})") << R"({"kind" : "buildings", "items" : {"B" : {}}})"
        << "A vágólap elemei nem illeszthetők be: a fájlban a „buildings” nem objektum, így nem kaphat elemeket.";
    QTest::newRow("hats that are a number")
        << QByteArray(R"({"hats" : 5, "teleports" : []})") << R"({"kind" : "hats", "items" : ["sapka"]})"
        << "A vágólap elemei nem illeszthetők be: a fájlban a „hats” nem tömb, így nem kaphat elemeket.";
}

// The document's own section cannot take items: nothing changes, and the
// message says why, in place of a bare type error.
void TestItemCopies::pasteIntoAWrongTypedSectionSaysWhy()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, copied);
    QFETCH(QString, told);
    // The wrong-typed section is told of as the window opens.
    m_window.Open(document, {QStringLiteral("OK")});
    SetClipboard(copied);
    DialogAnswerer answerer({QStringLiteral("OK")});
    // Focuses the tree, since Open does not leave the key press going there.
    TreeViewOf(*m_window)->setFocus();
    PressOnTree(Qt::Key_V);
    // Exactly one box appears, the one that explains the problem, and no second type error follows
    // it.
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, told);
    QCOMPARE(History()->count(), 0);
    // Neither the history nor the modified flag shows any change.
    QVERIFY(!DocumentOf(*m_window).IsModified());
}

void TestItemCopies::pasteUnderAFilterShowsWhatItPasted()
{
    Select(QStringLiteral("Épületek/0"));
    // The selected building's caption is saved, so the pasted copy can be expected under this name
    // with "_2" added.
    const QString copied = SelectedNodeOf(*m_window)->text(0);
    PressOnTree(Qt::Key_C);
    auto *filter = TreeFilterOf(*m_window);
    filter->setFocus();
    // Typing "zzz" into the tree filter, with the aim that the pasted node would stay hidden under
    // it.
    QTest::keyClicks(filter, QStringLiteral("zzz"));
    TreeViewOf(*m_window)->setFocus();
    PressOnTree(Qt::Key_V);
    // The paste empties the filter, reports this in the status bar, and leaves the pasted node
    // shown and selected.
    QCOMPARE(filter->text(), QString());
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("A szűrő kiürült, hogy a beillesztett elemek látsszanak."));
    QTreeWidgetItem *pasted = SelectedNodeOf(*m_window);
    QVERIFY(pasted);
    QCOMPARE(pasted->text(0), copied + QStringLiteral("_2"));
    QVERIFY(!pasted->isHidden());
    // The selected tree node and the document's selection point at the same JSON value.
    QCOMPARE(DocumentOf(*m_window).Selection().Item, static_cast<TTreeNodeJSON *>(pasted)->JSON);
}

void TestItemCopies::textBoxesKeepTheirOwnClipboardKeys()
{
    Select(QStringLiteral("Épületek/0"));
    const int buildings = SectionNode(*m_window, QStringLiteral("Épületek"))->childCount();
    // The panel control 200 is used here as a QLineEdit. Ctrl+A and Ctrl+C inside it copy its text
    // and not the item.
    auto *name = static_cast<QLineEdit *>(PanelControl(*m_window, 200));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    // The copied text is the building's caption, not a batch of items.
    QCOMPARE(ClipboardText(), QStringLiteral("Őrtorony"));

    SetClipboard(QStringLiteral("Malom"));
    // Ctrl+V inside the box pastes text into the box only. The number of buildings stays the same,
    // and the node's caption follows the new text.
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("Malom"));
    QCOMPARE(SectionNode(*m_window, QStringLiteral("Épületek"))->childCount(), buildings);
    QCOMPARE(Node(QStringLiteral("Épületek/0"))->text(0), QStringLiteral("Malom"));
}

void TestItemCopies::aPasteAViewCannotShowIsMadeWholeThenTold_data()
{
    QTest::addColumn<QString>("hidden"); // a kind the map hides first, or none
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("pasted");   // "Rossz" cannot be shown, "Jo" can
    QTest::addColumn<QString>("expected"); // what the view tells
    // The panel shows the first pasted item, here the one it cannot show;
    // the map reads none while buildings are hidden.
    QTest::newRow("panel") << QStringLiteral("KVAShowBuildings") << QStringLiteral("Épületek")
                           << QStringLiteral(R"({"kind": "buildings", "items": {"Rossz": {"position": [{"x": "far",)"
                                             R"( "z": 1}]}, "Jo": {"position": [{"x": 5, "z": 5}]}}})")
                           << QStringLiteral("Invalid type cast");
    // The map reads every item, the panel only the first, which it can show.
    QTest::newRow("map") << QString() << QStringLiteral("Teleportok")
                         << QStringLiteral(R"({"kind": "teleports", "items": [{"name": "Jo", "radius": 5},)"
                                           R"( {"name": "Rossz", "visible_range": "far"}]})")
                         << QStringLiteral("Teleportok › Rossz: a „visible_range” nem szám („far”).");
}

// A view that cannot show a value of the pasted items tells of it once the
// paste is made whole and recorded, not in the middle of it.
void TestItemCopies::aPasteAViewCannotShowIsMadeWholeThenTold()
{
    QFETCH(QString, hidden);
    QFETCH(QString, expected);
    QFETCH(QString, section);
    QFETCH(QString, pasted);
    // An empty value means nothing is hidden. Otherwise the named action is clicked through the
    // "Nézet" menu.
    if (!hidden.isEmpty())
        QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Nézet"), NamedAction(*m_window, qPrintable(hidden))));
    SetClipboard(pasted);
    Select(section);
    const int items = SectionNode(*m_window, section)->childCount();
    DialogAnswerer answerer({QStringLiteral("OK")});
    // Runs when the box appears and records the undo count and the number of nodes added at that
    // moment. "1 step, 2 more" proves the paste was complete and recorded before the view spoke.
    answerer.NoteWith([&] {
        return QStringLiteral("%1 step, %2 more")
            .arg(History()->count())
            .arg(SectionNode(*m_window, section)->childCount() - items);
    });
    PressOnTree(Qt::Key_V);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
    QCOMPARE(answerer.Boxes().first().Text, expected);
    QCOMPARE(answerer.Boxes().first().Note, QStringLiteral("1 step, 2 more"));

    // Both items are in the saved file, so the item the view could not show was kept. Saving
    // raises no second box.
    Save();
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    QVERIFY(saved.contains("Rossz"));
    QVERIFY(saved.contains("Jo"));
    QCOMPARE(answerer.Boxes().size(), 1);
}

void TestItemCopies::textTheFileCannotHoldIsNotPasted_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    // Keys outside the file's code page are refused as a group, and the message lists each one in
    // its order.
    QTest::newRow("keys outside the code page")
        << QStringLiteral(R"({"kind": "buildings", "items": {"漢": {"position": [{}]}, "字": {"position": [{}]},)"
                          R"( "🏰": {"position": [{}]}}})")
        << QStringLiteral("A(z) „漢”, „字”, „🏰” nem írható a fájl kódlapjába (Windows-1250).");
    // The NUL is appended as a QChar inside the hat name "Sis…ak".
    QTest::newRow("NUL in a hat") << QStringLiteral("{\"kind\": \"hats\", \"items\": [\"Kalap\", \"Sis") + QChar(0)
                                         + QStringLiteral("ak\"]}")
                                  << QStringLiteral("A(z) U+0000 vezérlőkarakter nem írható a fájlba.");
    // An escape character inside a teleport's name. The message names it by its code point.
    QTest::newRow("escape character in a name")
        << QStringLiteral("{\"kind\": \"teleports\", \"items\": [{\"name\": \"Kapu\x1B[2J\"}]}")
        << QStringLiteral("A(z) U+001B vezérlőkarakter nem írható a fájlba.");
}

// The game reads the file in its code page: what it cannot hold would be
// saved as "?", and a raw control character as it stands.
void TestItemCopies::textTheFileCannotHoldIsNotPasted()
{
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    // Only rows whose message speaks of the code page need Windows-1250. The control-character
    // rows still run on other systems because their messages lack "kódlap".
    if (AnsiCodePageName() != "CP1250" && message.contains(QStringLiteral("kódlap")))
        QSKIP("the system's code page is not the game's Hungarian one");
    // The whole document is written out before the paste, so the comparison afterwards shows that
    // nothing at all was added.
    const QByteArray before = Written(*RootOf(*m_window));
    SetClipboard(pasted);
    Select(QStringLiteral("Játék"));
    DialogAnswerer answerer({QStringLiteral("OK")});
    PressOnTree(Qt::Key_V);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, message);
    QCOMPARE(History()->count(), 0);
    QCOMPARE(Written(*RootOf(*m_window)), before);
}

// Pasted into a name box, as a user brings such text in.
void TestItemCopies::textTheFileCannotHoldIsNotTakenFromAField()
{
    // Skipped unless the system code page is CP1250, because the expected message names that code
    // page.
    if (AnsiCodePageName() != "CP1250")
        QSKIP("the system's code page is not the game's Hungarian one");
    Select(QStringLiteral("Épületek/0"));
    const QByteArray before = Written(*RootOf(*m_window));
    auto *name = static_cast<QLineEdit *>(PanelControl(*m_window, 200));
    name->setFocus();
    // Selects the box's whole text, so the paste would replace it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    SetClipboard(QStringLiteral("漢"));
    DialogAnswerer answerer({QStringLiteral("OK")});
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    // The wording is the same as for a refused tree paste.
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("A(z) „漢” nem írható a fájl kódlapjába (Windows-1250)."));
    // The document and the history are both unchanged after the refused paste into the box.
    QCOMPARE(Written(*RootOf(*m_window)), before);
    QCOMPARE(History()->count(), 0);
}

// Its panel shows its position's rows empty, for + to add the first.
void TestItemCopies::buildingWithoutPositionsIsPastedWithoutAWord()
{
    // A building with no "position" key at all.
    SetClipboard(QStringLiteral(R"({"kind": "buildings", "items": {"Üres": {}}})"));
    Select(QStringLiteral("Épületek/0"));
    const int buildings = SectionNode(*m_window, QStringLiteral("Épületek"))->childCount();
    // Given no answers, so any box would be counted, and the check below requires that none
    // appear.
    DialogAnswerer answerer({});
    PressOnTree(Qt::Key_V);
    QCOMPARE(answerer.Boxes().size(), 0);
    QCOMPARE(SectionNode(*m_window, QStringLiteral("Épületek"))->childCount(), buildings + 1);
    QCOMPARE(SelectedNodeOf(*m_window)->text(0), QStringLiteral("Üres"));
    // With no position to show, the panel's control 100 is not enabled.
    QVERIFY(!PanelControl(*m_window, 100)->isEnabled());
}

void TestItemCopies::largePasteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("Nem") << QStringLiteral("Nem") << false;
    QTest::newRow("Enter") << QStringLiteral("<Return>") << false;
    QTest::newRow("Escape") << QStringLiteral("<Escape>") << false;
    QTest::newRow("Igen") << QStringLiteral("Igen") << true;
}

// A clipboard far larger than meant would hold the editor for long.
void TestItemCopies::largePasteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, pasted);
    // One item over LargePasteItems. The message shows 10 001, so the threshold is crossed by
    // exactly one.
    const int items = LargePasteItems + 1;
    QString text = QStringLiteral(R"({"kind": "hats", "items": [)");
    for (int i = 0; i < items; ++i)
        text += (i == 0 ? QStringLiteral("\"K") : QStringLiteral(", \"K")) + QString::number(i) + u'"';
    SetClipboard(text + QStringLiteral("]}"));
    const int hats = SectionNode(*m_window, QStringLiteral("Fejfedők"))->childCount();
    // Meanwhile the window tells how far the paste is, and goes on with its
    // timers and its painting.
    int progressShown = 0;
    // A zero-interval timer only fires while events are processed. It records the largest maximum
    // that any progress dialog showed during the paste.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (const auto *progress = m_window->findChild<QProgressDialog *>(QStringLiteral("KVStepProgress")))
            progressShown = std::max(progressShown, progress->maximum());
    });
    watch.start(0);
    DialogAnswerer answerer({answer});
    PressOnTree(Qt::Key_V);
    watch.stop();
    // The progress runs up to the item count when the paste goes ahead. When refused, no progress
    // dialog is seen.
    QCOMPARE(progressShown, pasted ? items : 0);
    // No progress dialog is left over after the paste ends.
    QCOMPARE(m_window->findChild<QProgressDialog *>(QStringLiteral("KVStepProgress")), nullptr);
    QCOMPARE(answerer.Boxes().size(), 1);
    // Grouped as Hungarian groups thousands, by a space that does not break.
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("A vágólapon 10\u00A0001 elem van. Beilleszted?"));
    // "Nem" is the default button, so a stray Enter does not start the paste.
    QCOMPARE(answerer.Boxes().first().Default, QStringLiteral("Nem"));
    // Either every item is added in one undo step, or nothing is added.
    QCOMPARE(SectionNode(*m_window, QStringLiteral("Fejfedők"))->childCount(), hats + (pasted ? items : 0));
    QCOMPARE(History()->count(), pasted ? 1 : 0);
}

QTEST_MAIN(TestItemCopies)
#include "tst_itemcopies.moc"
