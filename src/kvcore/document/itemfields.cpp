// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itemfields.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/map/itemmappoint.h"

#include <stdexcept>

namespace {

TJSONStreamClass *Owner(const TFieldRef &field, const TFieldContext &context)
{
    switch (field.Owner) {
    case TFieldOwner::Item:
        return context.Item;
    case TFieldOwner::Root:
        return context.Root;
    case TFieldOwner::RootFog:
        return GetObj(context.Root, "fog", true);
    case TFieldOwner::RootLight:
        return GetObj(context.Root, "light", true);
    case TFieldOwner::ItemScale:
        return GetObj(context.Item, "scale", true);
    case TFieldOwner::PositionEntry:
        return PositionList(context)->ItemAt(context.Slider);
    case TFieldOwner::TeleportEnd:
        return TeleportEndOf(context.Item, context.Slider, true);
    default:
        throw std::logic_error("the field has no owning object");
    }
}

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

TJSONStreamClass *FieldHolder(const TFieldRef &field, const TFieldContext &context)
{
    if (field.Owner == TFieldOwner::BuildingKey)
        return context.ItemKey;
    if (field.Owner == TFieldOwner::HatString)
        return JSONCast<TJSONString>(context.Item);
    return Owner(field, context);
}

TJSONArray *PositionList(const TFieldContext &context)
{
    return PositionsOf(context.Item, true);
}

std::string ReadText(const TFieldRef &field, const TFieldContext &context)
{
    if (IsWholeValue(field))
        return StringOf(field, context);
    return GetStr(Owner(field, context), field.Key, {});
}

void WriteText(const TFieldRef &field, const TFieldContext &context, const std::string &text)
{
    if (IsWholeValue(field))
        StringOf(field, context) = text;
    else
        SetStr(Owner(field, context), field.Key, text);
}

std::string ReadWords(const TFieldRef &field, const TFieldContext &context)
{
    return GetStrList(Owner(field, context), field.Key, {});
}

void WriteWords(const TFieldRef &field, const TFieldContext &context, const std::string &text)
{
    SetStrList(Owner(field, context), field.Key, text);
}

double ReadNumber(const TFieldRef &field, const TFieldContext &context)
{
    return GetNum(Owner(field, context), field.Key, field.Default);
}

std::string FieldText(const TFieldRef &field, const TFieldContext &context)
{
    const TJSONStreamClass *value = JSONCast<TJSONObject>(Owner(field, context))->ByName(field.Key);
    if (!value)
        return {};
    if (const auto *text = dynamic_cast<const TJSONString *>(value))
        return text->Value;
    return WriteJSON(*value);
}

void WriteNumber(const TFieldRef &field, const TFieldContext &context, double value)
{
    SetNum(Owner(field, context), field.Key, value);
}

bool ReadBool(const TFieldRef &field, const TFieldContext &context)
{
    return GetBool(Owner(field, context), field.Key, false);
}

void WriteBool(const TFieldRef &field, const TFieldContext &context, bool value)
{
    SetBool(Owner(field, context), field.Key, value);
}

std::uint32_t ReadColor(const TFieldRef &field, const TFieldContext &context)
{
    return GetColor(Owner(field, context), field.Key, 0);
}

void WriteColor(const TFieldRef &field, const TFieldContext &context, std::uint32_t value)
{
    SetColor(Owner(field, context), field.Key, value);
}
