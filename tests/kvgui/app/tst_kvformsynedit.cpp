// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"
#include "crlflines.h"
#include "dialoganswerer.h"
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvformsynedit.h"
#include "kvgui/common/kvtreeview.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qsciscintilla.h>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>

namespace {

// Types text as the keyboard would, letters outside Latin-1 too.
void Type(QWidget *widget, const QString &text)
{
    // Each character goes as its own click with Qt::Key_unknown and the character as the event's
    // text, so the widget inserts the text itself; a character such as ő, which has no Qt::Key
    // value, still reaches the editor this way.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The editor's parts, as a user meets them.
QsciScintilla *Text(const TKVFormSynEdit &editor)
{
    return NamedChild<QsciScintilla>(editor, "SynEdit1");
}

QPushButton *OkButton(const TKVFormSynEdit &editor)
{
    // The OK button is found by the object name BitBtn2 and Cancel by BitBtn1; editorWindow checks
    // their captions, so a mix-up shows there.
    return NamedChild<QPushButton>(editor, "BitBtn2");
}

QPushButton *CancelButton(const TKVFormSynEdit &editor)
{
    return NamedChild<QPushButton>(editor, "BitBtn1");
}

QLabel *Message(const TKVFormSynEdit &editor)
{
    return NamedChild<QLabel>(editor, "Label1");
}

// Replaces the whole text the way a user pastes one in.
void PasteOver(TKVFormSynEdit &editor, const QByteArray &utf8)
{
    // The text goes through the system clipboard, decoded from UTF-8 so the editor receives
    // characters rather than bytes; whatever the clipboard held before is lost.
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    // Ctrl+A selects the whole text so that the Ctrl+V below replaces it in one edit, which sets
    // the editor's modified state as a user's paste would.
    QTest::keyClick(Text(editor), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text(editor), Qt::Key_V, Qt::ControlModifier);
}

bool HasMark(const TKVFormSynEdit &editor, int line, int marker)
{
    // markersAtLine returns a bit mask with bit n set for marker n; for marker 3 the test is mask
    // & 8, and any nonzero result converts to true.
    return Text(editor)->markersAtLine(line) & (1u << marker);
}

// The lines that carry the marker.
QList<int> Marked(const TKVFormSynEdit &editor, int marker)
{
    QList<int> lines;
    // Walks every line of the editor, so the list comes out in ascending line order.
    for (int line = 0; line < Text(editor)->lines(); ++line) {
        if (HasMark(editor, line, marker))
            lines.append(line);
    }
    return lines;
}

int CaretLine(const TKVFormSynEdit &editor)
{
    int line = 0;
    int index = 0;
    // getCursorPosition fills both the line and the index within it; only the line is returned.
    Text(editor)->getCursorPosition(&line, &index);
    return line;
}

void Click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each slot drives the main window and its modal source editor the way a user would, by key
// clicks, pastes and button clicks, then checks the editor's widgets and the document the main
// window holds afterwards.
class TestKVFormSynEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void editorWindow();
    void unchangedOkReplacesTheDocument_data();
    void unchangedOkReplacesTheDocument();
    void editedNameIsAppliedAndSaved();
    void brokenTextKeepsTheEditorOpen_data();
    void brokenTextKeepsTheEditorOpen();
    void labelKeepsTheLastErrorUntilApplied();
    void removedSectionComesBackEmpty();
    void wrongTypedSectionReachesTheErrorDialog();
    void closingAsksBeforeDroppingEdits_data();
    void closingAsksBeforeDroppingEdits();
    void unreadableFileOpensAtItsError();
    void changeMarksFollowEdits();
    void bookmarks();
    void textWithNulCharactersIsShownAndApplied();
    void darkDesktopGetsADarkEditor();
    void textTheFileCannotHoldIsNotApplied_data();
    void textTheFileCannotHoldIsNotApplied();

private:
    // Opens the editor with Ctrl+U and runs the steps while it is open; an
    // editor the steps leave open is cancelled, so a failing step cannot hang.
    void WithEditor(const std::function<void(TKVFormSynEdit &)> &steps);

    // Owns the main window under test; init opens the demo document in it before every slot and
    // cleanup closes it after, so no edit carries over from one test to the next.
    TMainWindowFixture m_window;
};

void TestKVFormSynEdit::initTestCase()
{
    // Runs once, before any slot, so the application setup is in place for every test.
    InitApplication();
}

void TestKVFormSynEdit::init()
{
    m_window.Open(DemoDocument());
}

void TestKVFormSynEdit::cleanup()
{
    m_window.Close();
}

void TestKVFormSynEdit::WithEditor(const std::function<void(TKVFormSynEdit &)> &steps)
{
    bool opened = false;
    // The editor runs modally, so the Ctrl+U key click below returns only once the editor has
    // closed; a zero-delay timer is what runs the steps while it is open, from inside the editor's
    // event loop.
    QTimer whileOpen;
    whileOpen.setSingleShot(true);
    connect(&whileOpen, &QTimer::timeout, this, [&] {
        TKVFormSynEdit *editor = SynEditFormOf(*m_window);
        // If the editor never appeared the steps are skipped and opened stays false, so the
        // QVERIFY after the key click fails instead of the steps running against nothing.
        opened = editor && editor->isVisible();
        if (!opened)
            return;
        // The keys go where a user's would: to the active window's focus.
        // A window manager activates a new dialog; the test platform is told to.
        editor->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        // A failing QCOMPARE or QVERIFY inside the steps returns only from the steps' lambda, so
        // control still reaches the close check below.
        steps(*editor);
        // Closed as the program would, without the question that a user's close asks.
        if (editor->isVisible())
            editor->done(QDialog::Rejected);
    });
    whileOpen.start(0);
    QTest::keyClick(m_window.get(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY(opened);
    // Once closed, the main window holds no editor, so each call opens a fresh one with a fresh
    // text and fresh markers.
    QCOMPARE(SynEditFormOf(*m_window), nullptr);
    // Activation goes back to the main window so that later key clicks such as Ctrl+S reach its
    // shortcuts.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKVFormSynEdit::editorWindow()
{
    WithEditor([this](TKVFormSynEdit &editor) {
        QCOMPARE(editor.windowTitle(), QStringLiteral("Forrás szerkesztése"));
        QCOMPARE(QApplication::focusWidget(), Text(editor));
        QVERIFY(editor.isModal());
        QCOMPARE(editor.size(), QSize(640, 384));
        QCOMPARE(editor.minimumSize(), QSize(400, 150));
        // Centred over the main window, allowing a Manhattan distance of up to 2 pixels for the
        // rounding of halved size differences.
        QVERIFY((editor.geometry().center() - m_window->geometry().center()).manhattanLength() <= 2);
        QCOMPARE(OkButton(editor)->text(), QStringLiteral("&OK"));
        QVERIFY(OkButton(editor)->isDefault());
        QCOMPARE(CancelButton(editor)->text(), QStringLiteral("&Mégse"));
        QCOMPARE(CancelButton(editor)->width(), 100);
        QCOMPARE(OkButton(editor)->width(), 100);
        QVERIFY(CancelButton(editor)->x() > OkButton(editor)->x());
        QVERIFY(Message(editor)->text().isEmpty());
        QVERIFY(Message(editor)->font().bold());
        QCOMPARE(Message(editor)->alignment(), Qt::AlignCenter);

        // The writer's layout (tabs, CR LF), in UTF-8: Hungarian names read as such.
        QCOMPARE(Text(editor)->text().toUtf8(), Written(*RootOf(*m_window)));
        QVERIFY(Text(editor)->text().contains(QStringLiteral("\"Őrtorony\" : {\r\n\t\t\t\"zone\" : \"határ\"")));
        QVERIFY(!Text(editor)->isModified());

        const QsciLexer *lexer = Text(editor)->lexer();
        QVERIFY(qobject_cast<const QsciLexerJSON *>(lexer));
        QCOMPARE(lexer->color(QsciLexerJSON::Number), QColor(Qt::red));
        QCOMPARE(lexer->color(QsciLexerJSON::String), QColor(0x00AA00));
        QCOMPARE(lexer->color(QsciLexerJSON::Property), QColor(0x00AA00));
        QVERIFY(lexer->font(QsciLexerJSON::Operator).bold());
        QVERIFY(!lexer->font(QsciLexerJSON::Number).bold());
        // The font's point size is turned into pixels as points × dpi / 72; for example 10 points
        // at 96 dpi gives 13.33, which rounds to 13.
        QCOMPARE(qRound(lexer->font(QsciLexerJSON::Default).pointSizeF() * editor.logicalDpiY() / 72.0), 13);
        QVERIFY(lexer->font(QsciLexerJSON::Default).fixedPitch());
        QCOMPARE(Text(editor)->braceMatching(), QsciScintilla::SloppyBraceMatch);
        QVERIFY(Text(editor)->folding() != QsciScintilla::NoFoldStyle);
        QVERIFY(Text(editor)->marginLineNumbers(1));
        QCOMPARE(Text(editor)->edgeColumn(), 80);
        QCOMPARE(Text(editor)->tabWidth(), 4);

        // While the editor is open the action that opens it is disabled, so a second editor cannot
        // be started; after it closes the action is enabled again.
        m_window->UpdateActions();
        QVERIFY(!NamedAction(*m_window, "KVASynEdit")->isEnabled());
    });
    m_window->UpdateActions();
    QVERIFY(NamedAction(*m_window, "KVASynEdit")->isEnabled());
}

void TestKVFormSynEdit::unchangedOkReplacesTheDocument_data()
{
    // Two rows: a fixed section node is selected, or the first item node under the buildings
    // section.
    QTest::addColumn<bool>("itemSelected");
    QTest::newRow("fixed node selected") << false;
    QTest::newRow("item selected") << true;
}

void TestKVFormSynEdit::unchangedOkReplacesTheDocument()
{
    QFETCH(bool, itemSelected);
    QTreeWidgetItem *selected = itemSelected ? SectionNode(*m_window, TItemKind::BuildingsRoot)->child(0)
                                             : ItemTreeOf(*m_window)->FixedNode(TItemKind::Light);
    TreeViewOf(*m_window)->setCurrentItem(selected);
    const TJSONObject *before = RootOf(*m_window);
    const QByteArray text = Written(*before);
    const QStringList buildings = Captions(SectionNode(*m_window, TItemKind::BuildingsRoot));

    WithEditor([](TKVFormSynEdit &editor) {
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    // OK with unchanged text still parses and installs a new root, so the pointer differs even
    // though the written bytes are equal.
    QVERIFY(RootOf(*m_window) != before);
    QCOMPARE(Written(*RootOf(*m_window)), text);
    // A selected item node is rebuilt along with the document and the selection is lost, whereas a
    // fixed node survives the rebuild and stays selected.
    QCOMPARE(SelectedNodeOf(*m_window), itemSelected ? nullptr : selected);
    // The item nodes are new and point into the new document.
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), buildings);
    QCOMPARE(static_cast<TTreeNodeJSON *>(SectionNode(*m_window, TItemKind::BuildingsRoot)->child(0))->JSON,
             GetObj(RootOf(*m_window), "buildings", false)->ValueAt(0));
    // Nothing is written until the user saves.
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), DemoDocument());
}

void TestKVFormSynEdit::textWithNulCharactersIsShownAndApplied()
{
    static const char raw[] = "{\"modname\" : \"a\0b\", \"modauthor\" : \"c\"}";
    // sizeof raw − 1 drops only the literal's terminating NUL and keeps the one inside the string;
    // a QByteArray built from the bare pointer would stop at the first NUL.
    const QByteArray withNul(raw, sizeof raw - 1);
    m_window.Open(withNul);
    const QByteArray text = Written(*RootOf(*m_window));
    // The writer keeps the NUL inside the string value, so the three bytes a, NUL, b appear in the
    // written text.
    QVERIFY(text.contains(QByteArray("a\0b", 3)));
    WithEditor([&text](TKVFormSynEdit &editor) {
        // SCI_GETLENGTH is the editor document's length in bytes; being equal to the written
        // text's size shows that nothing after the NUL was dropped on the way in.
        QCOMPARE(Text(editor)->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), long(text.size()));
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    // The std::string is built with an explicit length of 3 so that the comparison includes the
    // NUL.
    QCOMPARE(GetStr(RootOf(*m_window), "modname", {}), std::string("a\0b", 3));
    QCOMPARE(Written(*RootOf(*m_window)), text);
}

void TestKVFormSynEdit::textTheFileCannotHoldIsNotApplied_data()
{
    QTest::addColumn<QByteArray>("text"); // UTF-8, over the whole text
    QTest::addColumn<QString>("message");
    QTest::newRow("outside the code page")
        << QByteArray("{\"modname\" : \"\xE6\xBC\xA2\"}")
        << QStringLiteral("Hiba: A(z) „漢” nem írható a fájl kódlapjába (Windows-1250).");
    QTest::newRow("raw control character") << QByteArray("{\"modname\" : \"K\x01\"}")
                                           << QStringLiteral("Hiba: A(z) U+0001 vezérlőkarakter nem írható a fájlba.");
}

void TestKVFormSynEdit::textTheFileCannotHoldIsNotApplied()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // The code-page row means something only when the system's ANSI code page is CP1250; the
    // control-character row runs on every system.
    if (AnsiCodePageName() != "CP1250" && message.contains(QStringLiteral("kódlap")))
        QSKIP("the system's code page is not the game's Hungarian one");
    const QByteArray before = Written(*RootOf(*m_window));
    WithEditor([&](TKVFormSynEdit &editor) {
        PasteOver(editor, text);
        Click(OkButton(editor));
        // A text the file cannot hold is refused like a parse error: the editor stays open with
        // the reason in its label.
        QVERIFY(editor.isVisible());
        QCOMPARE(Message(editor)->text(), message);
    });
    // The document is left byte for byte as before the failed OK.
    QCOMPARE(Written(*RootOf(*m_window)), before);
}

void TestKVFormSynEdit::editedNameIsAppliedAndSaved()
{
    const int buildings = SectionNode(*m_window, TItemKind::BuildingsRoot)->childCount();
    WithEditor([](TKVFormSynEdit &editor) {
        // The arguments are no regular expression, case-sensitive, not whole word and no wrap; the
        // first match ends up selected, and the typing below replaces that selection.
        QVERIFY(Text(editor)->findFirst(QStringLiteral("\"Kovácsműhely\""), false, true, false, false));
        Type(Text(editor), QStringLiteral("\"Kőfaragó\""));
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    // The renamed building stays second in the tree and the count does not change, so the edit was
    // a rename, not an added item.
    QCOMPARE(SectionNode(*m_window, TItemKind::BuildingsRoot)->child(1)->text(0), QStringLiteral("Kőfaragó"));
    QCOMPARE(SectionNode(*m_window, TItemKind::BuildingsRoot)->childCount(), buildings);

    // Ctrl+S writes the file in the ANSI code page, so the expected text is converted with
    // Utf8ToAnsi before it is searched for.
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    QVERIFY(saved.contains(QByteArray::fromStdString(Utf8ToAnsi("\"Kőfaragó\" : {\r\n\t\t\t\"zone\" : \"falu\""))));
    QVERIFY(!saved.contains(QByteArray::fromStdString(Utf8ToAnsi("Kovácsműhely"))));
}

void TestKVFormSynEdit::brokenTextKeepsTheEditorOpen_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // The byte at fault: the caret's line and column (in characters), before it.
    // Text cut short has its caret at the end.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("an array") << QByteArray("[1]") << QStringLiteral("'{' excepted but '[' found") << 0 << 0;
    // The caret stops after 18 characters of {"modname" : "Ház", at the end of the text; in UTF-8
    // bytes the same point would be 19, because á takes two bytes.
    QTest::newRow("cut short") << QByteArray("{\"modname\" : \"Ház\"") << QStringLiteral("Read beyond end of stream")
                               << 0 << 18;
    QTest::newRow("stray closing brace") << QByteArray("{\"light\" : {}},\r\n\"modname\" : \"Ház\"\r\n}")
                                         << QStringLiteral("Text after the end of the object in line 1") << 0 << 14;
    QTest::newRow("text after the object")
        << QByteArray("{}\r\n\r\nHáz") << QStringLiteral("Text after the end of the object in line 3") << 2 << 0;
    // On the line \t"név" : "Ház" "x", the second opening quote stands at character 15; counted in
    // UTF-8 bytes, é and á would push it to 17.
    QTest::newRow("missing comma after accented text")
        << QByteArray("{\r\n\t\"név\" : \"Ház\" \"x\"\r\n}") << QStringLiteral("'}' or ',' excepted but '\"' found")
        << 1 << 15;
    // On the line \t\t"color_sun" : 0xZZ, the two tabs, the 11-character name, " : " and 0x take
    // 18 characters, so the first Z is at column 18.
    QTest::newRow("bad digit deep inside")
        << QByteArray("{\r\n\t\"modname\" : \"Ház\",\r\n\t\"light\" : {\r\n\t\t\"color_sun\" : 0xZZ\r\n\t}\r\n}")
        << QStringLiteral("Hexadecimal digit excepted but 'Z' found") << 3 << 18;
}

void TestKVFormSynEdit::brokenTextKeepsTheEditorOpen()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(int, line);
    QFETCH(int, column);
    // The root pointer and its written bytes are both kept, to show afterwards that a failed OK
    // neither replaced nor changed the document.
    const TJSONObject *before = RootOf(*m_window);
    const QByteArray document = Written(*before);
    const QStringList buildings = Captions(SectionNode(*m_window, TItemKind::BuildingsRoot));

    WithEditor([&](TKVFormSynEdit &editor) {
        PasteOver(editor, text);
        Click(OkButton(editor));
        QVERIFY(editor.isVisible());
        QCOMPARE(Message(editor)->text(), QStringLiteral("Hiba: ") + message);
        // The text is left as pasted, only the line at fault carries the error marker, and focus
        // goes back to the text so that the user can fix it straight away.
        QCOMPARE(Text(editor)->text(), QString::fromUtf8(text));
        int caretLine = -1;
        int caretColumn = -1;
        Text(editor)->getCursorPosition(&caretLine, &caretColumn);
        QCOMPARE(caretLine, line);
        QCOMPARE(caretColumn, column);
        QCOMPARE(Marked(editor, TKVFormSynEdit::ErrorMark), QList<int>{line});
        QCOMPARE(QApplication::focusWidget(), Text(editor));
    });
    QCOMPARE(RootOf(*m_window), before);
    QCOMPARE(Written(*before), document);
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), buildings);
}

