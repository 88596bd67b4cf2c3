// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/maplayers.h"
#include "kvcore/map/viewtransform.h"

#include <optional>

// A map item near a world point: the item (terrain modifier, menu camera,
// teleport or building), which of its points (a teleport's end, a building's
// position; -1 for items with one point) and how far it is.
struct TMapHit
{
    TJSONStreamClass *Item = nullptr;
    int Index = -1;
    double Distance = 0;
};

// Closer than this in world units, whatever the zoom, a click picks the item.
inline constexpr double HitDistance = 64;

// The nearest point of the document's map items, scanned as terrain
// modifiers, menu cameras, teleport ends, building positions; among equal
// distances the first scanned wins. Sections that are absent or of another
// type, points that the map does not draw, and kinds that the layers hide
// have no points.
std::optional<TMapHit> NearestMapItem(TJSONObject *document, TWorldPoint point, const TMapLayers &layers = {});
