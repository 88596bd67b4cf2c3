// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/sections.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/itemmappoint.h"

#include <stdexcept>

namespace {

// Each member of the object becomes one entry: the key's text is the caption and Key points at the
// key string. The count is read once, so members that visit adds during the loop are not visited.
void KeyedItems(TJSONObject *section, TItemKind kind, const TItemVisit &visit)
{
    const int count = section->Count();
    for (int i = 0; i < count; ++i) {
        TJSONString *key = section->NameAt(i);
        visit({kind, key->Value, key, section->ValueAt(i), {}});
    }
}

// Array items have no key, so the caption comes from ItemCaption with a null key: the item's
// "name" for some kinds, else the kind's caption.
void NamedItems(TJSONArray *section, TItemKind kind, const TItemVisit &visit)
{
    for (int i = 0; i < section->Count(); ++i) {
        TJSONStreamClass *item = section->ItemAt(i);
        visit({kind, ItemCaption(kind, item, nullptr), nullptr, item, {}});
    }
}

// Each element must be a JSON string; any other element fails JSONCast. The string is both the
// caption and the entry's value.
void Hats(TJSONArray *section, const TItemVisit &visit)
{
    for (int i = 0; i < section->Count(); ++i) {
        auto *hat = JSONCast<TJSONString>(section->ItemAt(i));
        visit({TItemKind::Hat, hat->Value, nullptr, hat, {}});
    }
}

// Wraps visit so that each vehicle gains child entries in VehicleParts order, wheels before
// suspension. GetObj with false creates nothing, so a missing part simply has no child.
void Vehicles(TJSONObject *section, const TItemVisit &visit)
{
    KeyedItems(section, TItemKind::Vehicle, [&visit](TItemEntry &&vehicle) {
        for (const auto &[kind, key] : VehicleParts) {
            if (TJSONObject *part = GetObj(vehicle.Value, key, false))
                vehicle.Children.push_back({kind, ItemKindInfo(kind).Caption, nullptr, part, {}});
        }
        visit(std::move(vehicle));
    });
}

} // namespace

// The item kind is the first kind in the table whose Section is this node. A kind that has no
// section key, or a section that no kind points back to, throws logic_error.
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

// A missing section visits nothing. Vehicles are the only keyed kind that gets child entries.
void ForEachSectionItem(TJSONObject *document, TItemKind section, const TItemVisit &visit)
{
    const TSectionInfo &info = SectionInfo(section);
    switch (info.Shape) {
    case TSectionShape::Keyed:
        if (TJSONObject *items = GetObj(document, info.Key, false)) {
            if (info.Item == TItemKind::Vehicle)
                Vehicles(items, visit);
            else
                KeyedItems(items, info.Item, visit);
        }
        break;
    case TSectionShape::Named:
        if (TJSONArray *items = GetArr(document, info.Key, false))
            NamedItems(items, info.Item, visit);
        break;
    case TSectionShape::Strings:
        if (TJSONArray *items = GetArr(document, info.Key, false))
            Hats(items, visit);
        break;
    }
}

// GetObj with true creates any missing "wheels" or "suspension" object. AddMissingMapPlaces then
// runs for every kind, vehicles included.
void MakeMissingItemParts(TItemKind kind, TJSONStreamClass *item)
{
    if (kind == TItemKind::Vehicle) {
        for (const auto &[part, key] : VehicleParts)
            GetObj(item, key, true);
    }
    AddMissingMapPlaces(kind, item);
}

// Named and Strings sections are both arrays, and only Keyed sections are objects. Passing true
// creates the section when it is missing.
void MakeMissingParts(TJSONObject *document, TItemKind section)
{
    const TSectionInfo &info = SectionInfo(section);
    if (info.Shape != TSectionShape::Keyed) {
        TJSONArray *items = GetArr(document, info.Key, true);
        for (int i = 0; i < items->Count(); ++i)
            MakeMissingItemParts(info.Item, items->ItemAt(i));
        return;
    }
    TJSONObject *items = GetObj(document, info.Key, true);
    for (int i = 0; i < items->Count(); ++i)
        MakeMissingItemParts(info.Item, items->ValueAt(i));
}

// Each section runs in its own try block, so a failure in one does not stop the rest. Only the
// first exception is kept, and later ones are dropped.
std::exception_ptr MakeEveryMissingPart(TJSONObject *document)
{
    std::exception_ptr first;
    for (const TItemKind section : ItemSections) {
        try {
            MakeMissingParts(document, section);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    return first;
}

// JSONAs yields null for a missing section or one of the wrong type, so the count is 0 rather than
// a failed cast.
int SectionSize(const TJSONObject *document, TItemKind section)
{
    const TJSONStreamClass *items = document->ByName(SectionKey(section));
    if (ItemKindInfo(section).Shape == TSectionShape::Keyed) {
        const auto *object = JSONAs<TJSONObject>(items);
        return object ? object->Count() : 0;
    }
    const auto *array = JSONAs<TJSONArray>(items);
    return array ? array->Count() : 0;
}

std::vector<TItemEntry> SectionItems(TJSONObject *document, TItemKind section)
{
    std::vector<TItemEntry> entries;
    // The count only sizes the reservation. A vehicle's children live inside its entry and are not
    // counted.
    entries.reserve(std::size_t(SectionSize(document, section)));
    ForEachSectionItem(document, section, [&entries](TItemEntry &&entry) { entries.push_back(std::move(entry)); });
    return entries;
}

// A key wins whenever one is given. Otherwise hats use their string, and cameras, teleports and
// terrain modifiers use "name" with the kind's caption as the fallback.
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
