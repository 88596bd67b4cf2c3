// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/utf8sequence.h"

std::optional<TUtf8Sequence> Utf8SequenceAt(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // A byte below 0x80 is a sequence of one byte, and its code point is the byte itself.
    if (lead < 0x80)
        return TUtf8Sequence{1, lead};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The lead bytes 0xC0 and 0xC1 are refused, since they could only start an overlong form of an
    // ASCII character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut short by the end of the text is no sequence.
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits. For E2 82 AC: 0x2, then (0x2<<6)|0x02 = 0x82, then
        // (0x82<<6)|0x2C = 0x20AC.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // This table is indexed by length. E0 80 80 decodes to 0, which is below 0x800, so that
    // overlong form is refused.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return std::nullopt;
    return TUtf8Sequence{length, codePoint};
}
