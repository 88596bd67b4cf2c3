// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonclone.h"

namespace {

// Builds a new leaf of the same class from the parent and the Value.
template<class T>
std::unique_ptr<TJSONStreamClass> CopyOfLeaf(const T &value, TJSONStreamClass *parent)
{
    return std::make_unique<T>(parent, value.Value);
}

// A leaf matches only a value of its own class whose Value compares equal, so a number never
// matches a string.
template<class T>
bool SameLeaf(const T &first, const TJSONStreamClass &second)
{
    const auto *other = dynamic_cast<const T *>(&second);
    return other && other->Value == first.Value;
}

} // namespace

// The classes are tried in order: object, array, then the four leaf types. Each child is cloned
// with the new container as its parent, so the copy's parents all point into the copy and not into
// the original.
std::unique_ptr<TJSONStreamClass> CloneJSON(const TJSONStreamClass &value, TJSONStreamClass *parent)
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(&value)) {
        auto copy = std::make_unique<TJSONObject>(parent);
        for (int i = 0; i < object->Count(); ++i)
            copy->Append(object->NameAt(i)->Value, CloneJSON(*object->ValueAt(i), copy.get()));
        return copy;
    }
    if (const auto *array = dynamic_cast<const TJSONArray *>(&value)) {
        auto copy = std::make_unique<TJSONArray>(parent);
        for (int i = 0; i < array->Count(); ++i)
            copy->Items.Add(CloneJSON(*array->ItemAt(i), copy.get()));
        return copy;
    }
    if (const auto *string = dynamic_cast<const TJSONString *>(&value))
        return CopyOfLeaf(*string, parent);
    if (const auto *number = dynamic_cast<const TJSONNumber *>(&value))
        return CopyOfLeaf(*number, parent);
    if (const auto *boolean = dynamic_cast<const TJSONBoolean *>(&value))
        return CopyOfLeaf(*boolean, parent);
    if (const auto *hexa = dynamic_cast<const TJSONHexa *>(&value))
        return CopyOfLeaf(*hexa, parent);
    // Any value of none of the classes above is copied as a null.
    return std::make_unique<TJSONNull>(parent);
}

// Objects are compared member by member by index, not by name. So {"a":1,"b":2} and {"b":2,"a":1}
// are not the same.
bool SameJSON(const TJSONStreamClass &first, const TJSONStreamClass &second)
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(&first)) {
        const auto *other = dynamic_cast<const TJSONObject *>(&second);
        // Unequal counts answer false before any member is read, so the loop's indexes stay within
        // both objects.
        if (!other || other->Count() != object->Count())
            return false;
        for (int i = 0; i < object->Count(); ++i) {
            // Names are compared byte for byte with !=, so a difference in case alone makes two
            // objects unequal.
            if (object->NameAt(i)->Value != other->NameAt(i)->Value
                || !SameJSON(*object->ValueAt(i), *other->ValueAt(i)))
                return false;
        }
        return true;
    }
    if (const auto *array = dynamic_cast<const TJSONArray *>(&first)) {
        const auto *other = dynamic_cast<const TJSONArray *>(&second);
        if (!other || other->Count() != array->Count())
            return false;
        for (int i = 0; i < array->Count(); ++i) {
            if (!SameJSON(*array->ItemAt(i), *other->ItemAt(i)))
                return false;
        }
        return true;
    }
    if (const auto *string = dynamic_cast<const TJSONString *>(&first))
        return SameLeaf(*string, second);
    if (const auto *number = dynamic_cast<const TJSONNumber *>(&first))
        return SameLeaf(*number, second);
    if (const auto *boolean = dynamic_cast<const TJSONBoolean *>(&first))
        return SameLeaf(*boolean, second);
    if (const auto *hexa = dynamic_cast<const TJSONHexa *>(&first))
        return SameLeaf(*hexa, second);
    // A first value of none of the tested classes is the same only as a TJSONNull.
    return dynamic_cast<const TJSONNull *>(&second) != nullptr;
}
