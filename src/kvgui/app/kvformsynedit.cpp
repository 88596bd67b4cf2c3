// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvformsynedit.h"

#include "kvcore/app/linediff.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/document/writabletext.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"
#include "kvgui/common/messagedlgcustom.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qsciscintilla.h>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr QSize InitialSize(640, 384);
constexpr QSize MinimumSize(400, 150);
// Both the bottom panel's height and the height of its two buttons.
constexpr int PanelHeight = 29;
constexpr int ButtonWidth = 100;
// A vertical guide line is drawn at this column in the palette's button colour.
constexpr int RightEdgeColumn = 80;
// With this minimum, a 5-line text still gets a number margin as wide as "999".
constexpr int MinimumLineNumberDigits = 2;

// The gutter, left to right.
enum Margin { BookmarkMargin, LineNumberMargin, ChangeMargin, SeparatorMargin, FoldMargin, MarginCount };
constexpr int BookmarkMarginWidth = 16;
constexpr QSize BookmarkPictureSize(11, 13);
constexpr int ChangeMarginWidth = 4;
constexpr int SeparatorWidth = 1;

// Invisible, on every line an edit has touched: of the lines that read as at
// opening, only these count as edited and reverted.
constexpr int TouchedMark = 12;

// A marker's bit in the editor's marker masks: MarkBit(12) is 4096, and MarkBit(BookmarkCount) - 1
// is 0x3FF, the bits of bookmarks 0 to 9.
constexpr unsigned MarkBit(int marker)
{
    return 1u << marker;
}

// The colours of the JSON text: strings (keys too) green, numbers red,
// symbols bold; everything else in the palette's text colour, on its base,
// so that a dark desktop gets a dark editor. The lexer's JSON has no
// hexadecimal numbers and takes the document's colours for errors: those are
// numbers here, red like the others, and so is what really is an error.
struct TextStyle
{
    // The lexer's style number; the colour replaces the palette's only when given, and the bold
    // flag is set on every listed style.
    int Style;
    std::optional<QRgb> Color; // none: the palette's text colour
    bool Bold;
};
constexpr std::optional<QRgb> Plain = std::nullopt;
constexpr QRgb StringGreen = 0x00AA00;
constexpr QRgb NumberRed = 0xFF0000;
constexpr TextStyle TextStyles[] = {
    {QsciLexerJSON::String, StringGreen, false},   {QsciLexerJSON::UnclosedString, StringGreen, false},
    {QsciLexerJSON::Property, StringGreen, false}, {QsciLexerJSON::EscapeSequence, StringGreen, false},
    {QsciLexerJSON::IRI, StringGreen, false},      {QsciLexerJSON::IRICompact, StringGreen, false},
    {QsciLexerJSON::Number, NumberRed, false},     {QsciLexerJSON::Error, NumberRed, false},
    {QsciLexerJSON::Operator, Plain, true},
};

// 13 pixels high; the editor takes sizes in points only.
QFont EditorFont(int dotsPerInch)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The point size that gives 13 pixels at this resolution: 9.75 points at 96 dots per inch, 6.5
    // at 144.
    font.setPointSizeF(13.0 * 72.0 / dotsPerInch);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The bookmark's number, white on a dark blue tab.
QPixmap BookmarkPicture(int number)
{
    // Transparent, so the corners outside the rounded tab show the margin beneath.
    QPixmap picture(BookmarkPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::darkBlue));
    painter.drawRoundedRect(picture.rect(), 2, 2);
    QFont digit = painter.font();
    digit.setBold(true);
    // Ten pixels high, inside the 13-pixel tab; the numbers 0 to 9 are single digits, drawn
    // centred.
    digit.setPixelSize(BookmarkPictureSize.height() - 3);
    painter.setFont(digit);
    painter.setPen(QColor(Qt::white));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    return picture;
}

// The editor's text and its setting, NUL characters included: the editor's
// own text() and setText() stop at the first of them, and the writer writes
// a NUL in a string as it is.
QByteArray EditorBytes(const QsciScintilla &editor)
{
    // SCI_GETTEXT writes a terminating NUL inside the length it is given, so the buffer is one
    // byte longer and that byte is chopped; "ab" gives a 3-byte buffer and 2 bytes back.
    const auto length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray bytes(length + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(bytes.size()),
                         static_cast<void *>(bytes.data()));
    bytes.chop(1);
    return bytes;
}

void SetEditorBytes(QsciScintilla &editor, const QByteArray &bytes)
{
    // The byte count goes with the text, so NULs inside it are kept; clearing and appending are
    // edits, and ShowText wipes their undo steps and marks afterwards.
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<std::uintptr_t>(bytes.size()),
                         bytes.constData());
}

QStringList Lines(const QString &text)
{
    // Any of CR LF, CR or LF ends a line, so a text that differs only in line ends compares equal
    // line by line; "a\r\nb\n" gives "a", "b" and "".
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

} // namespace

