// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/kvdocument.h"

#include "kvcore/document/documentcommands.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/document/itemedits.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/document/sections.h"
#include "kvcore/document/writabletext.h"
#include "kvcore/io/filefailure.h"
#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonclone.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/map/itemmappoint.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QUndoStack>

#include <algorithm>
#include <unordered_set>

namespace {

// What the history calls each kind of step.
const QString AddItemStep = QStringLiteral("Elem hozzáadása");
const QString RemoveItemStep = QStringLiteral("Elem törlése");
const QString AddPositionStep = QStringLiteral("Pozíció hozzáadása");
const QString RemovePositionStep = QStringLiteral("Pozíció törlése");
const QString SwapStep = QStringLiteral("Elemek cseréje");
const QString ReplaceStep = QStringLiteral("Forrás alkalmazása");
const QString DuplicateStep = QStringLiteral("Elem megkettőzése");
const QString PasteStep = QStringLiteral("Beillesztés");
// A step of so many items tells how far it is, every so many items.
constexpr int ProgressFromItems = 2'000;
constexpr int ProgressEveryItems = 250;

// How far a duplicate lies from its original in world x and z: far enough
// to be seen and clicked on its own.
constexpr double DuplicateOffset = 16;

// The step's name is built from the row's caption, which is taken as UTF-8.
QString FieldStep(const TPanelRow &row)
{
    return QStringLiteral("%1 módosítása").arg(QString::fromUtf8(row.Caption));
}

// The variant must hold the type that belongs to the row's editor, or std::get throws
// bad_variant_access; editors not listed here write nothing.
void WriteField(const TPanelRow &row, const TFieldContext &context, const TFieldValue &value)
{
    switch (row.Editor) {
    case TRowEditor::Text:
        WriteText(row.Field, context, std::get<std::string>(value));
        break;
    case TRowEditor::Words:
        WriteWords(row.Field, context, std::get<std::string>(value));
        break;
    case TRowEditor::Number:
    case TRowEditor::Angle:
    case TRowEditor::Integer:
        WriteNumber(row.Field, context, std::get<double>(value));
        break;
    case TRowEditor::CheckBox:
        WriteBool(row.Field, context, std::get<bool>(value));
        break;
    case TRowEditor::Color:
        WriteColor(row.Field, context, std::get<std::uint32_t>(value));
        break;
    default:
        break;
    }
}

// The items, in document order, as runs of neighbours in their container.
std::vector<std::vector<TJSONStreamClass *>> NeighbourRuns(const std::vector<TItemEntry> &items)
{
    // Requires a non-empty list whose items all share the first one's container. For example, a
    // container A B C D E with B, C and E chosen gives the runs [B, C] and [E].
    std::unordered_set<const TJSONStreamClass *> chosen;
    for (const TItemEntry &item : items)
        chosen.insert(item.Value);
    const TJSONStreamClass *container = items.front().Value->Parent;
    const auto *keyed = JSONAs<TJSONObject>(container);
    const TJSONList<TJSONStreamClass> &values = keyed ? keyed->Values : JSONAs<TJSONArray>(container)->Items;
    std::vector<std::vector<TJSONStreamClass *>> runs;
    bool inRun = false;
    for (int i = 0; i < values.Count(); ++i) {
        TJSONStreamClass *value = values.At(i);
        const bool taken = chosen.contains(value);
        if (taken && !inRun)
            runs.emplace_back();
        if (taken)
            runs.back().push_back(value);
        inRun = taken;
    }
    return runs;
}

// A load or a new set of values keeps a fixed node selected, not an item.
TSelection KeptSelection(const TSelection &selection)
{
    // An item pointer would point into the root being replaced, so an item selection falls back to
    // an empty one, while a fixed node's selection is kept.
    return selection.Item ? TSelection{} : selection;
}

} // namespace

TKVDocument::TKVDocument(QObject *parent)
    : QObject(parent)
    , m_root(std::make_unique<TJSONObject>(nullptr))
    , m_undoStack(new QUndoStack(this))
{}

// The stack is a child QObject, deleted by the QObject base only after m_root has been destroyed,
// so its steps are cleared first, here.
TKVDocument::~TKVDocument()
{
    // Steps hold values that point into the root.
    m_undoStack->clear();
}

// The clean index is set by Save; undoing back to it makes the document unmodified again.
bool TKVDocument::IsModified() const
{
    return !m_undoStack->isClean();
}

