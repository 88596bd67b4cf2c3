// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <QString>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// A value in the game's log is not a number.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The 1-based position of the last c in text, or -1 when there is none.
int LastCharPos(char c, std::string_view text);

// Cuts the next token, delimited by space, tab, CR or LF, off the front of
// text; the delimiter after it stays. Empty when only delimiters are left.
std::string NextToken(std::string_view &text);

// A longer name in the log is cut to this many characters: no place has such
// a name, and one of megabytes made the list unusable.
constexpr std::size_t MaxCoordNameLength = 1000;

// Reads the "Coords:" lines of a piece of the log, as ReadGameLog does; true
// when a name was cut to MaxCoordNameLength.
bool ReadGameLogText(TJSONObject &coords, std::string_view log);

// Reads the "Coords:" lines of the game's log into the store: one member per
// name (converted from the ANSI code page), holding "x", "y", "z", "angleH"
// and "angleV"; a name seen again is updated in place, except a member that
// is no object, which stays as it is. A log that cannot be opened adds
// nothing. A value that is not a number stops the reading with EConvertError;
// what was read before it stays.
void ReadGameLog(TJSONObject &coords, const QString &logFileName);
