// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itemfields.h"

#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/map/itemmappoint.h"

#include <iterator>
#include <stdexcept>

namespace {

// The object whose member the field is; nullptr when it is missing and not
// to be made.
TJSONStreamClass *Owner(const TFieldRef &field, const TFieldContext &context, bool make)
{
    // Item and Root are returned as the context holds them, whatever make says; the nested holders
    // are looked up, and created only when make is set.
    switch (field.Owner) {
    case TFieldOwner::Item:
        return context.Item;
    case TFieldOwner::Root:
        return context.Root;
    case TFieldOwner::RootFog:
        return GetObj(context.Root, "fog", make);
    case TFieldOwner::RootLight:
        return GetObj(context.Root, "light", make);
    case TFieldOwner::ItemScale:
        return GetObj(context.Item, "scale", make);
    case TFieldOwner::PositionEntry: {
        // A position that is not there cannot be made by typing into it.
        const TJSONArray *positions = PositionsOf(context.Item, false);
        // Even a write throws here rather than creating a list, because the slider index only has
        // meaning inside an existing "position" array.
        if (!positions)
            throw EJSONArrayException(JSONMessages::IndexOutOfBounds(context.Slider));
        return positions->ItemAt(context.Slider);
    }
    case TFieldOwner::TeleportEnd:
        // The slider picks the end: 0 means the first end and any other value means the second.
        return TeleportEndOf(context.Item, context.Slider, make);
    default:
        throw std::logic_error("the field has no owning object");
    }
}

// What each owner of a field means to an edit.
struct TFieldOwnerInfo
{
    // The row's own owner, checked against its index at compile time so that OwnerInfo can index
    // the table directly.
    TFieldOwner Owner;
    // The member of the root (or of the item) that holds the field, where
    // the holder may be missing and the first edit of a field makes it.
    const char *MadeHolder;
    // Whether MadeHolder is a member of the document root ("fog", "light") rather than of the
    // selected item.
    bool HolderInRoot;
    // Whether an edit with several items selected goes into each of them. A
    // key or a hat's text is what tells items apart: it stays the current
    // item's own.
    bool OfEverySelectedItem;
};

using O = TFieldOwner;

// clang-format off
constexpr TFieldOwnerInfo FieldOwners[] = {
    // owner,            made holder,  in root,  every selected item
    {O::None,            nullptr,      false,    false},
    {O::Item,            nullptr,      false,    true},
    {O::Root,            nullptr,      false,    false},
    {O::RootFog,         "fog",        true,     false},
    {O::RootLight,       "light",      true,     false},
    {O::ItemScale,       "scale",      false,    true},
    {O::PositionList,    nullptr,      false,    false},
    {O::PositionEntry,   nullptr,      false,    true},
    {O::TeleportEnd,     "from",       false,    true}, // "to" at the second end
    {O::BuildingKey,     nullptr,      false,    false},
    {O::HatString,       nullptr,      false,    false},
};
// clang-format on

constexpr bool TableFollowsEnum()
{
    // The loop requires row i to describe owner i, so an enumerator that is added or moved without
    // its row fails the build instead of reading the wrong row.
    for (std::size_t i = 0; i < std::size(FieldOwners); ++i) {
        if (static_cast<std::size_t>(FieldOwners[i].Owner) != i)
            return false;
    }
    return true;
}
static_assert(TableFollowsEnum(), "one row per owner, in the order of TFieldOwner");

// This is valid for every TFieldOwner value only because of the static_assert above.
const TFieldOwnerInfo &OwnerInfo(TFieldOwner owner)
{
    return FieldOwners[static_cast<std::size_t>(owner)];
}

// It returns a reference so that WriteText can assign the whole string in place: a building's key
// object, or the hat's own string element.
std::string &StringOf(const TFieldRef &field, const TFieldContext &context)
{
    if (field.Owner == TFieldOwner::BuildingKey)
        return context.ItemKey->Value;
    return JSONCast<TJSONString>(context.Item)->Value;
}

} // namespace

bool IsWholeValue(const TFieldRef &field)
{
    return field.Owner == TFieldOwner::BuildingKey || field.Owner == TFieldOwner::HatString;
}

