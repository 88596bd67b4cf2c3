// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <cstdint>
#include <string_view>
#include <vector>

// An object's members by key, matched as ByName matches them (ASCII letters
// folded, the first of equal keys wins), for many look-ups in a large object
// without a search through all its members each time. The object's keys must
// stay as they are while the index is in use; members appended to it join
// with IndexAppended.
//
// A log of a few hundred thousand names looks each one up once: the table is
// open-addressed, holds no copy of a key and grows without reading one, so a
// look-up costs about one cache miss and no allocation.
class TJSONNameIndex
{
public:
    explicit TJSONNameIndex(const TJSONObject *object);

    TJSONStreamClass *Find(std::string_view name) const;
    void IndexAppended();

private:
    // A member's number plus one (0 is empty) and its key's hash, which
    // places it and settles most unequal keys without reading them.
    struct TSlot
    {
        std::uint32_t Hash = 0;
        std::uint32_t Member = 0;
    };

    // The slot that holds the key, or the empty one where it would go.
    std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;
    void Reserve(std::size_t members);

    const TJSONObject *m_object;
    std::size_t m_indexed = 0;  // the members looked at so far
    std::vector<TSlot> m_slots; // a power of two in size, at most half full
};
