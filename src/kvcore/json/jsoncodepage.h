// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// While on, strings and keys are converted between the system's ANSI code
// page (in the file) and UTF-8 (in memory) as they are read and written.
// Process-wide; off at start.
bool JSONConvertCodePage();
void SetJSONConvertCodePage(bool on);

// Switches the conversion on (or, for a file known to be UTF-8, leaves it
// off) for a scope, and off again at its end, also on failure.
class TJSONCodePageScope
{
public:
    explicit TJSONCodePageScope(bool on = true) { SetJSONConvertCodePage(on); }
    ~TJSONCodePageScope() { SetJSONConvertCodePage(false); }
    TJSONCodePageScope(const TJSONCodePageScope &) = delete;
    TJSONCodePageScope &operator=(const TJSONCodePageScope &) = delete;
};

// The single-byte code page that stands for the system's ANSI code page.
std::string AnsiCodePageName();

// Conversions between the ANSI code page and UTF-8; what the target lacks
// (or the source does not encode) becomes '?'.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