// The state left by the previous file is reset before reading, so a failed load leaves no stale
// bytes or stamp behind. On failure the document becomes an empty root, the failure is returned,
// and m_unread records that a regular file is still unread.
std::optional<TLoadFailure> TKVDocument::Load(const QString &fileName)
{
    auto root = std::make_unique<TJSONObject>(nullptr);
    std::optional<TLoadFailure> error;
    m_readNotes = {};
    m_diskStamp = {};
    m_baseBytes = {};
    m_unread = false;
    try {
        const QByteArray bytes = ReadWholeFile(fileName);
        m_baseBytes = bytes;
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Of the bytes read, not of the file read again: another program may
        // have written it since.
        m_diskStamp = TFileStamp::OfBytes(text);
        m_readNotes = ReadJSON(*root, text, TJSONEncoding::AnsiCodePage);
        // A backup is needed when the reader noted text that a save would lose.
        m_backup.SetNeeded(m_readNotes.SaveLosesText());
    } catch (const std::exception &failure) {
        const auto *readFailure = dynamic_cast<const EJSONException *>(&failure);
        error = TLoadFailure{FailureText(failure).toStdString(), readFailure ? readFailure->Place : std::nullopt};
        root = std::make_unique<TJSONObject>(nullptr);
        // A FIFO or a device holds nothing to keep.
        m_unread = QFileInfo(fileName).isFile();
        m_backup.SetNeeded(m_unread);
    }
    // The steps are cleared before the exchange because they hold pointers into the old root. Any
    // failure from MakeMissingParts is held by Follow and thrown only after the views have been
    // told about the new root.
    m_undoStack->clear();
    MakeMissingParts(*root);
    ExchangeRoot(std::move(root));
    Q_EMIT Loaded();
    Q_EMIT Replaced();
    Q_EMIT SelectionChanged();
    RethrowViewFailure();
    return error;
}

// The last bytes read or saved, converted from the code page to UTF-8.
QByteArray TKVDocument::BaseText() const
{
    return QByteArray::fromStdString(
        AnsiToUtf8(std::string_view(m_baseBytes.constData(), static_cast<std::size_t>(m_baseBytes.size()))));
}

// True only after a failed load of a regular file and before any step has been taken, since the
// stack index is still 0.
bool TKVDocument::WouldOverwriteUnread(const QString &fileName) const
{
    return m_unread && m_undoStack->index() == 0 && QFileInfo(fileName).isFile();
}

// The backup is made first, then the file is written as a whole; if the write throws, the stamp,
// the base bytes and the clean state all stay as they were. The return value is what BeforeSave
// reports.
bool TKVDocument::Save(const QString &fileName)
{
    const bool backedUp = m_backup.BeforeSave(fileName);
    const std::string bytes = WriteJSON(*m_root, TJSONEncoding::AnsiCodePage);
    SaveFileAtomically(fileName, bytes);
    m_unread = false;
    // Of the bytes written, not of the file read back: another program may
    // have written it since.
    m_diskStamp = TFileStamp::OfBytes(bytes);
    m_baseBytes = QByteArray::fromStdString(bytes);
    m_undoStack->setClean();
    return backedUp;
}

bool TKVDocument::ChangedOnDisk(const QString &fileName) const
{
    // A file that is gone holds nothing to lose and nothing to reload.
    const TFileStamp onDisk = TFileStamp::Of(fileName);
    // A stamp size below zero stands for a missing file, which is never reported as changed.
    return onDisk.Size >= 0 && onDisk != m_diskStamp;
}

void TKVDocument::MakeMissingParts(TJSONObject &root)
{
    // A section of the wrong type tells of itself once the views have the
    // new values, as a view's failure does.
    Follow([&] {
        if (const std::exception_ptr failure = MakeEveryMissingPart(&root))
            std::rethrow_exception(failure);
    });
}

// The old root is handed back to the caller, who may keep it alive, for example in a step that can
// put it back.
std::unique_ptr<TJSONObject> TKVDocument::ExchangeRoot(std::unique_ptr<TJSONObject> root)
{
    std::swap(m_root, root);
    m_selection = KeptSelection(m_selection);
    return root;
}

