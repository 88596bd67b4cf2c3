// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/sections.h"
#include "kvcore/json/jsonvalues.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The batch as its text holds it.
    const TJSONObject &Root() const { return *m_root; }
    TItemKind Section() const { return m_section; }
    int Count() const;
    // The key of a keyed item, empty for the others.
    std::string KeyAt(int index) const;
    const TJSONStreamClass &ValueAt(int index) const;
    // Whether each item has its equal in the section, under the same key
    // where items have keys: its copy would lie exactly on it.
    bool EachHasItsEqualIn(const TJSONStreamClass &section) const;

private:
    explicit TItemBatch(std::unique_ptr<TJSONObject> root, TItemKind section);
    TJSONStreamClass *Items() const;

    std::unique_ptr<TJSONObject> m_root;
    TItemKind m_section;
};

// Why the batch cannot go into the document, whose section for it holds
// something else than a section; empty when it can.
std::string PasteRefusal(const TJSONObject &root, const TItemBatch &batch);

// The keys of a keyed section as new ones join it: each new key becomes the
// first of KEY, KEY_2, KEY_3, … that none of the taken keys has (compared as
// the reader compares keys). A number found taken is not tried again for
// its base, so that freeing n keys of one base takes linear time, not n².
class TFreeKeys
{
public:
    explicit TFreeKeys(std::unordered_set<std::string> takenLowered);

    // The free key for key, taken from now on.
    std::string Take(const std::string &key);

private:
    std::unordered_set<std::string> m_takenLowered;
    // For a lowered base, the number below which every KEY_n is taken.
    std::unordered_map<std::string, int> m_nextNumber;
};