void TestKVFormSynEdit::labelKeepsTheLastErrorUntilApplied()
{
    WithEditor([](TKVFormSynEdit &editor) {
        PasteOver(editor, "[]");
        Click(OkButton(editor));
        QCOMPARE(Message(editor)->text(), QStringLiteral("Hiba: '{' excepted but '[' found"));
        PasteOver(editor, "{\"modname\" : }");
        Click(OkButton(editor));
        QVERIFY(editor.isVisible());
        const QString second = Message(editor)->text();
        // The second error must not contain '[', which shows the label was overwritten with the
        // new error rather than still holding or appending the first one.
        QVERIFY2(second.startsWith(QStringLiteral("Hiba: ")) && !second.contains(QLatin1Char('[')), qPrintable(second));
        // Typing leaves the message where it is.
        Type(Text(editor), QStringLiteral(" "));
        QCOMPARE(Message(editor)->text(), second);

        // A valid text then applies and closes the editor despite the error still shown in the
        // label.
        PasteOver(editor, "{\"modname\" : \"Újra jó\"}");
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    QCOMPARE(GetStr(RootOf(*m_window), "modname", {}), std::string("Újra jó"));
}

void TestKVFormSynEdit::removedSectionComesBackEmpty()
{
    const int teleports = SectionNode(*m_window, TItemKind::TeleportsRoot)->childCount();
    QVERIFY(SectionNode(*m_window, TItemKind::BuildingsRoot)->childCount() > 0);
    // The edited text is made by parsing the current document and removing the buildings pair from
    // it.
    std::unique_ptr<TJSONObject> edited = ParsedObject(Written(*RootOf(*m_window)));
    const TJSONStreamClass *buildings = GetObj(edited.get(), "buildings", false);
    // The name's index is taken from Values before Values.Remove runs, because once the value has
    // been removed IndexOf could no longer find it.
    edited->Names.Delete(edited->Values.IndexOf(buildings));
    edited->Values.Remove(buildings);

    WithEditor([&](TKVFormSynEdit &editor) {
        PasteOver(editor, Written(*edited));
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    // A missing section is back as an empty object with an empty tree node, while the other
    // sections keep their items.
    QCOMPARE(SectionNode(*m_window, TItemKind::BuildingsRoot)->childCount(), 0);
    QCOMPARE(GetObj(RootOf(*m_window), "buildings", false)->Count(), 0);
    QCOMPARE(SectionNode(*m_window, TItemKind::TeleportsRoot)->childCount(), teleports);
}

void TestKVFormSynEdit::wrongTypedSectionReachesTheErrorDialog()
{
    // The tree and the map both meet the section; the apply tells of it once.
    DialogAnswerer answerer({QStringLiteral("OK")});
    WithEditor([&](TKVFormSynEdit &editor) {
        // The buildings section is given as an array instead of an object, which the text parser
        // accepts but the apply cannot use.
        PasteOver(editor, "{\"modname\" : \"Új\", \"buildings\" : [1]}");
        Click(OkButton(editor));
        QVERIFY(!answerer.Boxes().isEmpty());
        QCOMPARE(answerer.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
        QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Invalid type cast"));
        QVERIFY(editor.isVisible());
        // The label stays empty because the text itself parsed; the fault is reported by the error
        // dialog instead.
        QVERIFY(Message(editor)->text().isEmpty());
        // The new document is in place already.
        QCOMPARE(GetStr(RootOf(*m_window), "modname", {}), std::string("Új"));
        // The section cannot be opened: it has nothing to show.
        QCOMPARE(ItemTreeOf(*m_window)->FixedNode(TItemKind::BuildingsRoot)->childCount(), 0);
        QCOMPARE(ItemTreeOf(*m_window)->FixedNode(TItemKind::BuildingsRoot)->childIndicatorPolicy(),
                 QTreeWidgetItem::DontShowIndicatorWhenChildless);
        QCOMPARE(answerer.Boxes().size(), 1);
        // The error box took activation, so the editor is made active again before the next
        // paste's shortcuts are sent.
        editor.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &editor);

        PasteOver(editor, "{\"modname\" : \"Új\", \"buildings\" : {\"Ház\" : {}}}");
        Click(OkButton(editor));
        QVERIFY(!editor.isVisible());
    });
    QCOMPARE(Captions(SectionNode(*m_window, TItemKind::BuildingsRoot)), QStringList{QStringLiteral("Ház")});
    // The second, well-typed apply raises no further box.
    QCOMPARE(answerer.Boxes().size(), 1);
}

void TestKVFormSynEdit::closingAsksBeforeDroppingEdits_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // empty: no question
    QTest::addColumn<bool>("closes");
    // Three ways of closing times four cases gives twelve rows.
    for (const QString &way : {QStringLiteral("Mégse"), QStringLiteral("Escape"), QStringLiteral("close box")}) {
        QTest::addRow("%s, unchanged", qPrintable(way)) << way << false << QString() << true;
        QTest::addRow("%s, Igen", qPrintable(way)) << way << true << QStringLiteral("Igen") << true;
        // The default keeps the text: a hasty Enter loses nothing.
        QTest::addRow("%s, Enter", qPrintable(way)) << way << true << QStringLiteral("<Return>") << false;
        QTest::addRow("%s, Escape", qPrintable(way)) << way << true << QStringLiteral("<Escape>") << false;
    }
}

void TestKVFormSynEdit::closingAsksBeforeDroppingEdits()
{
    QFETCH(QString, way);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    const TJSONObject *before = RootOf(*m_window);
    const QByteArray document = Written(*before);
    WithEditor([&](TKVFormSynEdit &editor) {
        if (edited)
            PasteOver(editor, "{}");
        const QString text = Text(editor)->text();
        // Created after the paste, the answerer sees only the question that closing asks.
        DialogAnswerer answerer(answer.isEmpty() ? QStringList() : QStringList{answer});
        if (way == QStringLiteral("Mégse"))
            Click(CancelButton(editor));
        else if (way == QStringLiteral("Escape"))
            QTest::keyClick(Text(editor), Qt::Key_Escape);
        else
            editor.close();
        QCOMPARE(answerer.Boxes().size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            const DialogAnswerer::Seen &box = answerer.Boxes().first();
            QCOMPARE(box.Text, QStringLiteral("Elveted a Forrás ablakban tett változtatásokat?"));
            QCOMPARE(box.Buttons, (QStringList{QStringLiteral("Igen"), QStringLiteral("Nem")}));
            QCOMPARE(box.Default, QStringLiteral("Nem"));
        }
        QCOMPARE(editor.isVisible(), !closes);
        // Whichever answer was given, the text is unchanged; declining leaves the edits in place.
        QCOMPARE(Text(editor)->text(), text);
    });
    // No way of closing touches the document: the same root, with the same bytes.
    QCOMPARE(RootOf(*m_window), before);
    QCOMPARE(Written(*before), document);
}

void TestKVFormSynEdit::unreadableFileOpensAtItsError()
{
    // A doubled comma on the third line; the file is in the code page.
    const QByteArray broken =
        CrLfLines({"{", "\t\"modname\" : \"M\",", "\t,\"hats\" : [", "\t\t\"s\xE1pka\"", "\t]", "}"});
    WriteFile(TKVFormMain::DocumentFileName, broken);
    // Answers three boxes in order: the load error, the question whether to open the editor, and
    // after the save the notice of the kept old file.
    DialogAnswerer answerer({QStringLiteral("OK"), QStringLiteral("Igen"), QStringLiteral("OK")});
    // The editor opens from inside the load: the steps wait for it there.
    bool opened = false;
    QTimer whileOpen;
    // Not single-shot: the timer polls every 10 ms, because the editor opens only partway through
    // the load that Ctrl+R starts; the opened flag keeps the steps from running twice.
    connect(&whileOpen, &QTimer::timeout, this, [&] {
        TKVFormSynEdit *editor = SynEditFormOf(*m_window);
        if (opened || !editor || !editor->isVisible())
            return;
        opened = true;
        // The guard closes the editor when the lambda exits, also when a failed check returns
        // early, so the load can finish instead of hanging.
        const auto close = qScopeGuard([editor] { editor->done(QDialog::Rejected); });
        editor->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QCOMPARE(Text(*editor)->text(), QString::fromLatin1(broken));
        QCOMPARE(Marked(*editor, TKVFormSynEdit::ErrorMark), QList<int>{2});
        int line = 0;
        int index = 0;
        Text(*editor)->getCursorPosition(&line, &index);
        QCOMPARE(QPoint(index, line), QPoint(1, 2));
        QCOMPARE(Message(*editor)->text(), QStringLiteral("Hiba: '\"' excepted but ',' found"));
        // Delete removes the doubled comma to the right of the caret, making the text valid, so OK
        // applies it.
        QTest::keyClick(Text(*editor), Qt::Key_Delete);
        Click(OkButton(*editor));
    });
    whileOpen.start(10);
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(opened);
    QCOMPARE(SynEditFormOf(*m_window), nullptr);
    // Only the load error and the question have appeared before the save.
    QCOMPARE(answerer.Boxes().size(), 2);
    QCOMPARE(answerer.Boxes().at(0).Text,
             QStringLiteral("Hiba a JSON betöltése közben: '\"' excepted but ',' found (3. sor, 2. oszlop)"));
    QCOMPARE(answerer.Boxes().at(1).Text, QStringLiteral("Megnyitod a fájl szövegét a Forrás ablakban?"));

    // The text went in as one step that undoes to the empty document.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QString::fromStdString(GetStr(RootOf(*m_window), "modname", {})), QStringLiteral("M"));
    // The applied text is one undo step: Ctrl+Z returns to the empty document with no modname, and
    // Ctrl+Y brings the text back.
    QCOMPARE(DocumentOf(*m_window).UndoStack()->count(), 1);
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!RootOf(*m_window)->ByName("modname"));
    QTest::keyClick(m_window.get(), Qt::Key_Y, Qt::ControlModifier);

    // Saved over the file as usual, the old file kept and told of.
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    // The save adds the third box, the notice about the kept old file.
    QCOMPARE(answerer.Boxes().size(), 3);
    QCOMPARE(answerer.Boxes().at(2).Text,
             QStringLiteral("A régi fájl: ") + QDir::toNativeSeparators(QStringLiteral("data/stuff.json.bak")));
    // The backup holds the unreadable bytes unchanged, while the saved file starts with the
    // corrected lines.
    QCOMPARE(FileBytes(TKVFormMain::UnreadableBackupFileName), broken);
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    QVERIFY2(saved.startsWith(CrLfLines({"{", "\t\"modname\" : \"M\",", "\t\"hats\" : [", "\t\t\"s\xE1pka\""})),
             saved.constData());
}

void TestKVFormSynEdit::changeMarksFollowEdits()
{
    WithEditor([](TKVFormSynEdit &editor) {
        QsciScintilla *text = Text(editor);
        QVERIFY(Marked(editor, TKVFormSynEdit::ModifiedMark).isEmpty());
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_End);
        Type(text, QStringLiteral("x"));
        QCOMPARE(Marked(editor, TKVFormSynEdit::ModifiedMark), QList<int>{2});
        QVERIFY(Marked(editor, TKVFormSynEdit::SavedMark).isEmpty());

        // Undone, the line reads as it was opened: edited, and back.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Marked(editor, TKVFormSynEdit::ModifiedMark).isEmpty());
        QCOMPARE(Marked(editor, TKVFormSynEdit::SavedMark), QList<int>{2});

        // A new line is the only one that differs; the lines below it moved
        // but are as they were.
        const QString fifth = text->text(5);
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClick(text, Qt::Key_Return);
        Type(text, QStringLiteral("\"new\" : 1,"));
        QCOMPARE(Marked(editor, TKVFormSynEdit::ModifiedMark), QList<int>{5});
        QCOMPARE(text->text(6), fifth);
        QVERIFY(!HasMark(editor, 6, TKVFormSynEdit::ModifiedMark));
        QVERIFY(!HasMark(editor, 6, TKVFormSynEdit::SavedMark));
    });
}

void TestKVFormSynEdit::bookmarks()
{
    WithEditor([](TKVFormSynEdit &editor) {
        QsciScintilla *text = Text(editor);
        const QString opened = text->text();
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(text, Qt::Key_Down);
        // Ctrl+Shift+3 sets bookmark 3 on the caret's line; Marked reads it as marker number 3.
        QTest::keyClick(text, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Marked(editor, 3), QList<int>{4});

        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(CaretLine(editor) > 4);
        QTest::keyClick(text, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(CaretLine(editor), 4);

        // Set again on its own line, the bookmark goes; set elsewhere, it moves.
        QTest::keyClick(text, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Marked(editor, 3).isEmpty());
        QTest::keyClick(text, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Down);
        QTest::keyClick(text, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
        // Only one line carries bookmark 3 at any time, and setting bookmarks never alters the
        // text.
        QCOMPARE(Marked(editor, 3), QList<int>{5});
        QCOMPARE(text->text(), opened);
    });
}

// Text, paper and margins come from the palette: no run of text stands on
// white in a dark editor, and the gutter is as dark as the window.
void TestKVFormSynEdit::darkDesktopGetsADarkEditor()
{
    // Constructed before the editor opens, so the editor is built while it exists; it lives until
    // the function returns.
    const TDarkPalette dark;
    WithEditor([](TKVFormSynEdit &editor) {
        QsciScintilla *text = Text(editor);
        const QPalette &palette = text->palette();
        // Every style number below STYLE_DEFAULT must paint its background in the palette's Base
        // colour.
        for (int style = 0; style < QsciScintillaBase::STYLE_DEFAULT; ++style)
            QCOMPARE(text->lexer()->paper(style), palette.color(QPalette::Base));
        // The viewport is rendered to an image so that the colours can be checked pixel by pixel.
        const QImage shown = text->viewport()->grab().toImage();
        int gutter = 0;
        // The gutter's width is the sum of the widths of all the margins.
        for (int margin = 0; margin < text->margins(); ++margin)
            gutter += text->marginWidth(margin);
        // Only the first five lines of the view are checked.
        const int lines = 5 * text->textHeight(0);
        // Both rectangles keep 2 pixels away from the gutter's edge, and the text body also leaves
        // out the last 40 pixels at the right.
        const QRect margins(0, 0, gutter - 2, lines);
        const QRect body(gutter + 2, 0, shown.width() - gutter - 40, lines);
        QCOMPARE(BackgroundOf(shown, body), palette.color(QPalette::Base));
        // 4.5 is the WCAG minimum contrast ratio for normal text.
        QVERIFY(TextContrast(shown, body) >= 4.5);
        // The gutter must stay within a contrast ratio of 1.5 of the window colour; on failure the
        // gutter colour's name is printed.
        QVERIFY2(ContrastRatio(BackgroundOf(shown, margins), palette.color(QPalette::Window)) < 1.5,
                 qPrintable(BackgroundOf(shown, margins).name()));
        QVERIFY(TextContrast(shown, margins) >= 4.5);

        // The line of a reading error stands out, its text still legible.
        text->markerAdd(0, TKVFormSynEdit::ErrorMark);
        const QImage marked = text->viewport()->grab().toImage();
        const QRect errorLine(gutter + 2, 0, shown.width() - gutter - 40, text->textHeight(0));
        QVERIFY(BackgroundOf(marked, errorLine) != palette.color(QPalette::Base));
        QVERIFY(TextContrast(marked, errorLine) >= 4.5);
    });
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot of
// the test object in order.
QTEST_MAIN(TestKVFormSynEdit)
#include "tst_kvformsynedit.moc"
