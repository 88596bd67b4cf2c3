// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRect>

#include <array>

// Shapes of the map that cover a premultiplied 32-bit image pixel by pixel,
// anti-aliased, touching only the pixels within clip; coordinates in the
// image's own pixels. Each pixel's coverage follows from the whole shape, so
// a shape drawn in pieces, clip by clip, is the shape drawn at once.
//
// QPainter strokes a pen wider than a pixel, and fills a large circle,
// through its general path rasterizer, which walks the whole outline however
// little of it a clip lets through: a thousand long teleport links cost a
// fifth of a second per frame, a thousand camera wedges a tenth, and large
// circles cost each narrow strip of a drag as much as the whole circle.

// A straight line with square caps.
void StrokeLine(QImage &image, const QLineF &line, double width, const QColor &color, const QRect &clip);

// The outline of a triangle, mitred at its corners, none of which may be
// sharper than 30°. A triangle of no area is left out.
void StrokeTriangle(QImage &image, const std::array<QPointF, 3> &corners, double width, const QColor &color,
                    const QRect &clip);

// A circle whose outline of the given width is centred on the radius, with
// an optional fill that stops where the outline begins, so that translucent
// colours are not blended twice.
void DrawCircle(QImage &image, QPointF centre, double radius, double outlineWidth, const QColor *fill,
                const QColor &border, const QRect &clip);
