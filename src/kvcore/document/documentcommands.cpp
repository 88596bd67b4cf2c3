// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/documentcommands.h"

#include "kvcore/document/itemedits.h"
#include "kvcore/json/jsonclone.h"

#include <algorithm>
#include <string_view>

namespace {

// The id TSetFieldCommand returns when it merges. The stack tries a merge only between consecutive
// commands with the same id, and each mergeWith static_casts the other command to its own type. A
// separate id keeps single-field edits apart from typing steps, which use TypingIntoManyId.
constexpr int TypingId = 1;
constexpr int TypingIntoManyId = 2;

// Returns the position of the member named key among owner's values, or -1 when the object has no
// such member. The value found by name is looked up among the values to get its index.
int MemberIndex(const TJSONObject &owner, const char *key)
{
    const TJSONStreamClass *value = owner.ByName(key);
    return value ? owner.Values.IndexOf(value) : -1;
}

} // namespace

// before is the selection that undo restores and after the one that redo restores. A command that
// does not move the selection passes the same selection for both.
TDocumentCommand::TDocumentCommand(TKVDocument &document, const QString &text, const TSelection &before,
                                   const TSelection &after)
    : QUndoCommand(text)
    , m_document(document)
    , m_before(before)
    , m_after(after)
{}

void TDocumentCommand::undo()
{
    // Revert runs inside the document's Change together with the selection from before the step,
    // so undo shows the state the step started from.
    m_document.Change(m_before, [this] { Revert(); });
}

void TDocumentCommand::ForgetSelectionOf(const std::vector<TJSONStreamClass *> &items) const
{
    m_document.ForgetSelectionOf(items);
}

void TDocumentCommand::KeepPositionBelow(int count) const
{
    m_document.KeepPositionBelow(count);
}

void TDocumentCommand::redo()
{
    // Apply runs the same way with the selection the step left.
    m_document.Change(m_after, [this] { Apply(); });
}

// A field edit leaves the selection as it is, so it serves as both before and after. The item
// whose field changes falls back to the selected item when none is given.
TSetFieldCommand::TSetFieldCommand(TKVDocument &document, const QString &text, const TSelection &selection,
                                   TEditedMember target, const TFieldRef &field, bool merges, TJSONStreamClass *item)
    : TDocumentCommand(document, text, selection, selection)
    , m_item(item ? item : selection.Item)
    , m_target(target)
    , m_field(field)
    , m_merges(merges)
{}

TMemberState TSetFieldCommand::Capture(const TEditedMember &target)
{
    // Without a key, the owner itself is the value (Restore treats it as a string), and it is
    // cloned whole under its own parent. With a key, an absent member leaves Index at -1 and Value
    // null. That is the "absent" state, which Restore honours by inserting nothing.
    TMemberState state;
    if (!target.Key) {
        state.Value = CloneJSON(*target.Owner, target.Owner->Parent);
        return state;
    }
    const auto &owner = *JSONCast<TJSONObject>(target.Owner);
    state.Index = MemberIndex(owner, target.Key);
    if (state.Index >= 0) {
        state.Name = owner.NameAt(state.Index)->Value;
        state.Value = CloneJSON(*owner.ValueAt(state.Index), target.Owner);
    }
    return state;
}

void TSetFieldCommand::SetStates(TMemberState before, TMemberState after)
{
    m_before = std::move(before);
    m_after = std::move(after);
}

bool TSetFieldCommand::Changes() const
{
    // When either side is absent, there is a change only if exactly one side is; two absent states
    // are no change.
    if (!m_before.Value || !m_after.Value)
        return m_before.Value != m_after.Value;
    return m_before.Name != m_after.Name || !SameJSON(*m_before.Value, *m_after.Value);
}

int TSetFieldCommand::id() const
{
    // -1 never merges.
    return m_merges ? TypingId : -1;
}

bool TSetFieldCommand::SameField(const TSetFieldCommand &other) const
{
    // Keys are compared as strings, and a null key counts as an empty one, so two keyless fields
    // of the same item match.
    if (other.m_item != m_item
        || std::string_view(other.m_field.Key ? other.m_field.Key : "")
               != std::string_view(m_field.Key ? m_field.Key : ""))
        return false;
    // A keystroke after the one that made the field's object ("fog",
    // "scale") edits the field inside that object.
    return other.m_target == m_target
           || (m_target.Key && other.m_target.Owner
               && JSONCast<TJSONObject>(m_target.Owner)->ByName(m_target.Key) == other.m_target.Owner);
}

