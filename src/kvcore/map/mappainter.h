// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/mapscene.h"

#include <QImage>

class TJSONObject;

// Draws the whole map into a buffer of the view's size: the map image over
// the world square, then terrain modifiers, menu cameras, building
// positions, teleports and the coordinate, as the layers show them. Reading
// the document creates the sections and sub-objects it lacks, as empty ones.
QImage PaintMap(QSize size, const TViewTransform &view, const QImage &mapImage, TJSONObject *document,
                const TMapSelection &selection, const TMapLayers &layers = {});
