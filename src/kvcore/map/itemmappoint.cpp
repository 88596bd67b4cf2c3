// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/itemmappoint.h"

#include "kvcore/json/jsonmembers.h"

namespace {

std::optional<TWorldPoint> PointOf(TJSONStreamClass *at)
{
    if (!at)
        return std::nullopt;
    return TWorldPoint{GetNum(at, "x", 0), GetNum(at, "z", 0)};
}

} // namespace

bool ShownOnMap(TItemKind kind)
{
    return ItemKindInfo(kind).MapPlace != TMapPlace::Nowhere;
}

std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, TJSONStreamClass *item, int position)
{
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::OwnPoint:
        return PointOf(item);
    case TMapPlace::Positions: {
        const TJSONArray *positions = GetArr(item, "position", false);
        return positions && position >= 0 && position < positions->Count() ? PointOf(positions->ItemAt(position))
                                                                           : std::nullopt;
    }
    case TMapPlace::FromTo:
        return PointOf(GetObj(item, position == 0 ? "from" : "to", false));
    case TMapPlace::Nowhere:
        break;
    }
    return std::nullopt;
}
