// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QsciScintilla;
class TJSONObject;
class TKVDocument;

// The source editor: the whole document as JSON text, applied with OK as one
// step of the document's history.
class TKVFormSynEdit : public QDialog
{
    Q_OBJECT

public:
    // Markers: bookmarks 0 to 9 carry their own number; the change marks
    // colour the lines that differ from the text as it was opened, and the
    // lines that were edited but read as they did then.
    static constexpr int BookmarkCount = 10;
    static constexpr int ModifiedMark = 10;
    static constexpr int SavedMark = 11;
    // The line where the last failed read stopped.
    static constexpr int ErrorMark = 13;
    static constexpr int TabWidth = 4;

    TKVFormSynEdit(QWidget *parent, TKVDocument &document);

    // Shows the document in the writer's layout.
    void ShowDocument(const TJSONObject &document);
    // Shows a file's own UTF-8 text, with the caret where it does not read.
    void ShowFileText(const QByteArray &text);
    // The document the text holds. When the text is not one JSON object, puts
    // the caret where the reader stopped, marks that line and throws the
    // reader's error.
    std::unique_ptr<TJSONObject> ReadDocument();

    // Mégse, Escape and the close box: text the user changed is dropped only
    // when the user says so.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateEditor();
    void ShowText(const QByteArray &text);
    void CreateBookmarkKeys();
    void ToggleBookmark(int number);
    void GotoBookmark(int number);
    void EditorModified(int position, int type, int linesAdded);
    void UpdateChangeMarks();
    void UpdateLineNumberWidth();
    void ShowReadFailure(std::size_t offset);
    void BitBtn2Click();

    TKVDocument &m_document;
    QsciScintilla *SynEdit1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // Cancel
    QPushButton *BitBtn2 = nullptr; // OK
    // The text as it was opened, line by line, for the change marks.
    QStringList m_openedLines;
};
