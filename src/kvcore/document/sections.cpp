// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/sections.h"

#include "kvcore/json/jsonmembers.h"

#include <stdexcept>

namespace {

std::vector<TItemEntry> KeyedItems(TJSONObject *section, TItemKind kind)
{
    std::vector<TItemEntry> entries;
    const int count = section->Count();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TJSONString *key = section->NameAt(i);
        entries.push_back({kind, key->Value, key, section->ValueAt(i), {}});
    }
    return entries;
}

std::vector<TItemEntry> NamedItems(TJSONArray *section, TItemKind kind)
{
    std::vector<TItemEntry> entries;
    entries.reserve(static_cast<std::size_t>(section->Count()));
    for (int i = 0; i < section->Count(); ++i) {
        TJSONStreamClass *item = section->ItemAt(i);
        entries.push_back({kind, ItemCaption(kind, item, nullptr), nullptr, item, {}});
    }
    return entries;
}

std::vector<TItemEntry> Hats(TJSONArray *section)
{
    std::vector<TItemEntry> entries;
    entries.reserve(static_cast<std::size_t>(section->Count()));
    for (int i = 0; i < section->Count(); ++i) {
        auto *hat = JSONCast<TJSONString>(section->ItemAt(i));
        entries.push_back({TItemKind::Hat, hat->Value, nullptr, hat, {}});
    }
    return entries;
}

std::vector<TItemEntry> Vehicles(TJSONObject *section)
{
    std::vector<TItemEntry> entries = KeyedItems(section, TItemKind::Vehicle);
    for (TItemEntry &vehicle : entries) {
        for (const auto &[kind, key] : VehicleParts)
            vehicle.Children.push_back(
                {kind, ItemKindInfo(kind).Caption, nullptr, GetObj(vehicle.Value, key, true), {}});
    }
    return entries;
}

} // namespace

TSectionInfo SectionInfo(TItemKind section)
{
    const TItemKindInfo &info = ItemKindInfo(section);
    if (!info.SectionKey)
        throw std::logic_error("not a section of items");
    for (int kind = 0; kind < ItemKindCount; ++kind) {
        if (ItemKindInfo(static_cast<TItemKind>(kind)).Section == section)
            return {static_cast<TItemKind>(kind), info.SectionKey, info.Shape};
    }
    throw std::logic_error("a section without its kind of items");
}

std::vector<TItemEntry> SectionItems(TJSONObject *document, TItemKind section)
{
    const TSectionInfo &info = SectionInfo(section);
    switch (info.Shape) {
    case TSectionShape::Keyed: {
        TJSONObject *items = GetObj(document, info.Key, true);
        return info.Item == TItemKind::Vehicle ? Vehicles(items) : KeyedItems(items, info.Item);
    }
    case TSectionShape::Named:
        return NamedItems(GetArr(document, info.Key, true), info.Item);
    case TSectionShape::Strings:
        return Hats(GetArr(document, info.Key, true));
    }
    return {};
}

std::string ItemCaption(TItemKind kind, TJSONStreamClass *value, const TJSONString *key)
{
    if (key)
        return key->Value;
    switch (kind) {
    case TItemKind::Hat:
        return JSONCast<TJSONString>(value)->Value;
    case TItemKind::MenuCamera:
    case TItemKind::Teleport:
    case TItemKind::TerrainM:
        return GetStr(value, "name", ItemKindInfo(kind).Caption);
    default:
        return ItemKindInfo(kind).Caption;
    }
}
