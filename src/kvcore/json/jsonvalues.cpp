// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonvalues.h"

namespace {

// Only A–Z are folded, so bytes of non-ASCII UTF-8 letters must match exactly.
bool EqualsAsciiCaseInsensitive(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::uint8_t TJSONHexa::ByteAt(int index) const
{
    // Index 1 of 0x12345678 shifts right by 8 and masks, giving 0x56.
    if (index < 0 || index > 3)
        throw EJSONHexaException(JSONMessages::IndexOutOfBounds(index));
    return static_cast<std::uint8_t>((Value >> (8 * index)) & 0xFF);
}

int TJSONObject::Count() const
{
    // Names and Values are parallel lists, so a length mismatch throws instead of letting callers
    // index past the shorter one.
    if (Names.Count() != Values.Count())
        throw EJSONObjectException(JSONMessages::NameCountMismatch);
    return Names.Count();
}

TJSONStreamClass *TJSONObject::Find(std::string_view name, bool caseSensitive) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const std::string &key = Names.At(i)->Value;
        // The first match in member order wins, so later duplicate keys are never found.
        if (caseSensitive ? key == name : EqualsAsciiCaseInsensitive(key, name))
            return Values.At(i);
    }
    return nullptr;
}
