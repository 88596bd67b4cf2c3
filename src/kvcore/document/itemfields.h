// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <cstdint>
#include <string>

// Where a field of the property panel lives, relative to the selected item.
enum class TFieldOwner {
    None,          // a button or a gap: no field
    Item,          // the selected item's object
    Root,          // the document root
    RootFog,       // root "fog", made by the first edit of one of its fields
    RootLight,     // root "light", likewise
    ItemScale,     // the item's "scale", likewise
    PositionList,  // the item's "position" array
    PositionEntry, // the entry of "position" that the position slider selects
    TeleportEnd,   // the item's "from" (slider 0) or "to" (slider 1), made by an edit as "fog" is
    BuildingKey,   // the key of the building's member in "buildings"
    HatString,     // the hat's string element itself
};

struct TFieldRef
{
    TFieldOwner Owner = TFieldOwner::None;
    const char *Key = nullptr;
    double Default = 0; // for numbers
};

// What a field is resolved against: the document, the selected item (and its
// key, for members of an object) and the position slider.
struct TFieldContext
{
    TJSONObject *Root = nullptr;
    TJSONStreamClass *Item = nullptr;
    TJSONString *ItemKey = nullptr;
    int Slider = 0;
};

// Whether the field is a whole string value (a building's key, a hat) rather
// than a member of an object.
bool IsWholeValue(const TFieldRef &field);

// The member of an object that an edit of the field replaces (a null key for
// a whole string value: the string itself). Where the object that holds the
// field is missing ("fog", "scale", a teleport's end), it is that whole
// object as a member of its parent, so that the step which makes it also
// takes it away again.
struct TEditedMember
{
    TJSONStreamClass *Owner = nullptr;
    const char *Key = nullptr;
    bool operator==(const TEditedMember &) const = default;
};
TEditedMember EditedMember(const TFieldRef &field, const TFieldContext &context);
// Whether an edit of the field with several items selected goes into each
// of them, not only into the current one.
bool OfEverySelectedItem(const TFieldRef &field);

// Reads and writes go through the member access functions, so a value of
// another type than the field's is an invalid type cast, except colours,
// which read as 0. A read creates nothing: a field whose object is missing
// reads as its default. A write makes the object it needs.
std::string ReadText(const TFieldRef &field, const TFieldContext &context);
void WriteText(const TFieldRef &field, const TFieldContext &context, const std::string &text);
std::string ReadWords(const TFieldRef &field, const TFieldContext &context);
void WriteWords(const TFieldRef &field, const TFieldContext &context, const std::string &text);
double ReadNumber(const TFieldRef &field, const TFieldContext &context);
// A member field's value as the file holds it, for telling what stands where a
// number should: a string's own text, any other value as JSON text, nothing
// when it is absent.
std::string FieldText(const TFieldRef &field, const TFieldContext &context);
void WriteNumber(const TFieldRef &field, const TFieldContext &context, double value);
bool ReadBool(const TFieldRef &field, const TFieldContext &context);
void WriteBool(const TFieldRef &field, const TFieldContext &context, bool value);
std::uint32_t ReadColor(const TFieldRef &field, const TFieldContext &context);
void WriteColor(const TFieldRef &field, const TFieldContext &context, std::uint32_t value);

// How many entries the item's "position" array holds: none when it is missing.
int PositionCount(const TFieldContext &context);
