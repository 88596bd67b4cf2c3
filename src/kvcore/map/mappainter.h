// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/itemkinds.h"
#include "map/viewtransform.h"
#include "json/jsonvalues.h"

#include <QImage>

#include <optional>

// What the map shows as selected: the tree's selected item, the point the
// panel's position slider stands on, and the coordinates tool's pick.
struct TMapSelection
{
    std::optional<TItemKind> Kind;
    const TJSONStreamClass *Item = nullptr; // compared by identity
    std::optional<int> Current;             // position index; 0 "from", 1 "to"
    std::optional<TWorldPoint> Coordinate;
};

// Draws the whole map into a buffer of the view's size: the map image over
// the world square, then terrain modifiers, menu cameras, building
// positions, teleports and the coordinate. Reading the document creates the
// sections and sub-objects it lacks, as empty ones.
QImage PaintMap(QSize size, const TViewTransform &view, const QImage &mapImage, TJSONObject *document,
                const TMapSelection &selection);
