// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonnameindex.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// FNV-1a over the folded key, so that a name is hashed without a folded copy.
std::uint32_t FoldedHash(std::string_view name)
{
    // These are the 32-bit FNV offset basis and prime; each byte is folded before it is mixed in,
    // so "Key" and "KEY" hash alike.
    std::uint32_t hash = 2166136261U;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 16777619U;
    }
    return hash;
}

// The sizes are compared first, because ASCII folding never changes a key's length.
bool FoldedEqual(std::string_view name, std::string_view key)
{
    return name.size() == key.size() && std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
               return AsciiLower(a) == AsciiLower(b);
           });
}

} // namespace

TJSONNameIndex::TJSONNameIndex(const TJSONObject *object)
    : m_object(object)
{
    IndexAppended();
}

std::size_t TJSONNameIndex::SlotOf(std::string_view name, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing always ends, because Reserve keeps at least one slot in two empty.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot &slot = m_slots[at];
        // The stored hash is compared before the key, so most unequal keys are settled without
        // reading the member's name.
        if (slot.Member == 0 || (slot.Hash == hash && FoldedEqual(name, m_object->NameAt(int(slot.Member - 1))->Value)))
            return at;
    }
}

TJSONStreamClass *TJSONNameIndex::Find(std::string_view name) const
{
    const TSlot &slot = m_slots[SlotOf(name, FoldedHash(name))];
    return slot.Member == 0 ? nullptr : m_object->ValueAt(int(slot.Member - 1));
}

void TJSONNameIndex::IndexAppended()
{
    // Without an object the table stays at 16 empty slots, and Find always returns nullptr.
    const std::size_t count = m_object ? std::size_t(m_object->Count()) : 0;
    Reserve(count);
    for (; m_indexed < count; ++m_indexed) {
        const std::string &key = m_object->NameAt(int(m_indexed))->Value;
        const std::uint32_t hash = FoldedHash(key);
        TSlot &slot = m_slots[SlotOf(key, hash)];
        if (slot.Member == 0) // else an equal key came first
            slot = {hash, std::uint32_t(m_indexed + 1)};
    }
}

void TJSONNameIndex::Reserve(std::size_t members)
{
    // For example, 20 members want 40 slots, which becomes 64; anything up to 8 members gets the
    // minimum of 16.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * members));
    if (wanted <= m_slots.size())
        return;
    // Slots are re-placed from their stored hashes alone, with no key compared, since the old
    // table already holds distinct keys.
    const std::vector<TSlot> old = std::exchange(m_slots, std::vector<TSlot>(wanted));
    for (const TSlot &slot : old) {
        if (slot.Member == 0)
            continue;
        std::size_t at = slot.Hash & (wanted - 1);
        while (m_slots[at].Member != 0)
            at = (at + 1) & (wanted - 1);
        m_slots[at] = slot;
    }
}
