// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itemedits.h"

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/itemmappoint.h"

#include <stdexcept>

namespace {

// A new hat is this string, and the same text serves as its caption in the returned entry.
constexpr const char *NewHat = "kalap";
constexpr const char *NewBuildingKey = "noname";
constexpr double NewTerrainModifierRadius = 15;
constexpr double NewTeleportRadius = 1;
constexpr double NewTeleportVisibleRange = 20;
constexpr double NewTeleportLength = 40; // "to" lies this far from "from" in z

// Every point is written with y set to 0; the point is returned so that the callers can pass it
// straight on.
TJSONObject *SetPoint(TJSONObject *point, double x, double z)
{
    SetNum(point, "x", x);
    SetNum(point, "y", 0);
    SetNum(point, "z", z);
    return point;
}

std::unique_ptr<TJSONObject> Point(TJSONStreamClass *parent, double x, double z)
{
    auto point = std::make_unique<TJSONObject>(parent);
    SetPoint(point.get(), x, z);
    return point;
}

// The array takes ownership of the value; what comes back is a plain pointer to the element, which
// now lives in the array.
template<class T>
T *AppendTo(TJSONArray *array, std::unique_ptr<T> value)
{
    return array->Items.Add(std::move(value));
}

// Items captioned by their "name" start with the kind's default caption from the kinds table, and
// they carry no key.
TItemEntry NamedEntry(TItemKind kind, TJSONStreamClass *value)
{
    return {kind, ItemKindInfo(kind).Caption, nullptr, value, {}};
}

} // namespace

// Each section is fetched with make set to true, so adding to a document whose section is missing
// creates that section first; the item is always appended at the end of its section.
TItemEntry AddItem(TJSONObject *document, TItemKind kind, double x, double z)
{
    switch (kind) {
    case TItemKind::Hat: {
        TJSONArray *hats = GetArr(document, SectionKey(TItemKind::HatsRoot), true);
        return {kind, NewHat, nullptr, AppendTo(hats, std::make_unique<TJSONString>(hats, NewHat)), {}};
    }
    case TItemKind::MenuCamera: {
        TJSONArray *cameras = GetArr(document, SectionKey(TItemKind::MenuCamerasRoot), true);
        return NamedEntry(kind, AppendTo(cameras, Point(cameras, x, z)));
    }
    case TItemKind::Building: {
        TJSONObject *buildings = GetObj(document, SectionKey(TItemKind::BuildingsRoot), true);
        // Names and Values are parallel lists: the key and its value are added one after the
        // other, so both land at the same index.
        auto *key = buildings->Names.Add(std::make_unique<TJSONString>(buildings, NewBuildingKey));
        auto *building = buildings->Values.Add(std::make_unique<TJSONObject>(buildings));
        AppendPosition(PositionsOf(building, true), x, z);
        return {kind, NewBuildingKey, key, building, {}};
    }
    case TItemKind::TerrainM: {
        TJSONArray *modifiers = GetArr(document, SectionKey(TItemKind::TerrainMRoot), true);
        auto *modifier = AppendTo(modifiers, Point(modifiers, x, z));
        SetNum(modifier, "radius", NewTerrainModifierRadius);
        return NamedEntry(kind, modifier);
    }
    case TItemKind::Teleport: {
        TJSONArray *teleports = GetArr(document, SectionKey(TItemKind::TeleportsRoot), true);
        auto teleport = std::make_unique<TJSONObject>(teleports);
        SetNum(teleport.get(), "radius", NewTeleportRadius);
        SetNum(teleport.get(), "visible_range", NewTeleportVisibleRange);
        // The first end (slider 0) gets the clicked point and the second end lies
        // NewTeleportLength lower in z; for example, (100, 50) gives ends at (100, 50) and (100,
        // 10).
        SetPoint(TeleportEndOf(teleport.get(), 0, true), x, z);
        SetPoint(TeleportEndOf(teleport.get(), 1, true), x, z - NewTeleportLength);
        return NamedEntry(kind, AppendTo(teleports, std::move(teleport)));
    }
    default:
        // Only kinds that some row of the kinds table names as Adds reach this switch; any other
        // kind is a programming error, not a user error.
        throw std::logic_error("items of this kind cannot be added");
    }
}

TJSONObject *AppendPosition(TJSONArray *positions, double x, double z)
{
    return AppendTo(positions, Point(positions, x, z));
}

bool SwapItems(TJSONStreamClass *first, TJSONStreamClass *second)
{
    if (first->Parent != second->Parent)
        return false;
    // Both indices are read before anything is exchanged, and the names are exchanged with the
    // same pair so that each key stays beside its value.
    if (auto *object = dynamic_cast<TJSONObject *>(first->Parent)) {
        const int i = IndexInParent(*first);
        const int j = IndexInParent(*second);
        object->Values.Exchange(i, j);
        object->Names.Exchange(i, j);
    } else if (auto *array = dynamic_cast<TJSONArray *>(first->Parent)) {
        array->Items.Exchange(IndexInParent(*first), IndexInParent(*second));
    }
    return true;
}
