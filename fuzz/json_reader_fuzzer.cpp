// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes for the reader, with the code-page conversion off and on.
// The reader may refuse them with its exceptions; whatever it accepts must
// come back from the writer as a text that reads again as the same document.
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

[[noreturn]] void Fail(const char *problem, std::string_view first, std::string_view second)
{
    std::fprintf(stderr, "json_reader_fuzzer: %s\n--- first\n%.*s\n--- second\n%.*s\n", problem,
                 static_cast<int>(first.size()), first.data(), static_cast<int>(second.size()), second.data());
    std::abort();
}

// The number text keeps the first digits of the value and drops the rest
// without rounding, so a number read back from it may have lost one unit in
// the last digit written: at most 10^-14 of the value, or 10^-14 below 1.
bool SameNumber(double a, double b)
{
    return a == b || std::fabs(a - b) <= 2e-14 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

bool SameDocument(const TJSONStreamClass &a, const TJSONStreamClass &b)
{
    if (typeid(a) != typeid(b))
        return false;
    if (const auto *object = dynamic_cast<const TJSONObject *>(&a)) {
        const auto &other = static_cast<const TJSONObject &>(b);
        if (object->Count() != other.Count())
            return false;
        for (int i = 0; i < object->Count(); ++i) {
            if (object->NameAt(i)->Value != other.NameAt(i)->Value
                || !SameDocument(*object->ValueAt(i), *other.ValueAt(i)))
                return false;
        }
        return true;
    }
    if (const auto *array = dynamic_cast<const TJSONArray *>(&a)) {
        const auto &other = static_cast<const TJSONArray &>(b);
        if (array->Count() != other.Count())
            return false;
        for (int i = 0; i < array->Count(); ++i) {
            if (!SameDocument(*array->ItemAt(i), *other.ItemAt(i)))
                return false;
        }
        return true;
    }
    if (const auto *text = dynamic_cast<const TJSONString *>(&a))
        return text->Value == static_cast<const TJSONString &>(b).Value;
    if (const auto *number = dynamic_cast<const TJSONNumber *>(&a))
        return SameNumber(number->Value, static_cast<const TJSONNumber &>(b).Value);
    if (const auto *boolean = dynamic_cast<const TJSONBoolean *>(&a))
        return boolean->Value == static_cast<const TJSONBoolean &>(b).Value;
    if (const auto *hexa = dynamic_cast<const TJSONHexa *>(&a))
        return hexa->Value == static_cast<const TJSONHexa &>(b).Value;
    return dynamic_cast<const TJSONNull *>(&a) != nullptr;
}

void CheckRoundTrip(std::string_view input, TJSONEncoding encoding)
{
    TJSONObject first(nullptr);
    try {
        ReadJSON(first, input, encoding);
    } catch (const std::exception &) {
        return;
    }
    const std::string text = WriteJSON(first, encoding);
    TJSONObject second(nullptr);
    try {
        ReadJSON(second, text, encoding);
    } catch (const std::exception &error) {
        Fail("the written text does not read back", error.what(), text);
    }
    const std::string again = WriteJSON(second, encoding);
    // Only numbers may differ, and only by the digits that writing cut off.
    if (again != text && !SameDocument(first, second))
        Fail("the written text reads back as another document", text, again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    CheckRoundTrip(input, TJSONEncoding::Utf8);
    CheckRoundTrip(input, TJSONEncoding::AnsiCodePage);
    return 0;
}