// A new selection drops the items selected beside the old one.
void TKVDocument::Select(const TSelection &selection)
{
    // The selection an edit restores is the one it was made with: the items
    // selected beside it stay.
    if (selection == m_selection)
        return;
    m_selection = selection;
    m_alsoSelected.clear();
    AnnounceSelection();
    ThrowViewFailure();
}

// Items are skipped when they are the current item, when they are duplicates, or when they are of
// another kind; with no current item, nothing is kept. Nothing is announced when neither the
// current item nor the set of other items changed.
void TKVDocument::SelectItems(const TSelection &current, const std::vector<TJSONStreamClass *> &items)
{
    // Any other item of the current one's section is of its kind, found
    // without a search for its place among thousands.
    const std::optional<TItemKind> section =
        current.Kind ? ItemKindInfo(*current.Kind).Section : std::optional<TItemKind>();
    const TJSONStreamClass *sectionItems = section && current.Item ? m_root->ByName(SectionKey(*section)) : nullptr;
    const bool inSection = sectionItems && current.Item->Parent == sectionItems;
    std::vector<TJSONStreamClass *> also;
    std::unordered_set<const TJSONStreamClass *> seen;
    for (TJSONStreamClass *item : items) {
        if (!current.Item || item == current.Item || !seen.insert(item).second)
            continue;
        if (inSection && item->Parent == sectionItems) {
            also.push_back(item);
            continue;
        }
        const std::optional<TSelection> found = SelectionOf(item);
        if (found && found->Kind == current.Kind)
            also.push_back(item);
    }
    if (current == m_selection && also == m_alsoSelected)
        return;
    m_selection = current;
    m_alsoSelected = std::move(also);
    AnnounceSelection();
    ThrowViewFailure();
}

// With several items, the section is walked so that the result is in document order with the
// current item among them; a single item comes back with an empty caption.
std::vector<TItemEntry> TKVDocument::SelectedItems() const
{
    const std::optional<TItemKind> section = m_selection.Kind ? ItemKindInfo(*m_selection.Kind).Section : std::nullopt;
    if (!section || !m_selection.Item)
        return {};
    if (m_alsoSelected.empty()) {
        // One item: no walk through a section of many thousands.
        return {{*m_selection.Kind, {}, m_selection.Key, m_selection.Item, {}}};
    }
    const std::unordered_set<const TJSONStreamClass *> chosen(m_alsoSelected.begin(), m_alsoSelected.end());
    std::vector<TItemEntry> items;
    for (TItemEntry &entry : SectionItems(m_root.get(), *section)) {
        if (entry.Value == m_selection.Item || chosen.contains(entry.Value))
            items.push_back(std::move(entry));
    }
    return items;
}

// The parent chain is walked so that removing a vehicle also clears a selection of one of its
// parts.
void TKVDocument::ForgetSelectionOf(const std::vector<TJSONStreamClass *> &items)
{
    const std::unordered_set<const TJSONStreamClass *> gone(items.begin(), items.end());
    std::erase_if(m_alsoSelected, [&gone](const TJSONStreamClass *item) { return gone.contains(item); });
    for (const TJSONStreamClass *value = m_selection.Item; value; value = value->Parent) {
        if (gone.contains(value)) {
            m_selection = {};
            m_alsoSelected.clear();
            return;
        }
    }
}

// For example, a count of 3 keeps the position in 0..2, and a count of 0 keeps it at 0.
void TKVDocument::KeepPositionBelow(int count)
{
    m_selection.Position = std::clamp(m_selection.Position, 0, std::max(0, count - 1));
}

TFieldContext TKVDocument::Context() const
{
    return {m_root.get(), m_selection.Item, m_selection.Key, m_selection.Position};
}

// The key of an item in a keyed section is found by its index among the values. A vehicle part is
// matched when its container is a vehicle of the vehicle section and it is that vehicle's member
// under one of the VehicleParts keys; anything else gives nothing.
std::optional<TSelection> TKVDocument::SelectionOf(TJSONStreamClass *item) const
{
    // Found by its container, so that a look-up under the pointer neither
    // walks every item nor creates a missing section.
    const TJSONStreamClass *container = item->Parent;
    for (const TItemKind section : ItemSections) {
        const TSectionInfo &info = SectionInfo(section);
        const TJSONStreamClass *items = m_root->ByName(info.Key);
        if (!items || !container)
            continue;
        if (container == items) {
            const auto *keyed = dynamic_cast<const TJSONObject *>(container);
            TJSONString *key = keyed ? keyed->NameAt(keyed->Values.IndexOf(item)) : nullptr;
            return TSelection{info.Item, item, key, 0};
        }
        if (info.Item == TItemKind::Vehicle && container->Parent == items) {
            for (const auto &[kind, key] : VehicleParts) {
                if (static_cast<const TJSONObject *>(container)->ByName(key) == item)
                    return TSelection{kind, item, nullptr, 0};
            }
        }
    }
    return std::nullopt;
}

