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

// The single-byte code page that stands for the system's ANSI code page.
std::string AnsiCodePageName();

// Conversions between the ANSI code page and UTF-8; what the target lacks
// (or the source does not encode) becomes '?'.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
