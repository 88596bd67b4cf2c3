// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonexceptions.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TJSONStreamClass;

// Where the values of a text stand in it, for messages that point into the
// file as compilers do. The reader fills it only for a caller that asks: the
// editor's load does not pay for it. It holds for the tree as read; a value
// made or moved since has no place, or an old one.
class TJSONPlaces
{
public:
    // An object's member stands where its key begins; an array's element and
    // the root where the value begins. None for a value the text did not hold.
    std::optional<TTextPlace> PlaceOf(const TJSONStreamClass *value) const;

    // For the reader: the value begins offset bytes into the text.
    void Note(const TJSONStreamClass *value, std::size_t offset) { m_offsets.emplace_back(value, offset); }
    // For the reader, once the text is read: makes the places ready to look up.
    void Finish(std::string_view text);

private:
    std::vector<std::pair<const TJSONStreamClass *, std::size_t>> m_offsets;
    // The offset of each line's first byte.
    std::vector<std::size_t> m_lineStarts;
};
