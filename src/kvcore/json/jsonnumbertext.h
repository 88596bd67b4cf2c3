// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The data file's number text: fixed notation cut to sixteen characters, or
// an exponent form for very small and very large values.
void AppendJSONNumber(std::string &out, double value);
std::string FormatJSONNumber(double value);

// A decimal literal ('.' separator, optional sign, optional exponent) to the
// nearest double; nothing when the text is not such a literal or its value
// is beyond the range of a double, which outOfRange then tells apart.
std::optional<double> ParseJSONNumber(std::string_view text, bool *outOfRange = nullptr);

// The reader's fast path: the length of a plain decimal ([+-]digits[.digits])
// at begin that a delimiter (whitespace, ',', ']' or '}') follows before end,
// with its value; 0 when the text needs ParseJSONNumber.
std::size_t ReadPlainDecimal(const char *begin, const char *end, double &value);
