// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/itemmappoint.h"

#include "kvcore/json/jsonmembers.h"

namespace {

// Reads a member without creating anything. An owner that is no object gives null, and so does a
// missing key. The map's read-only paths all come through here.
const TJSONStreamClass *Member(const TJSONStreamClass *owner, const char *key)
{
    const auto *object = JSONAs<TJSONObject>(owner);
    return object ? object->ByName(key) : nullptr;
}

// Missing reads 0, as the map has always read it.
std::optional<double> Coordinate(const TJSONObject &point, const char *key)
{
    const TJSONStreamClass *value = point.ByName(key);
    if (!value)
        return 0.0;
    if (const auto *number = JSONAs<TJSONNumber>(value))
        return number->Value;
    // A value of any other type is no coordinate, so WorldPointOf gives no point rather than
    // reading it as 0.
    return std::nullopt;
}

// The empty value is made only where it is missing: the map asks this of
// every item each time it reads the document.
template<class Value>
void AddIfMissing(TJSONObject *object, const char *key)
{
    // A member that is already there is kept whatever its type, so only a key that is truly absent
    // gets filled.
    if (!object->ByName(key))
        object->Append(key, std::make_unique<Value>(object));
}

const char *EndKey(int end)
{
    // Every end other than 0 maps to "to", so no index reads past the two keys: EndKey(5) is "to".
    return TeleportEndKeys[end == 0 ? 0 : 1];
}

} // namespace

TJSONArray *PositionsOf(TJSONStreamClass *item, bool createIfMissing)
{
    return GetArr(item, PositionsKey, createIfMissing);
}

TJSONObject *TeleportEndOf(TJSONStreamClass *item, int end, bool createIfMissing)
{
    return GetObj(item, EndKey(end), createIfMissing);
}

std::string PositionField(int index)
{
    // PositionField(2) joins "position", "[", "2" and "]" into "position[2]".
    return std::string(PositionsKey) + '[' + std::to_string(index) + ']';
}

std::optional<TWorldPoint> WorldPointOf(const TJSONStreamClass *object)
{
    const auto *point = JSONAs<TJSONObject>(object);
    if (!point)
        return std::nullopt;
    const std::optional<double> x = Coordinate(*point, "x");
    const std::optional<double> z = Coordinate(*point, "z");
    // Both coordinates must be readable: {"x": 3} gives (3, 0), but {"x": 3, "z": "a"} gives no
    // point.
    if (!x || !z)
        return std::nullopt;
    return TWorldPoint{*x, *z};
}

bool ShownOnMap(TItemKind kind)
{
    return ItemKindInfo(kind).MapPlace != TMapPlace::Nowhere;
}

std::optional<TMapPoint> MapPointDetail::PointAt(int index, const TJSONStreamClass *value)
{
    const std::optional<TWorldPoint> at = WorldPointOf(value);
    if (!at)
        return std::nullopt;
    // WorldPointOf returns a point only for an object, so the value can be cast down here without
    // another check.
    return TMapPoint{index, static_cast<const TJSONObject *>(value), *at};
}

const TJSONArray *MapPointDetail::Positions(const TJSONStreamClass *item)
{
    // A "position" member that is not an array reads as null, so ForEachMapPoint skips the list.
    return JSONAs<TJSONArray>(Member(item, PositionsKey));
}

const TJSONStreamClass *MapPointDetail::End(const TJSONStreamClass *item, int end)
{
    return Member(item, EndKey(end));
}

std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, const TJSONStreamClass *item, int position)
{
    // For OwnPoint the position is ignored. For Positions, an index outside 0 to Count-1 gives
    // nothing, such as position 3 on a two-entry list. For FromTo, every nonzero position reads
    // "to".
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::OwnPoint:
        return WorldPointOf(item);
    case TMapPlace::Positions: {
        const TJSONArray *positions = MapPointDetail::Positions(item);
        return positions && position >= 0 && position < positions->Count() ? WorldPointOf(positions->ItemAt(position))
                                                                           : std::nullopt;
    }
    case TMapPlace::FromTo:
        return WorldPointOf(MapPointDetail::End(item, position));
    case TMapPlace::Nowhere:
        break;
    }
    return std::nullopt;
}

std::string MapPointField(TItemKind kind, int index)
{
    // OwnPoint and Nowhere fall to the default and give the empty string.
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::Positions:
        return PositionField(index);
    case TMapPlace::FromTo:
        return EndKey(index);
    default:
        return {};
    }
}

void AddMissingMapPlaces(TItemKind kind, TJSONStreamClass *item)
{
    auto *object = JSONAs<TJSONObject>(item);
    if (!object)
        return;
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::Positions:
        AddIfMissing<TJSONArray>(object, PositionsKey);
        break;
    case TMapPlace::FromTo:
        // Each end is added only if absent, so a teleport that has only "from" gains just "to".
        for (const char *key : TeleportEndKeys)
            AddIfMissing<TJSONObject>(object, key);
        break;
    default:
        break;
    }
}

void ShiftOnMap(TItemKind kind, TJSONStreamClass *item, double dx, double dz)
{
    // Only points whose x and z read as numbers or are missing come through here.
    ForEachMapPoint(kind, item, [dx, dz](const TMapPoint &point) {
        // The item is the caller's to change: the point only came back read-only.
        auto *object = const_cast<TJSONObject *>(point.Object);
        // x and z are shifted on their own: a point at (10, 20) moved by (5, -5) ends at (15, 15).
        for (const auto &[key, offset] : {std::pair{"x", dx}, std::pair{"z", dz}}) {
            if (auto *number = JSONAs<TJSONNumber>(object->ByName(key)))
                number->Value += offset;
        }
    });
}