// Only a title and a close box, with no minimise or maximise buttons.
TKVFormSynEdit::TKVFormSynEdit(QWidget *parent, TKVDocument &document)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_document(document)
{
    setObjectName(QStringLiteral("KVFormSynEdit"));
    setWindowTitle(QStringLiteral("Forrás szerkesztése"));
    setWindowIcon(KVIcons::Menu(2));
    setMinimumSize(MinimumSize);
    resize(InitialSize);

    // The editor must exist before the layout below adds it.
    CreateEditor();

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(PanelHeight);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // A long message must not widen the window.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BitBtn2 = new QPushButton(QStringLiteral("&OK"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Mégse"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(Label1, 1);
    for (QPushButton *button : {BitBtn2, BitBtn1}) {
        button->setFixedSize(ButtonWidth, PanelHeight);
        buttons->addWidget(button);
    }
    ConnectAction(BitBtn2, &QPushButton::clicked, this, &TKVFormSynEdit::BitBtn2Click);
    // Cancel goes through the overridden reject, which asks before dropping changes.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The editor takes all the height the fixed panel leaves.
    layout->addWidget(SynEdit1, 1);
    layout->addWidget(panel);
}

void TKVFormSynEdit::CreateEditor()
{
    SynEdit1 = new QsciScintilla(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    // UTF-8 storage is what lets ShowReadFailure use the reader's byte offsets as editor
    // positions.
    SynEdit1->setUtf8(true);
    // New lines typed get CR LF; Lines treats them like the opened text's own line ends.
    SynEdit1->setEolMode(QsciScintilla::EolWindows);
    SynEdit1->setIndentationsUseTabs(true);
    SynEdit1->setTabWidth(TabWidth);
    SynEdit1->setAutoIndent(true);
    SynEdit1->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    SynEdit1->setEdgeMode(QsciScintilla::EdgeLine);
    SynEdit1->setEdgeColumn(RightEdgeColumn);
    SynEdit1->setEdgeColor(palette().color(QPalette::Button));
    // Scroll bars only when the text needs them.
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, true);
    // Lets eventFilter take Escape before the editor does.
    SynEdit1->installEventFilter(this);

    const QFont font = EditorFont(logicalDpiY());
    auto *lexer = new QsciLexerJSON(SynEdit1);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    // These set the colour and paper of every style first; the loop below overrides only the
    // listed ones.
    lexer->setColor(palette().color(QPalette::Text));
    lexer->setPaper(palette().color(QPalette::Base));
    for (const TextStyle &style : TextStyles) {
        if (style.Color)
            lexer->setColor(QColor(*style.Color), style.Style);
        QFont styleFont = font;
        styleFont.setBold(style.Bold);
        lexer->setFont(styleFont, style.Style);
    }
    SynEdit1->setLexer(lexer);
    SynEdit1->setMarginsFont(font);
    SynEdit1->setMarginsBackgroundColor(palette().color(QPalette::Window));
    SynEdit1->setMarginsForegroundColor(palette().color(QPalette::WindowText));
    SynEdit1->setFoldMarginColors(palette().color(QPalette::Window), palette().color(QPalette::Window));
    SynEdit1->setCaretForegroundColor(palette().color(QPalette::Text));

    SynEdit1->setMargins(MarginCount);
    SynEdit1->setMarginType(BookmarkMargin, QsciScintilla::SymbolMargin);
    SynEdit1->setMarginWidth(BookmarkMargin, BookmarkMarginWidth);
    // Only bookmarks 0 to 9 show here; the touched and error markers appear in no margin.
    SynEdit1->setMarginMarkerMask(BookmarkMargin, static_cast<int>(MarkBit(BookmarkCount) - 1));
    SynEdit1->setMarginType(LineNumberMargin, QsciScintilla::NumberMargin);
    SynEdit1->setMarginMarkerMask(LineNumberMargin, 0);
    SynEdit1->setMarginType(ChangeMargin, QsciScintilla::SymbolMargin);
    SynEdit1->setMarginWidth(ChangeMargin, ChangeMarginWidth);
    // Only the yellow and green change marks show in this thin strip.
    SynEdit1->setMarginMarkerMask(ChangeMargin, static_cast<int>(MarkBit(ModifiedMark) | MarkBit(SavedMark)));
    SynEdit1->setMarginType(SeparatorMargin, QsciScintilla::SymbolMarginColor);
    SynEdit1->setMarginWidth(SeparatorMargin, SeparatorWidth);
    SynEdit1->setMarginMarkerMask(SeparatorMargin, 0);
    SynEdit1->setMarginBackgroundColor(SeparatorMargin, palette().color(QPalette::Mid));
    SynEdit1->setFolding(QsciScintilla::BoxedTreeFoldStyle, FoldMargin);

    // Each bookmark marker is drawn as a tab carrying its own number.
    for (int number = 0; number < BookmarkCount; ++number)
        SynEdit1->markerDefine(BookmarkPicture(number), number);
    SynEdit1->markerDefine(QsciScintilla::FullRectangle, ModifiedMark);
    SynEdit1->setMarkerBackgroundColor(QColor(Qt::yellow), ModifiedMark);
    SynEdit1->markerDefine(QsciScintilla::FullRectangle, SavedMark);
    SynEdit1->setMarkerBackgroundColor(QColor(Qt::green), SavedMark);
    SynEdit1->markerDefine(QsciScintilla::Invisible, TouchedMark);
    // A background marker tints the whole line of text rather than drawing in a margin.
    SynEdit1->markerDefine(QsciScintilla::Background, ErrorMark);
    // Red over the palette's own paper: light on a light desktop, dark on a
    // dark one, where the text is light.
    const QColor paper = palette().color(QPalette::Base);
    // The paper is pulled three quarters of the way towards red: white paper gives (1, 0.75,
    // 0.75), black paper (0.25, 0, 0).
    SynEdit1->setMarkerBackgroundColor(
        QColor::fromRgbF(paper.redF() * 0.75f + 0.25f, paper.greenF() * 0.75f, paper.blueF() * 0.75f), ErrorMark);
    CreateBookmarkKeys();

    connect(SynEdit1, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int, int linesAdded, int, int, int, int, int) {
                // Of the notification's arguments, only the start position, the kind of change and
                // the count of added lines are used.
                EditorModified(position, type, linesAdded);
            });
    connect(SynEdit1, &QsciScintilla::linesChanged, this, &TKVFormSynEdit::UpdateLineNumberWidth);
    // Sized once here for the opening text; the connection above keeps it sized as lines come and
    // go.
    UpdateLineNumberWidth();
}