bool TSetFieldCommand::mergeWith(const QUndoCommand *other)
{
    // Only TSetFieldCommand returns TypingId, so the stack hands this method only another
    // TSetFieldCommand.
    const auto *next = static_cast<const TSetFieldCommand *>(other);
    if (!SameField(*next))
        return false;
    // The stack deletes next after a successful merge. Its after state is therefore cloned, so
    // this command owns its own copy.
    if (next->m_target == m_target) {
        m_after.Index = next->m_after.Index;
        m_after.Name = next->m_after.Name;
        m_after.Value = next->m_after.Value ? CloneJSON(*next->m_after.Value, next->m_after.Value->Parent) : nullptr;
    } else {
        // The next edit is applied: the object this one made is as it left it.
        m_after = Capture(m_target);
    }
    // Typing back what was there leaves nothing to undo.
    setObsolete(!Changes());
    return true;
}

void TSetFieldCommand::Apply()
{
    Restore(m_after);
}

void TSetFieldCommand::Revert()
{
    Restore(m_before);
}

void TSetFieldCommand::Restore(const TMemberState &state)
{
    // A keyless target is a string: only its text is replaced, so the node and pointers to it stay
    // the same.
    if (!m_target.Key) {
        static_cast<TJSONString *>(m_target.Owner)->Value = static_cast<const TJSONString &>(*state.Value).Value;
    } else {
        auto &owner = static_cast<TJSONObject &>(*m_target.Owner);
        const int index = MemberIndex(owner, m_target.Key);
        // Names and values are removed at the same index so that they stay paired.
        if (index >= 0) {
            owner.Values.Delete(index);
            owner.Names.Delete(index);
        }
        if (state.Value) {
            // The member goes back where it stood. If it was absent, it goes at the recorded
            // index, clamped to the current size. For example, Index 5 in an object that now has 3
            // members inserts at 3, the end.
            const int at = std::clamp(index >= 0 ? index : state.Index, 0, owner.Count());
            owner.Names.Insert(at, std::make_unique<TJSONString>(&owner, state.Name));
            owner.Values.Insert(at, CloneJSON(*state.Value, &owner));
        }
    }
    // The notice names the item and field, not the edited member, so views refresh what they show
    // for that field.
    Q_EMIT Document().FieldChanged(m_item, m_field);
}

// values must be non-empty and consecutive in one container. The container and start index come
// from the first value. An add detaches the values that were just created at once, so the push's
// first redo puts them in.
TItemPresenceCommand::TItemPresenceCommand(TKVDocument &document, const QString &text, const TSelection &before,
                                           const TSelection &after, std::vector<TJSONStreamClass *> values,
                                           bool removes, TJSONStreamClass *positionsOf)
    : TDocumentCommand(document, text, before, after)
    , m_container(values.front()->Parent)
    , m_values(std::move(values))
    , m_positionsOf(positionsOf)
    , m_index(IndexInParent(*m_values.front()))
    , m_removes(removes)
{
    if (!removes)
        Detach();
}

void TItemPresenceCommand::Apply()
{
    if (m_removes)
        TakeOut();
    else
        PutBack();
}

void TItemPresenceCommand::Revert()
{
    if (m_removes)
        PutBack();
    else
        TakeOut();
}

void TItemPresenceCommand::TakeOut()
{
    // Items of a section lose the selection before they leave the document.
    if (!m_positionsOf)
        ForgetSelectionOf(m_values);
    Detach();
    if (m_positionsOf) {
        // The entry of a list, or the list itself out of its item.
        if (const auto *positions = JSONAs<TJSONArray>(m_container))
            KeepPositionBelow(positions->Count());
        Q_EMIT Document().FieldChanged(m_positionsOf, {TFieldOwner::PositionList});
    } else {
        for (TJSONStreamClass *value : m_values)
            Q_EMIT Document().ItemRemoved(value);
    }
}

void TItemPresenceCommand::Detach()
{
    const int count = int(m_values.size());
    // An object gives up its keys along with its values so that they stay paired. The held vectors
    // own the detached values, so the pointers in m_values remain valid while the items are out.
    if (auto *object = dynamic_cast<TJSONObject *>(m_container)) {
        m_heldValues = object->Values.TakeRange(m_index, count);
        m_heldKeys = object->Names.TakeRange(m_index, count);
    } else {
        m_heldValues = static_cast<TJSONArray *>(m_container)->Items.TakeRange(m_index, count);
    }
}

