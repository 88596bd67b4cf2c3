// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// Characters that a file name cannot hold on Windows, where the game runs:
// separators would make the name a path there, the rest the system refuses.
constexpr bool IsWindowsForbidden(char32_t c)
{
    return c < 0x20 || std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
}

// Whether Windows can unpack a file or folder of this name (one part of a
// path, the bytes it has on disk): UTF-8 without a forbidden character, not
// a device name ("CON", "com1.txt"), no dot or space at its end.
bool IsWindowsFileName(std::string_view name);

// The name as a message shows it: each byte that is no part of a UTF-8
// character written as \xNN, so that two such names stay apart.
QString ShownFileName(std::string_view name);