std::optional<int> TKVDocument::SelectedPosition() const
{
    if (m_selection.Kind && PanelRow(*m_selection.Kind, PanelTags::PositionSlider))
        return m_selection.Position;
    return std::nullopt;
}

// A position list allows 0 up to count − 1, while a teleport's two ends allow 0..1; an empty list
// gives −1, which the clamp raises to 0.
void TKVDocument::SetPosition(int index)
{
    const TPanelRow *slider = m_selection.Kind ? PanelRow(*m_selection.Kind, PanelTags::PositionSlider) : nullptr;
    if (!slider)
        return;
    const int last = slider->Field.Owner == TFieldOwner::PositionList ? PositionCount(Context()) - 1 : 1;
    TSelection selection = m_selection;
    selection.Position = std::clamp(index, 0, std::max(0, last));
    Select(selection);
}

// QUndoStack::push calls redo itself, so the command's first redo happens there; inside a step,
// the command is added to the step and applied here.
void TKVDocument::Commit(TDocumentCommand *command)
{
    // The values change even when a view stops on them: the step is recorded
    // all the same, so it can be undone. The stack's push applies it.
    if (m_step) {
        m_step->Add(command);
        command->redo();
    } else {
        m_undoStack->push(command);
    }
    ThrowViewFailure();
}

// Inside a WholeStep, a failure waits until EndStep has pushed the complete step, so it cannot
// leave half a step unrecorded.
void TKVDocument::ThrowViewFailure()
{
    if (!m_inWholeStep)
        RethrowViewFailure();
}

// The scope guard runs EndStep even when the edits throw, and the rollback resets m_inWholeStep
// before a held failure is thrown.
void TKVDocument::WholeStep(const QString &text, bool typing, const std::function<void()> &edits)
{
    BeginStep(text, typing);
    {
        const QScopedValueRollback whole(m_inWholeStep, true);
        const auto endStep = qScopeGuard([this] { EndStep(); });
        edits();
    }
    RethrowViewFailure();
}

// The command's change runs with its own selection in place; the items selected beside it are
// dropped only if the change left a different selection.
void TKVDocument::Change(const TSelection &selection, const std::function<void()> &change)
{
    const TSelection before = std::exchange(m_selection, selection);
    change();
    if (m_selection != before) {
        // Items selected beside the one a step leaves selected stay only
        // while that one does.
        m_alsoSelected.clear();
        AnnounceSelection();
    }
}

// The guard sets the selection the step leaves even when the edits throw; the selection is
// announced only if the group selection differs from the one before.
void TKVDocument::ReplayStep(const std::function<void()> &edits, const TGroupSelection &leaves)
{
    const TGroupSelection before = GroupSelection();
    {
        const QScopedValueRollback replaying(m_replaying, true);
        const auto announce = qScopeGuard([&] {
            m_selection = leaves.Current;
            m_alsoSelected = leaves.Also;
            m_selectionPending = GroupSelection() != before;
        });
        edits();
    }
    AnnounceStepEnd();
}

// During a step, the announcement is deferred to AnnounceStepEnd, which emits StepEnded first and
// SelectionChanged after it.
void TKVDocument::AnnounceSelection()
{
    if (InStep())
        m_selectionPending = true;
    else
        Q_EMIT SelectionChanged();
}

void TKVDocument::AnnounceStepEnd()
{
    Q_EMIT StepEnded();
    if (std::exchange(m_selectionPending, false))
        Q_EMIT SelectionChanged();
}

// Only the first failure is kept; any later ones, until the next rethrow, are dropped.
void TKVDocument::Follow(const std::function<void()> &reaction)
{
    try {
        reaction();
    } catch (...) {
        if (!m_viewFailure)
            m_viewFailure = std::current_exception();
    }
}

void TKVDocument::RethrowViewFailure()
{
    if (std::exception_ptr failure = std::exchange(m_viewFailure, nullptr))
        std::rethrow_exception(failure);
}

