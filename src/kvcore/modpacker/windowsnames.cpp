// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/windowsnames.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Names that Windows takes for a device, with any extension.
constexpr std::string_view DeviceNames[] = {
    "con",         "prn",         "aux",         "nul",         "com0",        "com1",       "com2", "com3",
    "com4",        "com5",        "com6",        "com7",        "com8",        "com9",       "lpt0", "lpt1",
    "lpt2",        "lpt3",        "lpt4",        "lpt5",        "lpt6",        "lpt7",       "lpt8", "lpt9",
    "com\xC2\xB9", "com\xC2\xB2", "com\xC2\xB3", "lpt\xC2\xB9", "lpt\xC2\xB2", "lpt\xC2\xB3"};

// Casts to unsigned char so that bytes from 0x80 up compare as 128 to 255, not as negative chars.
bool InRange(char c, unsigned char low, unsigned char high)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte <= high;
}

// The length of the UTF-8 character at the start of text; 0 when the bytes
// there are none (a stray byte, a cut, an overlong or surrogate form).
std::size_t Utf8CharacterLength(std::string_view text)
{
    // text must not be empty; both callers loop only while it is not.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead < 0x80)
        return 1;
    // Leads 0x80 to 0xC1 are continuation bytes or overlong two-byte starts, and leads above 0xF4
    // cannot start a valid character; all of them fall to the else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows: after 0xE0 it must reach 0xA0 to refuse overlong forms,
        // and after 0xED it must stay at 0x9F to refuse surrogates, so ED A0 80 gives 0; 0xF0 and
        // 0xF4 do the same below.
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size check comes first, so a character cut at the end is never read past.
    if (text.size() < length || !InRange(text[1], secondLow, secondHigh))
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(text[i], 0x80, 0xBF))
            return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t length = 0; !text.empty(); text.remove_prefix(length)) {
        length = Utf8CharacterLength(text);
        if (length == 0)
            return false;
    }
    return true;
}

bool IsDeviceName(std::string_view name)
{
    // The stem ends at the first dot, so "CON.txt" and "con.tar.gz" both test "con", and a name
    // without a dot is tested whole; only ASCII A to Z are lowered.
    std::string stem(name.substr(0, name.find('.')));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return std::find(std::begin(DeviceNames), std::end(DeviceNames), stem) != std::end(DeviceNames);
}

} // namespace

bool IsWindowsFileName(std::string_view name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ' || !IsUtf8(name) || IsDeviceName(name))
        return false;
    // The forbidden characters are all ASCII: checked byte by byte.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return IsWindowsForbidden(static_cast<unsigned char>(c)); });
}

QString ShownFileName(std::string_view name)
{
    QString shown;
    for (std::size_t length = 0; !name.empty(); name.remove_prefix(length)) {
        length = Utf8CharacterLength(name);
        if (length > 0) {
            shown += QString::fromUtf8(name.data(), qsizetype(length));
        } else {
            shown += QStringLiteral("\\x")
                     + QString::number(static_cast<unsigned char>(name[0]), 16)
                           .rightJustified(2, QLatin1Char('0'))
                           .toUpper();
            // A stray byte is shown as \xHH, for example 0xFF as "\xFF", and then skipped; leaving
            // length at 0 would never advance the loop.
            length = 1;
        }
    }
    return shown;
}
