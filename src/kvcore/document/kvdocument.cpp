// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/kvdocument.h"

#include "kvcore/document/documentcommands.h"
#include "kvcore/document/itemedits.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/document/sections.h"
#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"

#include <QFileInfo>
#include <QUndoStack>

#include <algorithm>

namespace {

// What the history calls each kind of step.
const QString AddItemStep = QStringLiteral("Elem hozzáadása");
const QString RemoveItemStep = QStringLiteral("Elem törlése");
const QString AddPositionStep = QStringLiteral("Pozíció hozzáadása");
const QString RemovePositionStep = QStringLiteral("Pozíció törlése");
const QString SwapStep = QStringLiteral("Elemek cseréje");
const QString ReplaceStep = QStringLiteral("Forrás alkalmazása");

QString FieldStep(const TPanelRow &row)
{
    return QStringLiteral("%1 módosítása").arg(QString::fromUtf8(row.Caption));
}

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

// A load or a new set of values keeps a fixed node selected, not an item.
TSelection KeptSelection(const TSelection &selection)
{
    return selection.Item ? TSelection{} : selection;
}

} // namespace

TKVDocument::TKVDocument(QObject *parent)
    : QObject(parent)
    , m_root(std::make_unique<TJSONObject>(nullptr))
    , m_undoStack(new QUndoStack(this))
{}

TKVDocument::~TKVDocument()
{
    // Steps hold values that point into the root.
    m_undoStack->clear();
}

bool TKVDocument::IsModified() const
{
    return !m_undoStack->isClean();
}

std::optional<TLoadFailure> TKVDocument::Load(const QString &fileName)
{
    auto root = std::make_unique<TJSONObject>(nullptr);
    std::optional<TLoadFailure> error;
    m_readNotes = {};
    m_diskStamp = {};
    m_unread = false;
    try {
        const TJSONCodePageScope conversion;
        const QByteArray bytes = ReadWholeFile(fileName);
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Of the bytes read, not of the file read again: another program may
        // have written it since.
        m_diskStamp = TFileStamp::OfBytes(text, fileName);
        m_readNotes = ReadJSON(*root, text);
        m_backup.SetNeeded(m_readNotes.SaveLosesText());
    } catch (const std::exception &failure) {
        const auto *readFailure = dynamic_cast<const EJSONException *>(&failure);
        error = TLoadFailure{failure.what(), readFailure ? readFailure->Place : std::nullopt};
        root = std::make_unique<TJSONObject>(nullptr);
        // A FIFO or a device holds nothing to keep.
        m_unread = QFileInfo(fileName).isFile();
        m_backup.SetNeeded(m_unread);
    }
    m_undoStack->clear();
    ExchangeRoot(std::move(root));
    Q_EMIT Loaded();
    Q_EMIT Replaced();
    Q_EMIT SelectionChanged();
    RethrowViewFailure();
    return error;
}

bool TKVDocument::WouldOverwriteUnread(const QString &fileName) const
{
    return m_unread && m_undoStack->index() == 0 && QFileInfo(fileName).isFile();
}

bool TKVDocument::Save(const QString &fileName)
{
    const bool backedUp = m_backup.BeforeSave(fileName);
    const std::string bytes = [this] {
        const TJSONCodePageScope conversion;
        return WriteJSON(*m_root);
    }();
    SaveFileAtomically(fileName, bytes);
    m_unread = false;
    // Of the bytes written, not of the file read back: another program may
    // have written it since.
    m_diskStamp = TFileStamp::OfBytes(bytes, fileName);
    m_undoStack->setClean();
    return backedUp;
}

bool TKVDocument::ChangedOnDisk(const QString &fileName) const
{
    // A file that is gone holds nothing to lose and nothing to reload.
    const TFileStamp onDisk = TFileStamp::Of(fileName);
    return onDisk.Size >= 0 && onDisk != m_diskStamp;
}

std::unique_ptr<TJSONObject> TKVDocument::ExchangeRoot(std::unique_ptr<TJSONObject> root)
{
    std::swap(m_root, root);
    m_selection = KeptSelection(m_selection);
    return root;
}

void TKVDocument::Select(const TSelection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT SelectionChanged();
}

void TKVDocument::ForgetSelectionOf(const TJSONStreamClass *item)
{
    for (const TJSONStreamClass *value = m_selection.Item; value; value = value->Parent) {
        if (value == item) {
            m_selection = {};
            return;
        }
    }
}

void TKVDocument::KeepPositionBelow(int count)
{
    m_selection.Position = std::clamp(m_selection.Position, 0, std::max(0, count - 1));
}

TFieldContext TKVDocument::Context() const
{
    return {m_root.get(), m_selection.Item, m_selection.Key, m_selection.Position};
}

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