// The step is created with new and held in m_step until EndStep takes ownership of it.
void TKVDocument::BeginStep(const QString &text, bool typing)
{
    m_step = new TStepCommand(*this, text, GroupSelection(), typing);
}

// A step that recorded nothing is deleted by the unique_ptr instead of being pushed, so it never
// appears in the history.
void TKVDocument::EndStep()
{
    std::unique_ptr<TStepCommand> step(std::exchange(m_step, nullptr));
    step->SetSelectionAfter(GroupSelection());
    if (!step->IsEmpty())
        m_undoStack->push(step.release());
    AnnounceStepEnd();
}

// With several items selected, one whole step edits the current item and then each other item; the
// typing merge is off for each of them. Items lacking the selected position entry are skipped.
void TKVDocument::EditField(const TPanelRow &row, const TFieldValue &value, bool typing)
{
    if (const auto *text = std::get_if<std::string>(&value))
        RefuseUnwritableText(TJSONString(nullptr, *text));
    if (!OfEverySelectedItem(row.Field) || m_alsoSelected.empty()) {
        EditFieldOf(m_selection, row, value, typing);
        return;
    }
    WholeStep(FieldStep(row), typing, [&] {
        EditFieldOf(m_selection, row, value, false);
        // The loop runs over a copy, since an edit can change m_alsoSelected while it runs.
        for (TJSONStreamClass *item : std::vector(m_alsoSelected)) {
            const TSelection other{m_selection.Kind, item, nullptr, m_selection.Position};
            if (row.Field.Owner != TFieldOwner::PositionEntry || HasPosition(other))
                EditFieldOf(other, row, value, false);
        }
    });
}

bool TKVDocument::HasPosition(const TSelection &item) const
{
    const TJSONArray *positions = PositionsOf(item.Item, false);
    return positions && item.Position < positions->Count();
}

// The member is captured before and after the write, and an edit that changes nothing records no
// step. The command carries the current selection, not the edited item, so undo restores what the
// user had selected. Typing merges only outside a whole step.
void TKVDocument::EditFieldOf(const TSelection &item, const TPanelRow &row, const TFieldValue &value, bool typing)
{
    const TFieldContext context{m_root.get(), item.Item, item.Key, item.Position};
    const TEditedMember target = EditedMember(row.Field, context);
    TMemberState before = TSetFieldCommand::Capture(target);
    WriteField(row, context, value);
    auto command = std::make_unique<TSetFieldCommand>(*this, FieldStep(row), m_selection, target, row.Field,
                                                      typing && !m_step, item.Item);
    command->SetStates(std::move(before), TSetFieldCommand::Capture(target));
    if (!command->Changes())
        return;
    Commit(command.release());
}

// Only Number and Angle rows are handled, with the value clamped to the editor's range; a given
// item is edited in place of the current one, with the same position index.
void TKVDocument::EditNumber(int tag, double value, TJSONStreamClass *item)
{
    const TPanelRow *row = m_selection.Kind ? PanelRow(*m_selection.Kind, tag) : nullptr;
    if (!row || (row->Editor != TRowEditor::Number && row->Editor != TRowEditor::Angle))
        return;
    const TEditorRange range = *EditorRange(row->Editor);
    TSelection target = m_selection;
    if (item) {
        target = {m_selection.Kind, item, nullptr, m_selection.Position};
        if (row->Field.Owner == TFieldOwner::PositionEntry && !HasPosition(target))
            return;
    }
    EditFieldOf(target, *row, std::clamp(value, range.Min, range.Max), false);
}

// When the item has no "position" list, the list is created inside the same step as the first
// position, so a single undo removes both.
void TKVDocument::AddPosition(double x, double z)
{
    // A part's positions stand in its vehicle's own space, not on the map.
    if (m_selection.Kind && ItemKindInfo(*m_selection.Kind).MapPlace == TMapPlace::Nowhere)
        x = z = 0;
    if (PositionsOf(m_selection.Item, false)) {
        AppendPositionStep(x, z);
        return;
    }
    // A list that is not there is made within the step, so that its undo
    // leaves the item as it was; the list stays the same value throughout,
    // as the position's own step holds on to it.
    WholeStep(AddPositionStep, false, [&] {
        TJSONArray *positions = PositionsOf(m_selection.Item, true);
        Commit(new TItemPresenceCommand(*this, AddPositionStep, m_selection, m_selection, positions, false,
                                        m_selection.Item));
        AppendPositionStep(x, z);
    });
}

