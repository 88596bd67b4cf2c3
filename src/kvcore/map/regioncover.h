// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRegion>

#include <vector>

// The cells of a grid over the view that the rectangles touch, as a region
// of one rectangle per run of cells in a row. A new selection of many items
// changes hundreds of small scattered rectangles; their exact union falls
// into thousands of pieces, each drawn over every shape near it, where a
// few dozen larger pieces draw a little more area at a fraction of the cost.
QRegion RegionCover(const std::vector<QRect> &rects, const QRect &view);
