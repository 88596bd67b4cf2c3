// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// Input that a message quotes is cut to a length that a message box shows at
// once: a token of megabytes would keep the window busy building it.
inline constexpr std::size_t QuotedInputCharacters = 100;

// The text as it stands when it is short, else its first 100 characters
// followed by "…". Characters are counted as UTF-8 has them; bytes of another
// code page count at least one character each per four bytes. A control byte
// is written as \xNN: a NUL would end the message there.
std::string QuotedInput(std::string_view text);
// The same for text already in Unicode (a server's words, a file name).
QString QuotedInput(const QString &text);

// Appends the byte as \xNN, the way messages show a byte that is no text.
void AppendEscapedByte(std::string &text, char byte);