bool TKVFormSynEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is the window's cancel key; the editor would keep it for itself.
    if (watched == SynEdit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Escape; with any modifier the key reaches the editor. Returning true keeps
        // it from the editor.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKVFormSynEdit::CreateBookmarkKeys()
{
    // Ctrl+Shift+digit sets or clears that bookmark on the caret's line,
    // Ctrl+digit goes to it.
    for (int number = 0; number < BookmarkCount; ++number) {
        // The digit keys are consecutive, so Key_0 + 3 is Key_3.
        const auto digit = static_cast<Qt::Key>(Qt::Key_0 + number);
        auto *toggle = new QAction(SynEdit1);
        toggle->setShortcut(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, digit));
        connect(toggle, &QAction::triggered, this, [this, number] { ToggleBookmark(number); });
        auto *go = new QAction(SynEdit1);
        go->setShortcut(QKeyCombination(Qt::ControlModifier, digit));
        connect(go, &QAction::triggered, this, [this, number] { GotoBookmark(number); });
        for (QAction *action : {toggle, go}) {
            // The keys work only while the focus is in the editor.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            SynEdit1->addAction(action);
        }
    }
}

void TKVFormSynEdit::ToggleBookmark(int number)
{
    int line = 0;
    int index = 0;
    SynEdit1->getCursorPosition(&line, &index);
    const bool here = SynEdit1->markersAtLine(line) & MarkBit(number);
    SynEdit1->markerDeleteAll(number);
    if (!here)
        SynEdit1->markerAdd(line, number);
}

void TKVFormSynEdit::GotoBookmark(int number)
{
    const int line = SynEdit1->markerFindNext(0, MarkBit(number));
    if (line >= 0)
        SynEdit1->setCursorPosition(line, 0);
}

