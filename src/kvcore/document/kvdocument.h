// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/filestamp.h"
#include "kvcore/document/itemfields.h"
#include "kvcore/document/itemkinds.h"
#include "kvcore/document/leadingvalues.h"
#include "kvcore/document/sections.h"
#include "kvcore/io/backupbeforesave.h"
#include "kvcore/json/jsonvalues.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class QUndoStack;
class TItemBatch;
struct TPanelRow;

// What the user has selected: a node of the item tree (a fixed node has no
// item) and, for items with a list of positions or two ends, which one.
struct TSelection
{
    std::optional<TItemKind> Kind; // nothing selected when empty
    TJSONStreamClass *Item = nullptr;
    TJSONString *Key = nullptr; // members of "buildings" and "vehicle"
    int Position = 0;

    bool operator==(const TSelection &) const = default;
};

// The whole selection: the current node and the items selected beside it.
struct TGroupSelection
{
    TSelection Current;
    std::vector<TJSONStreamClass *> Also;

    bool operator==(const TGroupSelection &) const = default;
};

// Why a file did not read: the reader's message and, for text that did not
// read, where the reader stopped.
struct TLoadFailure
{
    std::string Message;
    std::optional<TTextPlace> Place;
};

// A value for a field, as the field's editor holds it: text (also a list of
// words), a number, a check box's state or a colour.
using TFieldValue = std::variant<std::string, double, bool, std::uint32_t>;

// The game document: the data file's values, the selection and the history
// of edits. Every edit goes through here as an undoable step and is
// announced by signal; the windows that show the document only listen.
class TKVDocument : public QObject
{
    Q_OBJECT

public:
    static inline const QString FileName = QStringLiteral("data/stuff.json");
    // Where a file that a save would not write back whole (unreadable, or with
    // text after its end) goes before the first save replaces it.
    static inline const QString UnreadableBackupFileName = QStringLiteral("data/stuff.json.bak");

    explicit TKVDocument(QObject *parent = nullptr);
    ~TKVDocument() override;

    TJSONObject *Root() const { return m_root.get(); }
    QUndoStack *UndoStack() const { return m_undoStack; }
    bool IsModified() const;

    // Reads the file in the ANSI code page and starts a new history; the
    // values gain what every save of them holds (see MakeMissingParts). On a
    // failure the document is empty and the reader's message comes back; a
    // file that exists but does not read is kept as a backup at the next save.
    // Anything else than a regular file reads as a missing one.
    std::optional<TLoadFailure> Load(const QString &fileName = FileName);
    // True while the document is still the empty one that a failed read of
    // the file left, and the file is there: a save would replace the user's
    // data with nothing.
    bool WouldOverwriteUnread(const QString &fileName = FileName) const;
    // The last file read held text after its root object, or \u escapes: it
    // reads, as the game reads it, but a save would drop that text, so the
    // file is kept as the backup at the next save.
    bool HasTextAfterEnd() const { return m_readNotes.TextAfterEndAt.has_value(); }
    bool HasDroppedEscapes() const { return m_readNotes.DroppedEscapeAt.has_value(); }
    // Writes the file in the ANSI code page, atomically; afterwards the
    // document counts as saved. True when the file as it was went to the
    // backup first.
    bool Save(const QString &fileName = FileName);
    // True when the file is there but no longer what the document last read
    // or wrote: another program changed it.
    bool ChangedOnDisk(const QString &fileName = FileName) const;
    // The values stand over another version of the file than the one there
    // now (restored from before another program changed it): the file counts
    // as changed on disk until the next load or save.
    void ForgetDiskStamp() { m_diskStamp = {}; }
    // The bytes last read from the file or written to it: what the unsaved
    // changes start from.
    const QByteArray &BaseBytes() const { return m_baseBytes; }
    // Those bytes as text, decoded from the ANSI code page as a read decodes
    // them: what the source editor shows of a file that did not read.
    QByteArray BaseText() const;

    const TSelection &Selection() const { return m_selection; }
    void Select(const TSelection &selection);
    // Moves the selection to an item and position as found on the map.
    void SetPosition(int index);
    // The selection as fields resolve it.
    TFieldContext Context() const;
    // The selection of an item of a section (or a vehicle's part) by its value.
    std::optional<TSelection> SelectionOf(TJSONStreamClass *item) const;
    // The selected position, for kinds with a list of positions or two ends.
    std::optional<int> SelectedPosition() const;

