// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/quotedinput.h"

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
constexpr std::size_t MaxBytesPerCharacter = 4;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsControlByte(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
}

std::string WithControlBytesWritten(std::string_view text)
{
    std::string written;
    written.reserve(text.size());
    for (const char c : text) {
        if (IsControlByte(c))
            AppendEscapedByte(written, c);
        else
            written.push_back(c);
    }
    return written;
}

} // namespace

void AppendEscapedByte(std::string &text, char byte)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    const auto value = static_cast<unsigned char>(byte);
    text.append({'\\', 'x', HexDigits[value >> 4], HexDigits[value & 0x0F]});
}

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
        return WithControlBytesWritten(text);
    return WithControlBytesWritten(text.substr(0, end)).append(Ellipsis);
}

QString QuotedInput(const QString &text)
{
    // Short texts, nearly all of them, skip the round trip.
    if (text.size() <= static_cast<qsizetype>(QuotedInputCharacters))
        return text;
    return QString::fromStdString(QuotedInput(text.toStdString()));
}
