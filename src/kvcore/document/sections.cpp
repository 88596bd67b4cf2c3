// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sections.h"

#include "json/jsonmembers.h"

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
        const auto subItem = [&](TItemKind kind, const char *key) {
            return TItemEntry{kind, ItemKindInfo(kind).Caption, nullptr, GetObj(vehicle.Value, key, true), {}};
        };
        vehicle.Children.push_back(subItem(TItemKind::VehicleWheel, "wheels"));
        vehicle.Children.push_back(subItem(TItemKind::VehicleSuspension, "suspension"));
    }
    return entries;
}

} // namespace

std::vector<TItemEntry> SectionItems(TJSONObject *document, TItemKind section)
{
    switch (section) {
    case TItemKind::BuildingsRoot:
        return KeyedItems(GetObj(document, "buildings", true), TItemKind::Building);
    case TItemKind::TerrainMRoot:
        return NamedItems(GetArr(document, "terrain_modifiers", true), TItemKind::TerrainM);
    case TItemKind::TeleportsRoot:
        return NamedItems(GetArr(document, "teleports", true), TItemKind::Teleport);
    case TItemKind::VehiclesRoot:
        return Vehicles(GetObj(document, "vehicle", true));
    case TItemKind::MenuCamerasRoot:
        return NamedItems(GetArr(document, "menubackgrounds", true), TItemKind::MenuCamera);
    case TItemKind::HatsRoot:
        return Hats(GetArr(document, "hats", true));
    default:
        return {};
    }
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