void TKVDocument::SetPosition(int index)
{
    const TPanelRow *slider = m_selection.Kind ? PanelRow(*m_selection.Kind, PanelTags::PositionSlider) : nullptr;
    if (!slider)
        return;
    const int last = slider->Field.Owner == TFieldOwner::PositionList ? PositionList(Context())->Count() - 1 : 1;
    TSelection selection = m_selection;
    selection.Position = std::clamp(index, 0, std::max(0, last));
    Select(selection);
}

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
    RethrowViewFailure();
}

void TKVDocument::Change(const TSelection &selection, const std::function<void()> &change)
{
    const TSelection before = std::exchange(m_selection, selection);
    change();
    if (m_selection != before)
        Q_EMIT SelectionChanged();
}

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

void TKVDocument::BeginStep(const QString &text)
{
    m_step = new TStepCommand(text);
}

void TKVDocument::EndStep()
{
    std::unique_ptr<TStepCommand> step(std::exchange(m_step, nullptr));
    if (!step->IsEmpty())
        m_undoStack->push(step.release());
}

void TKVDocument::EditField(const TPanelRow &row, const TFieldValue &value, bool typing)
{
    const TFieldContext context = Context();
    const TSetFieldCommand::TTarget target{FieldHolder(row.Field, context),
                                           IsWholeValue(row.Field) ? nullptr : row.Field.Key};
    TMemberState before = TSetFieldCommand::Capture(target);
    WriteField(row, context, value);
    auto command =
        std::make_unique<TSetFieldCommand>(*this, FieldStep(row), m_selection, target, row.Field, typing && !m_step);
    command->SetStates(std::move(before), TSetFieldCommand::Capture(target));
    if (!command->Changes())
        return;
    Commit(command.release());
}

void TKVDocument::EditNumber(int tag, double value)
{
    const TPanelRow *row = m_selection.Kind ? PanelRow(*m_selection.Kind, tag) : nullptr;
    if (!row || (row->Editor != TRowEditor::Number && row->Editor != TRowEditor::Angle))
        return;
    const TEditorRange range = *EditorRange(row->Editor);
    EditField(*row, std::clamp(value, range.Min, range.Max), false);
}

void TKVDocument::AddPosition(double x, double z)
{
    const TSelection before = m_selection;
    TJSONArray *positions = PositionList(Context());
    TJSONObject *position = AppendPosition(positions, x, z);
    TSelection after = before;
    after.Position = positions->Count() - 1;
    Commit(new TItemPresenceCommand(*this, AddPositionStep, before, after, position, false, before.Item));
}

void TKVDocument::RemovePosition()
{
    TJSONArray *positions = PositionList(Context());
    if (positions->Count() <= 1)
        return;
    TSelection after = m_selection;
    after.Position = std::min(m_selection.Position, positions->Count() - 2);
    Commit(new TItemPresenceCommand(*this, RemovePositionStep, m_selection, after,
                                    positions->ItemAt(m_selection.Position), true, m_selection.Item));
}

void TKVDocument::AddItem(double x, double z)
{
    const TItemKind kind = *ItemKindInfo(*m_selection.Kind).Adds;
    const TItemEntry item = ::AddItem(m_root.get(), kind, x, z);
    Commit(new TItemPresenceCommand(*this, AddItemStep, m_selection, {item.Kind, item.Value, item.Key, 0}, item.Value,
                                    false));
}

TSelection TKVDocument::SelectionAfterRemoving(TJSONStreamClass *item) const
{
    const TItemKind section = *ItemKindInfo(*m_selection.Kind).Section;
    std::vector<TItemEntry> entries = SectionItems(m_root.get(), section);
    const auto removed =
        std::find_if(entries.begin(), entries.end(), [item](const TItemEntry &entry) { return entry.Value == item; });
    const auto index = removed - entries.begin();
    if (removed != entries.end())
        entries.erase(removed);
    if (entries.empty())
        return {section};
    const TItemEntry &next = entries[std::min<std::size_t>(static_cast<std::size_t>(index), entries.size() - 1)];
    return {next.Kind, next.Value, next.Key, 0};
}

void TKVDocument::RemoveItem()
{
    TJSONStreamClass *item = m_selection.Item;
    Commit(new TItemPresenceCommand(*this, RemoveItemStep, m_selection, SelectionAfterRemoving(item), item, true));
}

bool TKVDocument::SwapItems(TJSONStreamClass *first, TJSONStreamClass *second)
{
    if (first->Parent != second->Parent)
        return false;
    Commit(new TSwapItemsCommand(*this, SwapStep, m_selection, first, second));
    return true;
}

void TKVDocument::ReplaceRoot(std::unique_ptr<TJSONObject> root)
{
    Commit(new TReplaceRootCommand(*this, ReplaceStep, m_selection, std::move(root)));
}
