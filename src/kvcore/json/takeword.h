// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// Takes the next word off the front of text: skips separators, returns the
// run of characters up to the next separator, and leaves text just after it
// (empty once no word is left).
template<typename TIsSeparator>
std::string_view TakeWord(std::string_view &text, TIsSeparator isSeparator)
{
    std::size_t start = 0;
    while (start < text.size() && isSeparator(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end]))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}