void TItemPresenceCommand::PutBack()
{
    if (auto *object = dynamic_cast<TJSONObject *>(m_container)) {
        // The held vectors are moved from, so they are cleared to leave them empty for the next
        // Detach.
        object->Names.InsertRange(m_index, std::move(m_heldKeys));
        object->Values.InsertRange(m_index, std::move(m_heldValues));
    } else {
        static_cast<TJSONArray *>(m_container)->Items.InsertRange(m_index, std::move(m_heldValues));
    }
    m_heldKeys.clear();
    m_heldValues.clear();
    if (m_positionsOf) {
        Q_EMIT Document().FieldChanged(m_positionsOf, {TFieldOwner::PositionList});
    } else {
        for (TJSONStreamClass *value : m_values)
            Q_EMIT Document().ItemInserted(value);
    }
}

TSwapItemsCommand::TSwapItemsCommand(TKVDocument &document, const QString &text, const TSelection &selection,
                                     TJSONStreamClass *first, TJSONStreamClass *second)
    : TDocumentCommand(document, text, selection, selection)
    , m_first(first)
    , m_second(second)
{}

void TSwapItemsCommand::Apply()
{
    ::SwapItems(m_first, m_second);
    // Swapping twice restores the order, which is why Revert is Apply.
    Q_EMIT Document().ItemsSwapped(m_first, m_second);
}

// The selected item may not exist in the new root, so after an item selection the selection after
// the step is emptied.
TReplaceRootCommand::TReplaceRootCommand(TKVDocument &document, const QString &text, const TSelection &before,
                                         std::unique_ptr<TJSONObject> root)
    : TDocumentCommand(document, text, before, before.Item ? TSelection{} : before)
    , m_other(std::move(root))
{}

void TReplaceRootCommand::Apply()
{
    // m_other always holds the root that is not in the document. The same exchange serves as both
    // redo and undo.
    m_other = Document().ExchangeRoot(std::move(m_other));
    Q_EMIT Document().Replaced();
}

void TStepCommand::undo()
{
    m_document.ReplayStep(
        [this] {
            // The commands are undone in reverse order, so each one meets the document as it left
            // it.
            for (auto command = m_commands.rbegin(); command != m_commands.rend(); ++command)
                (*command)->undo();
        },
        m_before);
}

int TStepCommand::id() const
{
    return m_typing ? TypingIntoManyId : -1;
}

// Each command of the next step is paired with the first command here on the same field. The steps
// merge when their texts are equal and the matches cover the smaller step. For example: items A
// and B change on "2", while C already holds 2; then "2.5" changes A, B and C. That gives 2
// matches, which equals min(3, 2), so C's command moves here.
bool TStepCommand::mergeWith(const QUndoCommand *other)
{
    const auto *nextStep = static_cast<const TStepCommand *>(other);
    const auto &next = nextStep->m_commands;
    // A typing step holds only TSetFieldCommand edits, which is what makes this cast hold.
    const auto field = [](const std::unique_ptr<QUndoCommand> &command) {
        return static_cast<TSetFieldCommand *>(command.get());
    };
    // A keystroke changes only the items that do not hold its value yet:
    // "2.5" typed into three items, one of them 2 already, changes two and
    // then three. Steps of one field whose items overlap are one typing.
    std::vector<TSetFieldCommand *> partners(next.size(), nullptr);
    std::size_t matched = 0;
    for (std::size_t i = 0; i < next.size(); ++i) {
        for (const auto &command : m_commands) {
            if (field(command)->SameField(*field(next[i]))) {
                partners[i] = field(command);
                ++matched;
                break;
            }
        }
    }
    if (nextStep->text() != text() || matched == 0 || matched != std::min(next.size(), m_commands.size()))
        return false;
    // The stack deletes the merged step: the edits it alone holds move here.
    auto &moved = const_cast<TStepCommand *>(nextStep)->m_commands;
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (partners[i])
            partners[i]->mergeWith(next[i].get());
        else
            m_commands.push_back(std::move(moved[i]));
    }
    m_after = nextStep->m_after;
    // Typing back what was there leaves nothing to undo.
    setObsolete(std::ranges::all_of(m_commands, [](const auto &command) { return command->isObsolete(); }));
    return true;
}

void TStepCommand::redo()
{
    // m_applied starts true: the commands take effect as they are added, so the redo from the
    // stack's push is skipped. Later redos replay them.
    if (std::exchange(m_applied, false))
        return;
    m_document.ReplayStep(
        [this] {
            for (const auto &command : m_commands)
                command->redo();
        },
        m_after);
}