// The new entry becomes the selected position; for example, with 3 entries already there it is
// entry 3.
void TKVDocument::AppendPositionStep(double x, double z)
{
    const TSelection before = m_selection;
    TJSONArray *positions = PositionsOf(before.Item, false);
    TJSONObject *position = AppendPosition(positions, x, z);
    TSelection after = before;
    after.Position = positions->Count() - 1;
    Commit(new TItemPresenceCommand(*this, AddPositionStep, before, after, position, false, before.Item));
}

// The last entry is never removed. For example, with 3 entries and position 2 selected, the
// selection moves to 1.
void TKVDocument::RemovePosition()
{
    TJSONArray *positions = PositionsOf(m_selection.Item, false);
    if (!positions || positions->Count() <= 1)
        return;
    TSelection after = m_selection;
    after.Position = std::min(m_selection.Position, positions->Count() - 2);
    Commit(new TItemPresenceCommand(*this, RemovePositionStep, m_selection, after,
                                    positions->ItemAt(m_selection.Position), true, m_selection.Item));
}

// This requires a selected kind that has an Adds; the new item becomes the selection.
void TKVDocument::AddItem(double x, double z)
{
    const TItemKind kind = *ItemKindInfo(*m_selection.Kind).Adds;
    const TItemEntry item = ::AddItem(m_root.get(), kind, x, z);
    Commit(new TItemPresenceCommand(*this, AddItemStep, m_selection, {item.Kind, item.Value, item.Key, 0}, item.Value,
                                    false));
}

// For example, removing B and C from A B C D E selects D; removing E from A B C D E selects D as
// the new last item; removing all items selects the section node.
TSelection TKVDocument::SelectionAfterRemoving(const std::vector<TItemEntry> &removed) const
{
    const TItemKind section = *ItemKindInfo(*m_selection.Kind).Section;
    std::unordered_set<const TJSONStreamClass *> gone;
    for (const TItemEntry &item : removed)
        gone.insert(item.Value);
    // The item that followed the last removed one, or the new last one.
    std::vector<TItemEntry> kept;
    std::size_t next = 0;
    for (TItemEntry &entry : SectionItems(m_root.get(), section)) {
        if (gone.contains(entry.Value))
            next = kept.size();
        else
            kept.push_back(std::move(entry));
    }
    if (kept.empty())
        return {section};
    const TItemEntry &item = kept[std::min(next, kept.size() - 1)];
    return {item.Kind, item.Value, item.Key, 0};
}

void TKVDocument::RemoveItem()
{
    RemoveItems(RemoveItemStep);
}

// The selection after removal is worked out while the items are still present.
void TKVDocument::RemoveItems(const QString &step)
{
    const std::vector<TItemEntry> items = SelectedItems();
    if (items.empty() || !ItemKindInfo(items.front().Kind).Removable)
        return;
    const TSelection before = m_selection;
    const TSelection after = SelectionAfterRemoving(items);
    if (items.size() == 1) {
        Commit(new TItemPresenceCommand(*this, step, before, after, items.front().Value, true));
        return;
    }
    // Neighbours leave together, the last ones first: every command finds
    // its items where they were.
    const std::vector<std::vector<TJSONStreamClass *>> runs = NeighbourRuns(items);
    WholeStep(step, false, [&] {
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            Commit(new TItemPresenceCommand(*this, step, before, after, *run, true));
    });
}

// For example, selected items at indices 2 and 5 give 6; when nothing in this section is selected,
// the new items go at the end.
int TKVDocument::InsertionIndex(TItemKind section) const
{
    int index = -1;
    if (m_selection.Kind && ItemKindInfo(*m_selection.Kind).Section == section) {
        for (const TItemEntry &item : SelectedItems())
            index = std::max(index, IndexInParent(*item.Value));
    }
    if (index >= 0)
        return index + 1;
    const TJSONStreamClass *items = m_root->ByName(SectionKey(section));
    if (const auto *object = dynamic_cast<const TJSONObject *>(items))
        return object->Count();
    return static_cast<const TJSONArray *>(items)->Count();
}