    // One edit of a panel field. Typing merges consecutive edits of the same
    // field into one step. With several items selected, a field of the items
    // themselves goes into each of them, as one step.
    void EditField(const TPanelRow &row, const TFieldValue &value, bool typing = true);
    // The number field of the selected item's kind behind a panel tag, held in
    // the range its editor has, as if typed; nothing when the kind has none.
    // item: another selected item, at the selected position, instead of the
    // current one; nothing when it lacks that position.
    void EditNumber(int tag, double value, TJSONStreamClass *item = nullptr);

    // Appends a position at the world point (a vehicle part's at its vehicle's
    // origin) and selects it.
    void AddPosition(double x, double z);
    // Removes the selected position, unless it is the only one.
    void RemovePosition();
    // Adds an item of the kind that the selected node adds, and selects it.
    void AddItem(double x, double z);
    // Removes the selected item; its neighbour (or its section) is selected.
    void RemoveItem();

    // The selected items: the current one and those selected beside it, all
    // of one kind, in document order; none when no item of a section is.
    std::vector<TItemEntry> SelectedItems() const;
    // The items selected beside the current one.
    const std::vector<TJSONStreamClass *> &AlsoSelected() const { return m_alsoSelected; }
    // Selects several items of the current one's kind at once.
    void SelectItems(const TSelection &current, const std::vector<TJSONStreamClass *> &items);
    // Puts copies of the selected items right after them, moved on the map so
    // that they can be told apart, and selects the copies.
    void DuplicateItems();
    // Puts copies of the batch's items into their section, after the selected
    // items when they are of that section, else at its end, and selects them.
    // A key that is taken becomes the first free KEY_2, KEY_3, … Copies that
    // would lie exactly on their originals are moved as duplicates are.
    void PasteItems(const TItemBatch &batch);
    // Removes the selected items as one step; the item after them (or their
    // section) is selected.
    void RemoveItems(const QString &step);
    // Exchanges two items of one container; false, and nothing changed, when
    // they are not in the same container.
    bool SwapItems(TJSONStreamClass *first, TJSONStreamClass *second);
    // Replaces every value, as one step; the new values gain what a read
    // would give them. step: its name in the history, when not the source
    // editor's.
    void ReplaceRoot(std::unique_ptr<TJSONObject> root, const QString &step = {});
    // PasteItems, ReplaceRoot and EditField throw ETextNotWritable, and
    // change nothing, for text that the data file cannot hold.

    // Throws the failure a view's reaction met during the last change, if any.
    void RethrowViewFailure();

