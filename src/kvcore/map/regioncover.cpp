// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/regioncover.h"

#include <algorithm>

namespace {

// Of the order of a marker with its label.
constexpr int CellSize = 64;

} // namespace

QRegion RegionCover(const std::vector<QRect> &rects, const QRect &view)
{
    // Ceiling division, so that a partial cell at the right or bottom edge still counts: a width
    // of 130 gives 3 columns of 64.
    const int columns = (view.width() + CellSize - 1) / CellSize;
    const int rows = (view.height() + CellSize - 1) / CellSize;
    // A view of zero or negative size gives no cells and so an empty region.
    std::vector<bool> touched(std::size_t(std::max(0, columns * rows)), false);
    for (const QRect &rect : rects) {
        const QRect inView = rect & view;
        if (inView.isEmpty())
            continue;
        // Because inView lies within view, the offsets are never negative and integer division
        // floors them. right() and bottom() are inclusive: a rectangle reaching offset 64 touches
        // cell 1.
        const int left = (inView.left() - view.left()) / CellSize;
        const int right = (inView.right() - view.left()) / CellSize;
        const int top = (inView.top() - view.top()) / CellSize;
        const int bottom = (inView.bottom() - view.top()) / CellSize;
        for (int row = top; row <= bottom; ++row)
            std::fill_n(touched.begin() + row * columns + left, right - left + 1, true);
    }
    // Row by row, runs from left to right: the banded order a region keeps.
    std::vector<QRect> runs;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (!touched[std::size_t(row * columns + column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && touched[std::size_t(row * columns + column)])
                ++column;
            // Clipping to the view cuts the last cell of a row or column short where the view is
            // not a multiple of 64.
            runs.push_back(QRect(view.left() + first * CellSize, view.top() + row * CellSize,
                                 (column - first) * CellSize, CellSize)
                           & view);
        }
    }
    QRegion cover;
    cover.setRects(runs.data(), int(runs.size()));
    return cover;
}