// Keys are lowered with AsciiLowered because TFreeKeys compares them lowered. The copies are
// inserted before the command is made, so it is created with its items already present (removing
// set to false), and all the copies end up selected with the first one current.
void TKVDocument::InsertItems(const TItemBatch &batch, const QString &step, double shift)
{
    if (batch.Count() == 0)
        return;
    const TSectionInfo info = SectionInfo(batch.Section());
    // Every section is there since the values were read.
    TJSONObject *keyed = info.Shape == TSectionShape::Keyed ? GetObj(m_root.get(), info.Key, true) : nullptr;
    TJSONArray *listed = keyed ? nullptr : GetArr(m_root.get(), info.Key, true);
    TJSONStreamClass *container = keyed ? static_cast<TJSONStreamClass *>(keyed) : listed;
    const int index = InsertionIndex(batch.Section());
    std::unordered_set<std::string> taken;
    for (int i = 0; keyed && i < keyed->Count(); ++i)
        taken.insert(AsciiLowered(keyed->NameAt(i)->Value));
    TFreeKeys keys(std::move(taken));

    // The copies are made before they join the section, where they go in
    // together: one by one, each would move every item after it.
    std::vector<std::unique_ptr<TJSONStreamClass>> copies;
    std::vector<std::unique_ptr<TJSONString>> copyKeys;
    std::vector<TJSONStreamClass *> values;
    for (int i = 0; i < batch.Count(); ++i) {
        std::unique_ptr<TJSONStreamClass> copy = CloneJSON(batch.ValueAt(i), container);
        MakeMissingItemParts(info.Item, copy.get());
        ShiftOnMap(info.Item, copy.get(), shift, shift);
        values.push_back(copy.get());
        copies.push_back(std::move(copy));
        if (keyed)
            copyKeys.push_back(std::make_unique<TJSONString>(keyed, keys.Take(batch.KeyAt(i))));
        if (batch.Count() >= ProgressFromItems && (i + 1) % ProgressEveryItems == 0)
            Q_EMIT Progress(step, i + 1, batch.Count());
    }
    // The first copy's key is read before copyKeys is moved into the section.
    const TSelection first{info.Item, values.front(), keyed ? copyKeys.front().get() : nullptr, 0};
    if (keyed) {
        keyed->Names.InsertRange(index, std::move(copyKeys));
        keyed->Values.InsertRange(index, std::move(copies));
    } else {
        listed->Items.InsertRange(index, std::move(copies));
    }
    const TSelection before = m_selection;
    WholeStep(step, false, [&] {
        Commit(new TItemPresenceCommand(*this, step, before, first, values, false));
        SelectItems(first, values);
        if (batch.Count() >= ProgressFromItems)
            Q_EMIT Progress(step, batch.Count(), batch.Count());
    });
}

// Duplicates are shifted by DuplicateOffset in both x and z.
void TKVDocument::DuplicateItems()
{
    const std::vector<TItemEntry> items = SelectedItems();
    if (items.empty() || !ItemKindInfo(items.front().Kind).Removable)
        return;
    InsertItems(TItemBatch(items), DuplicateStep, DuplicateOffset);
}

void TKVDocument::PasteItems(const TItemBatch &batch)
{
    RefuseUnwritableText(batch.Root());
    // A paste back into the file it was copied from would hide under its
    // originals on the map: it is moved as a duplicate is.
    const TJSONStreamClass *section = m_root->ByName(SectionKey(batch.Section()));
    // The shift is applied only when every pasted item equals one already in the section.
    const bool onOriginals = section && batch.EachHasItsEqualIn(*section);
    InsertItems(batch, PasteStep, onOriginals ? DuplicateOffset : 0);
}

bool TKVDocument::SwapItems(TJSONStreamClass *first, TJSONStreamClass *second)
{
    // The check is made before the command, so that items of different containers record no step.
    if (first->Parent != second->Parent)
        return false;
    Commit(new TSwapItemsCommand(*this, SwapStep, m_selection, first, second));
    return true;
}

// The new root is checked, and its missing sections made, before the command is built; an empty
// step name falls back to ReplaceStep.
void TKVDocument::ReplaceRoot(std::unique_ptr<TJSONObject> root, const QString &step)
{
    RefuseUnwritableText(*root, m_root.get());
    MakeMissingParts(*root);
    Commit(new TReplaceRootCommand(*this, step.isEmpty() ? ReplaceStep : step, m_selection, std::move(root)));
}
