// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/viewtransform.h"

#include <optional>
#include <string>

// The members that hold an item's points, as the file names them: a list of
// positions (a building's, a wheel's) and a teleport's two ends.
inline constexpr const char *PositionsKey = "position";
inline constexpr const char *TeleportEndKeys[] = {"from", "to"};

// As GetArr and GetObj read them: a member of another type is an invalid
// type cast. end is 0 for "from", anything else for "to".
TJSONArray *PositionsOf(TJSONStreamClass *item, bool createIfMissing);
TJSONObject *TeleportEndOf(TJSONStreamClass *item, int end, bool createIfMissing);

// A position's place in messages, such as "position[2]".
std::string PositionField(int index);

// An object's x and z: a missing coordinate reads 0. A value that is no
// object, or a coordinate of another type, is no point: the map neither
// draws it nor guesses a place for it.
std::optional<TWorldPoint> WorldPointOf(const TJSONStreamClass *object);

// One point that the map shows of an item.
struct TMapPoint
{
    // -1 for the item's own point; else the position's index, or the end
    // (0 "from", 1 "to").
    int Index = -1;
    const TJSONObject *Object = nullptr; // holds the point's "x" and "z"
    TWorldPoint At;
};

// Whether the map shows items of the kind, as the kind's row says.
bool ShownOnMap(TItemKind kind);

namespace MapPointDetail {
std::optional<TMapPoint> PointAt(int index, const TJSONStreamClass *value);
const TJSONArray *Positions(const TJSONStreamClass *item);
const TJSONStreamClass *End(const TJSONStreamClass *item, int end);
} // namespace MapPointDetail

// Calls visit with every point that the map shows of an item, by its kind's
// map place: its own point; each entry of its "position" list in order; its
// "from", then its "to". What the point rules above leave out is skipped, as
// is a list or an end of another type. Reading creates nothing.
template<class Visit>
void ForEachMapPoint(TItemKind kind, const TJSONStreamClass *item, Visit &&visit)
{
    const auto offer = [&visit](int index, const TJSONStreamClass *value) {
        if (const std::optional<TMapPoint> point = MapPointDetail::PointAt(index, value))
            visit(*point);
    };
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::OwnPoint:
        offer(-1, item);
        break;
    case TMapPlace::Positions:
        if (const TJSONArray *positions = MapPointDetail::Positions(item)) {
            for (int i = 0; i < positions->Count(); ++i)
                offer(i, positions->ItemAt(i));
        }
        break;
    case TMapPlace::FromTo:
        offer(0, MapPointDetail::End(item, 0));
        offer(1, MapPointDetail::End(item, 1));
        break;
    case TMapPlace::Nowhere:
        break;
    }
}

// The point at the position a selection names: for items with one point,
// that point whatever the position. Nothing where ForEachMapPoint has none.
std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, const TJSONStreamClass *item, int position);

// Where a point of a map item stands in messages: "" for its own point,
// "position[2]", "from", "to".
std::string MapPointField(TItemKind kind, int index);

// Gives a map item the members of its map place that it lacks, empty: a
// building its "position" list, a teleport its "from" and "to". A member of
// another type, or an item that is no object, stays as it is.
void AddMissingMapPlaces(TItemKind kind, TJSONStreamClass *item);

// Moves every point the map shows of the item by the offset in world x and
// z; a coordinate the point lacks stays missing.
void ShiftOnMap(TItemKind kind, TJSONStreamClass *item, double dx, double dz);