// For example, editing a field of "fog" while the root has no "fog" gives {Root, "fog"}, so undo
// removes the object the write creates; once "fog" exists, it gives {fog object, field key}.
TEditedMember EditedMember(const TFieldRef &field, const TFieldContext &context)
{
    if (field.Owner == TFieldOwner::BuildingKey)
        return {context.ItemKey, nullptr};
    if (field.Owner == TFieldOwner::HatString)
        return {JSONCast<TJSONString>(context.Item), nullptr};
    if (TJSONStreamClass *owner = Owner(field, context, false))
        return {owner, field.Key};
    const TFieldOwnerInfo &info = OwnerInfo(field.Owner);
    // TeleportEnd has a single MadeHolder ("from"), so the end is chosen from the slider here,
    // with the same 0-or-other rule that Owner uses.
    const char *holder =
        field.Owner == TFieldOwner::TeleportEnd ? TeleportEndKeys[context.Slider == 0 ? 0 : 1] : info.MadeHolder;
    // The missing holder is a member of the root or of the item, as the owner's row says.
    return {info.HolderInRoot ? context.Root : context.Item, holder};
}

bool OfEverySelectedItem(const TFieldRef &field)
{
    return OwnerInfo(field.Owner).OfEverySelectedItem;
}

int PositionCount(const TFieldContext &context)
{
    const TJSONArray *positions = PositionsOf(context.Item, false);
    return positions ? positions->Count() : 0;
}

// Whole values are read directly; a member whose holder is missing reads as empty text, and
// nothing is created.
std::string ReadText(const TFieldRef &field, const TFieldContext &context)
{
    if (IsWholeValue(field))
        return StringOf(field, context);
    TJSONStreamClass *owner = Owner(field, context, false);
    return owner ? GetStr(owner, field.Key, {}) : std::string();
}

void WriteText(const TFieldRef &field, const TFieldContext &context, const std::string &text)
{
    // A write always resolves its owner with make set, so it creates "fog", "scale" or a teleport
    // end when that holder is absent.
    if (IsWholeValue(field))
        StringOf(field, context) = text;
    else
        SetStr(Owner(field, context, true), field.Key, text);
}

std::string ReadWords(const TFieldRef &field, const TFieldContext &context)
{
    TJSONStreamClass *owner = Owner(field, context, false);
    return owner ? GetStrList(owner, field.Key, {}) : std::string();
}

void WriteWords(const TFieldRef &field, const TFieldContext &context, const std::string &text)
{
    SetStrList(Owner(field, context, true), field.Key, text);
}

// The field's own Default stands in both when the holder is missing and, through GetNum, when the
// member is missing.
double ReadNumber(const TFieldRef &field, const TFieldContext &context)
{
    TJSONStreamClass *owner = Owner(field, context, false);
    return owner ? GetNum(owner, field.Key, field.Default) : field.Default;
}

std::string FieldText(const TFieldRef &field, const TFieldContext &context)
{
    TJSONStreamClass *owner = Owner(field, context, false);
    // The owner is treated as an object and the member is looked up by name; when there is no
    // owner or no member, an empty string is returned.
    const TJSONStreamClass *value = owner ? JSONCast<TJSONObject>(owner)->ByName(field.Key) : nullptr;
    if (!value)
        return {};
    if (const auto *text = dynamic_cast<const TJSONString *>(value))
        return text->Value;
    return WriteJSON(*value);
}

void WriteNumber(const TFieldRef &field, const TFieldContext &context, double value)
{
    SetNum(Owner(field, context, true), field.Key, value);
}

bool ReadBool(const TFieldRef &field, const TFieldContext &context)
{
    TJSONStreamClass *owner = Owner(field, context, false);
    // A missing holder or a missing member reads as false.
    return owner && GetBool(owner, field.Key, false);
}

void WriteBool(const TFieldRef &field, const TFieldContext &context, bool value)
{
    SetBool(Owner(field, context, true), field.Key, value);
}

std::uint32_t ReadColor(const TFieldRef &field, const TFieldContext &context)
{
    TJSONStreamClass *owner = Owner(field, context, false);
    // Missing parts read as colour 0, the same value GetColor is given as its fallback.
    return owner ? GetColor(owner, field.Key, 0) : 0;
}

void WriteColor(const TFieldRef &field, const TFieldContext &context, std::uint32_t value)
{
    SetColor(Owner(field, context, true), field.Key, value);
}
