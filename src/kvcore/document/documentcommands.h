// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/kvdocument.h"

#include <QUndoCommand>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A step of the document's history. It restores the selection the user had
// when the step was taken, so undo and redo show what they change, and no
// selection ever points at an item that is out of the document.
class TDocumentCommand : public QUndoCommand
{
public:
    TDocumentCommand(TKVDocument &document, const QString &text, const TSelection &before, const TSelection &after);

    void undo() final;
    void redo() final;

protected:
    virtual void Apply() = 0;
    virtual void Revert() = 0;

    TKVDocument &Document() const { return m_document; }
    // Before the items leave the document: nothing may stay selected in them.
    void ForgetSelectionOf(const std::vector<TJSONStreamClass *> &items) const;
    // Before a position leaves the list: the selected one stays in it.
    void KeepPositionBelow(int count) const;
    void SetSelectionAfter(const TSelection &after) { m_after = after; }

private:
    TKVDocument &m_document;
    TSelection m_before;
    TSelection m_after;
};

// A member of an object as it was at one moment: absent, or a copy of its value.
struct TMemberState
{
    int Index = -1;
    std::string Name;
    std::unique_ptr<TJSONStreamClass> Value;
};

// The value of one field before and after an edit. Consecutive typing into
// the same field merges into one step.
class TSetFieldCommand : public TDocumentCommand
{
public:
    // item: the item whose field it is, when not the selected one.
    TSetFieldCommand(TKVDocument &document, const QString &text, const TSelection &selection, TEditedMember target,
                     const TFieldRef &field, bool merges, TJSONStreamClass *item = nullptr);

    static TMemberState Capture(const TEditedMember &target);
    // Whether the other edit is of the same field of the same item.
    bool SameField(const TSetFieldCommand &other) const;
    void SetStates(TMemberState before, TMemberState after);
    bool Changes() const;

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    void Apply() override;
    void Revert() override;
    void Restore(const TMemberState &state);

    TJSONStreamClass *m_item;
    TEditedMember m_target;
    TFieldRef m_field;
    bool m_merges;
    TMemberState m_before;
    TMemberState m_after;
};

// Items (or a position of an item) in their container: putting them in and
// taking them out are the two directions of adding and removing. Items to
// add are made in their container and taken out again at once; the first
// redo puts them in. Neighbours go in and out together, at the cost of one.
class TItemPresenceCommand : public TDocumentCommand
{
public:
    // values: neighbours in one container, in its order. positionsOf: the
    // item whose list of positions this entry (or the list itself) belongs
    // to; nullptr for items of a section.
    TItemPresenceCommand(TKVDocument &document, const QString &text, const TSelection &before, const TSelection &after,
                         std::vector<TJSONStreamClass *> values, bool removes, TJSONStreamClass *positionsOf = nullptr);
    TItemPresenceCommand(TKVDocument &document, const QString &text, const TSelection &before, const TSelection &after,
                         TJSONStreamClass *value, bool removes, TJSONStreamClass *positionsOf = nullptr)
        : TItemPresenceCommand(document, text, before, after, std::vector{value}, removes, positionsOf)
    {}

private:
    void Apply() override;
    void Revert() override;
    void TakeOut();
    void PutBack();
    void Detach();

    TJSONStreamClass *m_container;
    std::vector<TJSONStreamClass *> m_values;
    TJSONStreamClass *m_positionsOf;
    int m_index;
    bool m_removes;
    std::vector<std::unique_ptr<TJSONStreamClass>> m_heldValues;
    std::vector<std::unique_ptr<TJSONString>> m_heldKeys;
};

class TSwapItemsCommand : public TDocumentCommand
{
public:
    TSwapItemsCommand(TKVDocument &document, const QString &text, const TSelection &selection, TJSONStreamClass *first,
                      TJSONStreamClass *second);

private:
    void Apply() override;
    void Revert() override { Apply(); }

    TJSONStreamClass *m_first;
    TJSONStreamClass *m_second;
};

// Every value at once, as the source editor applies them.
class TReplaceRootCommand : public TDocumentCommand
{
public:
    TReplaceRootCommand(TKVDocument &document, const QString &text, const TSelection &before,
                        std::unique_ptr<TJSONObject> root);

private:
    void Apply() override;
    void Revert() override { Apply(); }

    std::unique_ptr<TJSONObject> m_other;
};

// Several commands taken as one step, such as a click on the map. Its undo
// and redo are announced as one step, and bring back the whole selection it
// was taken with or left.
class TStepCommand : public QUndoCommand
{
public:
    // typing: the step holds only edits of fields typed into, which merge
    // with the next keystroke's, item by item.
    TStepCommand(TKVDocument &document, const QString &text, TGroupSelection before, bool typing = false)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(std::move(before))
        , m_typing(typing)
    {}

    void Add(QUndoCommand *command) { m_commands.emplace_back(command); }
    void SetSelectionAfter(TGroupSelection after) { m_after = std::move(after); }
    bool IsEmpty() const { return m_commands.empty(); }

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    TKVDocument &m_document;
    TGroupSelection m_before;
    TGroupSelection m_after;
    std::vector<std::unique_ptr<QUndoCommand>> m_commands;
    bool m_applied = true;
    bool m_typing;
};
