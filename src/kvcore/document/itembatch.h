// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/sections.h"
#include "kvcore/json/jsonvalues.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Items of one section held apart from the document, as they travel through
// the clipboard: {"kind" : the section's key, "items" : the items in the
// section's own shape}, so that the text reads like the data file and goes
// back into any document, or into a text editor and back.
class TItemBatch
{
public:
    // Copies of the items, at least one, all of one section's kind.
    explicit TItemBatch(const std::vector<TItemEntry> &items);
    // Nothing when the text is not such a batch of items that can be added;
    // then why, when asked.
    static std::optional<TItemBatch> FromText(std::string_view text, std::string *why = nullptr);

    std::string Text() const;
    TItemKind Section() const { return m_section; }
    int Count() const;
    // The key of a keyed item, empty for the others.
    std::string KeyAt(int index) const;
    const TJSONStreamClass &ValueAt(int index) const;

private:
    explicit TItemBatch(std::unique_ptr<TJSONObject> root, TItemKind section);
    TJSONStreamClass *Items() const;

    std::unique_ptr<TJSONObject> m_root;
    TItemKind m_section;
};

// Why the batch cannot go into the document, whose section for it holds
// something else than a section; empty when it can.
std::string PasteRefusal(const TJSONObject &root, const TItemBatch &batch);

// The first key of the form KEY_2, KEY_3, … that none of the taken keys has
// (compared as the reader compares keys); the key itself when it is free.
std::string FreeKey(const std::string &key, const std::unordered_set<std::string> &takenLowered);
