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
    return kind == TItemKind::TerrainM || kind == TItemKind::MenuCamera || kind == TItemKind::Building
           || kind == TItemKind::Teleport;
}

std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, TJSONStreamClass *item, int position)
{
    switch (kind) {
    case TItemKind::TerrainM:
    case TItemKind::MenuCamera:
        return PointOf(item);
    case TItemKind::Building: {
        const TJSONArray *positions = GetArr(item, "position", false);
        return positions && position >= 0 && position < positions->Count() ? PointOf(positions->ItemAt(position))
                                                                           : std::nullopt;
    }
    case TItemKind::Teleport:
        return PointOf(GetObj(item, position == 0 ? "from" : "to", false));
    default:
        return std::nullopt;
    }
}
