// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A valid UTF-8 sequence at the start of a text: its length in bytes and the
// character it stands for.
struct TUtf8Sequence
{
    std::size_t Length;
    char32_t CodePoint;
};

// Nothing when the text does not start with a whole, shortest-form sequence
// of a character (a lone surrogate is none).
std::optional<TUtf8Sequence> Utf8SequenceAt(std::string_view text);
