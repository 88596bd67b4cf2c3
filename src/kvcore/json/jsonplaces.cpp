// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonplaces.h"

#include <algorithm>
#include <cstring>

std::optional<TTextPlace> TJSONPlaces::PlaceOf(const TJSONStreamClass *value) const
{
    // The binary search by pointer needs Finish to have sorted m_offsets first.
    const auto found =
        std::ranges::lower_bound(m_offsets, value, {}, &std::pair<const TJSONStreamClass *, std::size_t>::first);
    if (found == m_offsets.end() || found->first != value)
        return std::nullopt;
    const std::size_t offset = found->second;
    const auto lineEnd = std::ranges::upper_bound(m_lineStarts, offset);
    const std::size_t line = static_cast<std::size_t>(lineEnd - m_lineStarts.begin());
    return TTextPlace{static_cast<int>(line), static_cast<int>(offset - *(lineEnd - 1)) + 1};
}

void TJSONPlaces::Finish(std::string_view text)
{
    std::ranges::sort(m_offsets, {}, &std::pair<const TJSONStreamClass *, std::size_t>::first);
    // The first line starts at 0, and each newline adds the offset of the byte after it.
    m_lineStarts.assign(1, 0);
    for (const char *c = text.data(), *end = text.data() + text.size();
         (c = static_cast<const char *>(std::memchr(c, '\n', static_cast<std::size_t>(end - c)))) != nullptr; ++c)
        m_lineStarts.push_back(static_cast<std::size_t>(c - text.data()) + 1);
}