void TKVFormSynEdit::EditorModified(int position, int type, int linesAdded)
{
    // Only inserted or deleted text counts; other notifications, such as marker changes, return
    // here.
    if (!(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    const auto first = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
    for (int line = first; line <= first + std::max(linesAdded, 0); ++line) {
        // A line already touched gets no second copy of the marker.
        if (!(SynEdit1->markersAtLine(line) & MarkBit(TouchedMark)))
            SynEdit1->markerAdd(line, TouchedMark);
    }
    UpdateChangeMarks();
}

void TKVFormSynEdit::UpdateChangeMarks()
{
    // One flag per line of the current text, from comparing it with the lines as opened.
    const std::vector<bool> kept = KeptLines(m_openedLines, Lines(QString::fromUtf8(EditorBytes(*SynEdit1))));
    // All change marks go first, so a line that reads as it did at opening loses its yellow.
    SynEdit1->markerDeleteAll(ModifiedMark);
    SynEdit1->markerDeleteAll(SavedMark);
    for (int line = 0; line < static_cast<int>(kept.size()); ++line) {
        if (!kept[static_cast<size_t>(line)])
            SynEdit1->markerAdd(line, ModifiedMark);
        else if (SynEdit1->markersAtLine(line) & MarkBit(TouchedMark))
            SynEdit1->markerAdd(line, SavedMark);
    }
}

void TKVFormSynEdit::UpdateLineNumberWidth()
{
    // 120 lines give 3 digits, so the margin is as wide as "9999".
    const auto digits = std::max<qsizetype>(MinimumLineNumberDigits, QString::number(SynEdit1->lines()).size());
    // One digit more than the numbers need keeps them off the bookmarks.
    SynEdit1->setMarginWidth(LineNumberMargin, QString(digits + 1, QLatin1Char('9')));
}

void TKVFormSynEdit::ShowDocument(const TJSONObject &document)
{
    // The writer's string becomes the editor's bytes unchanged.
    ShowText(QByteArray::fromStdString(WriteJSON(document)));
}

void TKVFormSynEdit::ShowFileText(const QByteArray &text)
{
    ShowText(text);
    try {
        // Read only to place the caret and mark the line where the reader stops; the document read
        // is dropped.
        ReadDocument();
    } catch (const EJSONException &error) {
        Label1->setText(QStringLiteral("Hiba: ") + QString::fromUtf8(error.what()));
    }
}

void TKVFormSynEdit::reject()
{
    // Lines are compared, so an edit undone back to the opened text, or one that changed only line
    // ends, closes without a question; any answer but Yes keeps the window open.
    if (Lines(QString::fromUtf8(EditorBytes(*SynEdit1))) != m_openedLines
        && MessageDlgCustom(windowTitle(), QStringLiteral("Elveted a Forrás ablakban tett változtatásokat?"),
                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                            {QStringLiteral("Igen"), QStringLiteral("Nem")}, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void TKVFormSynEdit::ShowText(const QByteArray &text)
{
    // Set before the text goes in: the edits that SetEditorBytes makes already compare against the
    // new text.
    m_openedLines = Lines(QString::fromUtf8(text));
    SetEditorBytes(*SynEdit1, text);
    // Opening is no edit: nothing to undo, nothing marked.
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    SynEdit1->setModified(false);
    SynEdit1->markerDeleteAll(TouchedMark);
    UpdateChangeMarks();
}

std::unique_ptr<TJSONObject> TKVFormSynEdit::ReadDocument()
{
    // Only the latest failure stays marked; a successful read leaves no mark.
    SynEdit1->markerDeleteAll(ErrorMark);
    const QByteArray bytes = EditorBytes(*SynEdit1);
    auto document = std::make_unique<TJSONObject>(nullptr);
    // The view spans every byte, NULs included.
    const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
    TJSONReadStream stream(text);
    try {
        ReadJSONValue(*document, stream);
        // The reader stops at the object's closing brace. In a file the rest
        // is ignored; here it is the user's text, e.g. all that follows a
        // stray '}', and applying would drop it unseen.
        if (const std::optional<std::size_t> after = TextAfterValue(stream)) {
            EJSONException trailing(JSONMessages::TextAfterEnd(LineAt(text, *after)));
            // With the offset set, the handler below puts the caret where the extra text starts.
            trailing.Offset = *after;
            throw trailing;
        }
    } catch (const EJSONException &error) {
        // A failure without an offset moves nothing, but it is thrown on just the same.
        if (error.Offset)
            ShowReadFailure(*error.Offset);
        // Thrown on so that the caller shows the message.
        throw;
    }
    return document;
}

void TKVFormSynEdit::ShowReadFailure(std::size_t offset)
{
    // The text is held as UTF-8, so the reader's byte offset is the editor's
    // position.
    int line = 0;
    int index = 0;
    // The byte offset, narrowed to an int, becomes a line and a column.
    SynEdit1->lineIndexFromPosition(static_cast<int>(offset), &line, &index);
    SynEdit1->setCursorPosition(line, index);
    SynEdit1->markerAdd(line, ErrorMark);
    // The focus goes to the editor, so the user can type at the failing spot at once.
    SynEdit1->setFocus();
}

void TKVFormSynEdit::BitBtn2Click()
{
    std::unique_ptr<TJSONObject> document;
    try {
        // A text that does not read leaves the window open, with the message in the panel and a
        // beep.
        document = ReadDocument();
    } catch (const EJSONException &failure) {
        Label1->setText(QStringLiteral("Hiba: ") + QString::fromUtf8(failure.what()));
        QApplication::beep();
        return;
    }
    try {
        // The document itself may refuse the new root; that too keeps the window open, and it
        // closes only when both steps succeed.
        m_document.ReplaceRoot(std::move(document));
    } catch (const ETextNotWritable &refusal) {
        Label1->setText(QStringLiteral("Hiba: ") + QString::fromUtf8(refusal.what()));
        QApplication::beep();
        return;
    }
    accept();
}
