// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// A world position on the map: x grows upwards on the screen, z to the left.
struct TWorldPoint
{
    double x = 0;
    double z = 0;

    bool operator==(const TWorldPoint &) const = default;
};

// The map view: which world point is at the centre of the control and how
// many pixels a world unit takes. Both stay within their limits.
class TViewTransform
{
public:
    static constexpr double MinZoom = 0.3;
    static constexpr double MaxZoom = 10.0;
    static constexpr double WorldExtent = 1024.0;

    // Element 0 is world x, element 1 world z. The setters bring a value
    // within the limits; one that is not finite leaves the view as it is.
    double ViewCenter(int index) const { return m_viewCenter[index]; }
    void SetViewCenter(int index, double value);

    double Zoom() const { return m_zoom; }
    void SetZoom(double value);

    // Rounded half to even to whole pixels.
    QPoint WorldToScreen(TWorldPoint world, QSize size) const;
    // Unrounded.
    TWorldPoint ScreenToWorld(QPoint pixel, QSize size) const;
    // Where the map image lands: the world square from -1024 to 1024.
    QRect WorldSquareOnScreen(QSize size) const;

private:
    double m_viewCenter[2] = {0, 0};
    double m_zoom = MinZoom;
};
