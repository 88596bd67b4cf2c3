// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// How a text holds its strings and keys. In memory they are UTF-8 always;
// the game's data file holds them in the system's ANSI code page, every other
// file in UTF-8. Each read and write says which it does, so that two threads
// reading and writing different files never see each other's choice.
enum class TJSONEncoding {
    Utf8,
    AnsiCodePage,
};

// Whether the text holds only 7-bit characters, which every ANSI code page
// spells as UTF-8 does: such a text needs no conversion.
inline bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The single-byte code page that stands for the system's ANSI code page.
std::string AnsiCodePageName();

// Conversions between the ANSI code page and UTF-8; what the target lacks
// (or the source does not encode) becomes '?'.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
