// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/viewtransform.h"

#include "kvcore/map/rounding.h"

#include <algorithm>
#include <cmath>

// A value that is no number (NaN, infinite: from hostile settings) is no
// place to go, and would end up in the items added at the view's centre; the
// view stays where it is.
void TViewTransform::SetViewCenter(int index, double value)
{
    if (std::isfinite(value))
        m_viewCenter[index] = std::clamp(value, -WorldExtent, WorldExtent);
}

void TViewTransform::SetZoom(double value)
{
    if (std::isfinite(value))
        m_zoom = std::clamp(value, MinZoom, MaxZoom);
}

QPoint TViewTransform::WorldToScreen(TWorldPoint world, QSize size) const
{
    return {RoundHalfEven(size.width() / 2.0 + (m_viewCenter[1] - world.z) * m_zoom),
            RoundHalfEven(size.height() / 2.0 + (m_viewCenter[0] - world.x) * m_zoom)};
}

TWorldPoint TViewTransform::ScreenToWorld(QPoint pixel, QSize size) const
{
    TWorldPoint world;
    world.z = m_viewCenter[1] - (pixel.x() - size.width() / 2.0) / m_zoom;
    world.x = m_viewCenter[0] - (pixel.y() - size.height() / 2.0) / m_zoom;
    return world;
}

QRect TViewTransform::WorldSquareOnScreen(QSize size) const
{
    const double cx = size.width() / 2.0 + m_zoom * m_viewCenter[1];
    const double cy = size.height() / 2.0 + m_zoom * m_viewCenter[0];
    const double half = WorldExtent * m_zoom;
    const QPoint topLeft(RoundHalfEven(cx - half), RoundHalfEven(cy - half));
    const QPoint bottomRight(RoundHalfEven(cx + half), RoundHalfEven(cy + half));
    // Right and bottom are edges, not the last pixels inside.
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}
