// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class TJSONStreamClass;

// Text the data file cannot hold as it is, refused where it comes in: the
// game reads the file in the ANSI code page, where a character the code page
// lacks would be saved as '?', and reads a raw control character into the
// string as it stands.
class ETextNotWritable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The first raw control character in text that the writer does not escape
// (any below U+0020 but backspace, tab, line feed, form feed and carriage
// return), if any.
std::optional<char> RawControlCharacter(std::string_view text);

// Why the strings and keys in value cannot be written to the data file, in
// the user's words, naming the characters; nothing when they can. What
// already stands in before (a file read with it) is let through: the text is
// refused for what it brings, not for what the file held.
std::optional<std::string> UnwritableTextMessage(const TJSONStreamClass &value,
                                                 const TJSONStreamClass *before = nullptr);

// Throws ETextNotWritable with that message.
void RefuseUnwritableText(const TJSONStreamClass &value, const TJSONStreamClass *before = nullptr);