    // Groups the edits until EndStep into one step of the history; typing:
    // edits of fields typed into, which merge with the next keystroke's.
    void BeginStep(const QString &text, bool typing = false);
    void EndStep();
    // True while a step, or the undo or redo of one, is being made: its
    // edits are announced one by one, StepEnded when it is whole.
    bool InStep() const { return m_step != nullptr || m_replaying; }

Q_SIGNALS:
    // A file was read (or failed to read): comes before Replaced.
    void Loaded();
    // Every value may have changed: views rebuild.
    void Replaced();
    // A field of an item (or of the root, with item nullptr) changed value.
    void FieldChanged(TJSONStreamClass *item, const TFieldRef &field);
    void ItemInserted(TJSONStreamClass *item);
    // The item is out of the document but still alive.
    void ItemRemoved(TJSONStreamClass *item);
    void ItemsSwapped(TJSONStreamClass *first, TJSONStreamClass *second);
    // Within a step it comes once, after StepEnded.
    void SelectionChanged();
    // A step (begun by BeginStep, or undone or redone) is whole: a view
    // that shows many items may take in its edits at once here instead of
    // one by one (see InStep).
    void StepEnded();
    // A step of many items is so far: done of total, at every few hundred
    // and once more at the end, where done is total.
    void Progress(const QString &step, int done, int total);

public:
    // The one way a view reacts to a signal above: reaction, a member function
    // of the view or a callable, takes the signal's first values or none, as
    // a slot does. A failure in it must not unwind through Qt's signal
    // delivery: it is kept, and thrown again by the edit, load, selection or
    // history step once every view has had the change.
    template<class... Values, class View, class Reaction>
    QMetaObject::Connection ConnectView(void (TKVDocument::*signal)(Values...), View *view, Reaction reaction)
    {
        return connect(this, signal, view, [this, view, reaction](Values... values) {
            Follow([&] {
                if constexpr (std::is_member_function_pointer_v<Reaction>)
                    CallWithLeading(std::bind_front(reaction, view), values...);
                else
                    CallWithLeading(reaction, values...);
            });
        });
    }
    // Reacts after any change of the values (not of the selection), for views
    // that only need to know that they changed: at once, or, for the edits
    // of a step, once when it is whole.
    template<class View, class Reaction>
    void ConnectChanges(View *view, Reaction reaction)
    {
        const auto react = [view, reaction] {
            if constexpr (std::is_member_function_pointer_v<Reaction>)
                std::invoke(reaction, view);
            else
                reaction();
        };
        auto waiting = std::make_shared<bool>(false);
        const auto changed = [this, react, waiting] {
            if (InStep())
                *waiting = true;
            else
                react();
        };
        ConnectView(&TKVDocument::Replaced, view, changed);
        ConnectView(&TKVDocument::FieldChanged, view, changed);
        ConnectView(&TKVDocument::ItemInserted, view, changed);
        ConnectView(&TKVDocument::ItemRemoved, view, changed);
        ConnectView(&TKVDocument::ItemsSwapped, view, changed);
        ConnectView(&TKVDocument::StepEnded, view, [react, waiting] {
            if (std::exchange(*waiting, false))
                react();
        });
    }

private:
    friend class TDocumentCommand;
    friend class TReplaceRootCommand;
    friend class TStepCommand;

    // Applies the step once and records it.
    void Commit(class TDocumentCommand *command);
    void Follow(const std::function<void()> &reaction);
    // Throws a view's failure, unless a whole step is still being made.
    void ThrowViewFailure();
    // Makes the edits as one step; a view's failure meanwhile is thrown once
    // every edit is made and the step recorded, so that none is lost.
    void WholeStep(const QString &text, bool typing, const std::function<void()> &edits);
    // Puts the selection where a step leaves it before the step changes the
    // values: a view that hears of the change finds the selection in place,
    // and the selection is announced after the change.
    void Change(const TSelection &selection, const std::function<void()> &change);
    // Undoes or redoes a step's edits as one step, leaving its selection.
    void ReplayStep(const std::function<void()> &edits, const TGroupSelection &leaves);
    TGroupSelection GroupSelection() const { return {m_selection, m_alsoSelected}; }
    // Announces a new selection, or, within a step, keeps it for its end.
    void AnnounceSelection();
    void AnnounceStepEnd();
    void ForgetSelectionOf(const std::vector<TJSONStreamClass *> &items);
    void KeepPositionBelow(int count);
    void MakeMissingParts(TJSONObject &root);
    std::unique_ptr<TJSONObject> ExchangeRoot(std::unique_ptr<TJSONObject> root);
    bool HasPosition(const TSelection &item) const;
    void AppendPositionStep(double x, double z);
    void EditFieldOf(const TSelection &target, const TPanelRow &row, const TFieldValue &value, bool typing);
    TSelection SelectionAfterRemoving(const std::vector<TItemEntry> &removed) const;
    void InsertItems(const TItemBatch &batch, const QString &step, double shift);
    int InsertionIndex(TItemKind section) const;

    std::unique_ptr<TJSONObject> m_root;
    TSelection m_selection;
    // Items selected beside the current one; any single selection clears it.
    std::vector<TJSONStreamClass *> m_alsoSelected;
    QUndoStack *m_undoStack;
    class TStepCommand *m_step = nullptr;
    bool m_replaying = false;
    bool m_selectionPending = false;
    TBackupBeforeSave m_backup{UnreadableBackupFileName};
    TJSONReadNotes m_readNotes;
    bool m_unread = false;
    std::exception_ptr m_viewFailure;
    bool m_inWholeStep = false;
    TFileStamp m_diskStamp;
    QByteArray m_baseBytes;
};
