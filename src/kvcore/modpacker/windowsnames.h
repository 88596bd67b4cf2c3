// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Characters that a file name cannot hold on Windows, where the game runs:
// separators would make the name a path there, the rest the system refuses.
constexpr bool IsWindowsForbidden(char32_t c)
{
    return c < 0x20 || std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
}

// The forbidden characters are all ASCII, so a UTF-8 name is checked byte
// by byte.
constexpr bool IsWindowsFileName(std::string_view utf8Name)
{
    for (const char c : utf8Name) {
        if (IsWindowsForbidden(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
