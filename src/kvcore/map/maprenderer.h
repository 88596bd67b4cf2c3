// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/mapscene.h"
#include "kvcore/map/markersprites.h"

#include <QImage>
#include <QRegion>

#include <vector>

// A shape of the scene where one view puts it, in whole pixels.
struct TScreenShape
{
    TMapShapeKind Kind;
    const TMarkerStyle *Style;
    const QColor *Color;
    QPoint At;
    QPoint To;    // a line's other end; a label's width and height
    float Radius; // pixels
    float Angle;
    QString Text; // a label's

    // Everything the shape may touch, anti-aliasing included.
    QRect Bounds() const;
    friend bool operator==(const TScreenShape &, const TScreenShape &) = default;
};

// Where one frame puts everything, and what it was made for.
struct TMapFrame
{
    QSize Size;
    qreal DevicePixelRatio = 0;
    double Zoom = 0;
    qint64 MapImageKey = 0;
    QRect WorldSquare;
    std::vector<TScreenShape> Shapes;
    bool Unwieldy = false; // a shape reaches far beyond the view: drawn whole every time
};

// Draws the map into a buffer that it keeps from frame to frame, and redraws
// only what a frame changed: after a pan the buffer scrolls and only the
// strips it uncovers are drawn, after an edit or a new selection only the
// places of the shapes that differ. Shapes outside the view are skipped,
// and circles are copied from sprites made once per zoom. A large redraw is
// shared out among the processors, a band of rows each. While the wheel
// turns, the last exact picture can stand in, stretched to the new zoom.
class TMapRenderer
{
public:
    // The picture of the frame, size × the device pixel ratio pixels large.
    const QImage &Render(QSize size, qreal devicePixelRatio, const TViewTransform &view, const QImage &mapImage,
                         const std::vector<TMapShape> &scene);

    // The last exact picture stretched so that its world square lands where
    // the view puts it now: a stand-in costing one copy, where an exact frame
    // after a zoom redraws every shape. The next Render draws exactly again.
    // nullptr when there is no picture of this size and map image to stretch.
    const QImage *Stretch(QSize size, qreal devicePixelRatio, const TViewTransform &view, const QImage &mapImage);

    // What the last frame redrew, for the benchmarks and the tests.
    const QRegion &Redrawn() const { return m_redrawn; }

private:
    static TMapFrame Layout(QSize size, qreal devicePixelRatio, const TViewTransform &view, const QImage &mapImage,
                            const std::vector<TMapShape> &scene);
    QRegion Changed(const TMapFrame &frame, QPoint shift) const;
    void Draw(const TMapFrame &frame, const QImage &mapImage, const QRegion &region);
    // The map image in the buffer's own format, converted once per image:
    // scaled from another format, every frame would take the painter's slow
    // path, which converts each pixel again.
    const QImage &Premultiplied(const QImage &mapImage);
    // The sprite of each circle the region shows, made here so that the
    // threads drawing it only read them; nullptr for other shapes.
    std::vector<const QImage *> Sprites(const TMapFrame &frame, const QRegion &region);

    QImage m_buffer;
    TMapFrame m_frame; // of the last exact picture
    // While stretched frames stand in, the exact picture they stretch.
    QImage m_exact;
    bool m_stretched = false;
    QRegion m_redrawn;
    TMarkerSprites m_sprites;
    QImage m_premultiplied;
    qint64 m_premultipliedOf = 0; // the cache key of the image it was made of
};
