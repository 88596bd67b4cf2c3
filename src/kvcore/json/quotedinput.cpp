// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/quotedinput.h"

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
constexpr std::size_t MaxBytesPerCharacter = 4;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string QuotedInput(std::string_view text)
{
    // The cut falls before the first byte of the 101st character, so that a
    // UTF-8 character is never split; a run of bytes that only look like the
    // rest of one still ends within four bytes a character.
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if (end == QuotedInputCharacters * MaxBytesPerCharacter)
            break;
        if (!IsContinuationByte(text[end]) && ++characters > QuotedInputCharacters)
            break;
    }
    if (end == text.size())
        return std::string(text);
    return std::string(text.substr(0, end)).append(Ellipsis);
}

QString QuotedInput(const QString &text)
{
    // Short texts, nearly all of them, skip the round trip.
    if (text.size() <= static_cast<qsizetype>(QuotedInputCharacters))
        return text;
    return QString::fromStdString(QuotedInput(text.toStdString()));
}
