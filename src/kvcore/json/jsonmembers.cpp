// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonmembers.h"

#include "kvcore/json/takeword.h"

#include <cmath>

namespace {

// Every accessor in this file casts obj through here before it reads or adds a member, so obj
// itself is checked before any key is looked at.
TJSONObject *AsObject(TJSONStreamClass *obj)
{
    return JSONCast<TJSONObject>(obj);
}

// The member's value as T, nullptr when the key is absent.
template<class T>
T *Member(TJSONStreamClass *obj, std::string_view name)
{
    // A key that is present but holds another type still goes through JSONCast rather than being
    // treated as absent, so the default is returned only when the key is missing.
    TJSONStreamClass *value = AsObject(obj)->ByName(name);
    return value ? JSONCast<T>(value) : nullptr;
}

// An existing member is overwritten in place and keeps its position among the members; only a
// missing key is appended, at the end, with the object as its parent.
template<class T, class V>
void SetMember(TJSONStreamClass *obj, std::string_view name, const V &value)
{
    TJSONObject *object = AsObject(obj);
    if (T *member = Member<T>(object, name))
        member->Value = value;
    else
        object->Append(name, std::make_unique<T>(object, value));
}

// When createIfMissing is true and the key is missing, an empty container is appended and the
// pointer that Append returns is handed back; when it is false, the result is nullptr.
template<class T>
T *GetContainer(TJSONStreamClass *obj, std::string_view name, bool createIfMissing)
{
    TJSONObject *object = AsObject(obj);
    if (T *member = Member<T>(object, name))
        return member;
    return createIfMissing ? object->Append(name, std::make_unique<T>(object)) : nullptr;
}

// Worked numbers: -1.0 gives fmod -1, which wraps to 4294967295 (0xFFFFFFFF); 4294967296.5 rounds
// to 4294967296 and wraps to 0; 2.5 gives 2 under the default rounding mode.
std::uint32_t RoundToColor(double value)
{
    // Half to even, then the low 32 bits of the integer.
    double wrapped = std::fmod(std::nearbyint(value), 4294967296.0);
    // fmod keeps the sign of its first argument, so a negative remainder is moved into 0 to 2^32 -
    // 1 here.
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

// Only these four bytes split words: any other byte, such as a vertical tab, stays inside a word.
bool IsSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// The same index is used for Names, so the caller relies on Names and Values running in parallel.
int MemberIndex(const TJSONObject *object, const TJSONStreamClass *value)
{
    return object->Values.IndexOf(value);
}

} // namespace

std::string GetStr(TJSONStreamClass *obj, std::string_view name, const std::string &defaultValue)
{
    const auto *member = Member<TJSONString>(obj, name);
    return member ? member->Value : defaultValue;
}

void SetStr(TJSONStreamClass *obj, std::string_view name, const std::string &value)
{
    SetMember<TJSONString>(obj, name, value);
}

double GetNum(TJSONStreamClass *obj, std::string_view name, double defaultValue)
{
    const auto *member = Member<TJSONNumber>(obj, name);
    return member ? member->Value : defaultValue;
}

void SetNum(TJSONStreamClass *obj, std::string_view name, double value)
{
    SetMember<TJSONNumber>(obj, name, value);
}

bool GetBool(TJSONStreamClass *obj, std::string_view name, bool defaultValue)
{
    const auto *member = Member<TJSONBoolean>(obj, name);
    return member ? member->Value : defaultValue;
}

void SetBool(TJSONStreamClass *obj, std::string_view name, bool value)
{
    SetMember<TJSONBoolean>(obj, name, value);
}

TJSONObject *GetObj(TJSONStreamClass *obj, std::string_view name, bool createIfMissing)
{
    return GetContainer<TJSONObject>(obj, name, createIfMissing);
}

TJSONArray *GetArr(TJSONStreamClass *obj, std::string_view name, bool createIfMissing)
{
    return GetContainer<TJSONArray>(obj, name, createIfMissing);
}

std::uint32_t GetColor(TJSONStreamClass *obj, std::string_view name, std::uint32_t defaultValue)
{
    TJSONStreamClass *value = AsObject(obj)->ByName(name);
    // dynamic_cast yields null both for an absent key and for a member of another type, so unlike
    // GetStr this falls back to the default instead of failing a cast.
    if (const auto *number = dynamic_cast<TJSONNumber *>(value))
        return RoundToColor(number->Value);
    if (const auto *hexa = dynamic_cast<TJSONHexa *>(value))
        return hexa->Value;
    return defaultValue;
}

void SetColor(TJSONStreamClass *obj, std::string_view name, std::uint32_t value)
{
    TJSONObject *object = AsObject(obj);
    TJSONStreamClass *member = object->ByName(name);
    if (!member) {
        object->Append(name, std::make_unique<TJSONHexa>(object, value));
    } else if (auto *hexa = dynamic_cast<TJSONHexa *>(member)) {
        hexa->Value = value;
    } else if (dynamic_cast<TJSONNumber *>(member)) {
        // The number is replaced by a hexadecimal value at the same index, so the member keeps its
        // place; its key in Names is left untouched.
        const int index = MemberIndex(object, member);
        object->Values.Delete(index);
        object->Values.Insert(index, std::make_unique<TJSONHexa>(object, value));
    } else {
        // Reached when the key holds a string, boolean, null, object or array.
        throw EJSONException("Failed to set color");
    }
}

std::string GetStrList(TJSONStreamClass *obj, std::string_view name, const std::string &defaultValue)
{
    const auto *array = Member<TJSONArray>(obj, name);
    if (!array)
        return defaultValue;
    std::string text;
    for (int i = 0; i < array->Count(); ++i) {
        if (i > 0)
            text.push_back(' ');
        // Every element is cast to a string. ["a","b"] gives "a b", and an empty array gives "",
        // not the default.
        text += JSONCast<TJSONString>(array->ItemAt(i))->Value;
    }
    return text;
}

void SetStrList(TJSONStreamClass *obj, std::string_view name, std::string_view text)
{
    TJSONObject *object = AsObject(obj);
    TJSONArray *array = GetArr(object, name, true);
    // The old words are dropped before the new ones are added; GetArr has already created the
    // array if it was missing.
    array->Items.Clear();
    std::string word;
    // The loop stops at the first empty word, which NextWord returns only once nothing but
    // separators is left.
    for (NextWord(text, word); !word.empty(); NextWord(text, word))
        array->Items.Add(std::make_unique<TJSONString>(array, word));
    // Text made only of separators removes the member entirely, both its value and its key at the
    // same index, so GetStrList then returns its default.
    if (array->Count() == 0) {
        const int index = MemberIndex(object, array);
        object->Values.Delete(index);
        object->Names.Delete(index);
    }
}

void NextWord(std::string_view &text, std::string &word)
{
    word.assign(TakeWord(text, IsSeparator));
}
