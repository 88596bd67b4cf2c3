// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/pixelshapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace {

constexpr int PrefetchRows = 8;

// The four 8-bit channels of a premultiplied pixel times alpha / 255, two
// channels at a time, rounded.
std::uint32_t Scaled(std::uint32_t pixel, std::uint32_t alpha)
{
    std::uint32_t redBlue = (pixel & 0x00ff00ffu) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    std::uint32_t alphaGreen = ((pixel >> 8) & 0x00ff00ffu) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// A pixel of the source colour over the one there, covered by alpha / 255.
void Blend(std::uint32_t &pixel, std::uint32_t source, std::uint32_t alpha)
{
    const std::uint32_t drawn = Scaled(source, alpha);
    pixel = drawn + Scaled(pixel, 255 - (drawn >> 24));
}

std::uint32_t Alpha(double coverage)
{
    return static_cast<std::uint32_t>(coverage * 255 + 0.5);
}

// How much of a pixel lies on the inner side of an edge reach away from the
// pixel's centre, where the edge's normal spreads the pixel's square over
// 1 / perPixel: a linear ramp, exact for edges along the grid.
double Inside(double reach, double perPixel)
{
    return std::clamp(reach * perPixel + 0.5, 0.0, 1.0);
}

// How much of a pixel lies between two parallel edges, lo and hi along their
// normal from the pixel's centre.
double Between(double lo, double hi, double perPixel)
{
    return Inside(hi, perPixel) + Inside(-lo, perPixel) - 1;
}

// The columns first … last of a row but those of the span from … to within
// them, which the caller has covered whole or left alone.
template<class Cover>
void AroundSpan(int first, int last, int from, int to, const Cover &cover)
{
    for (int column = first; column < std::min(from, last + 1); ++column)
        cover(column);
    for (int column = std::max(to + 1, first); column <= last; ++column)
        cover(column);
}

// The part of the segment within the rectangle (Liang and Barsky's
// clipping), nothing when it misses it.
std::optional<QLineF> ClippedLine(const QLineF &line, const QRectF &rect)
{
    const double along[] = {-line.dx(), line.dx(), -line.dy(), line.dy()};
    const double room[] = {line.x1() - rect.left(), rect.right() - line.x1(), line.y1() - rect.top(),
                           rect.bottom() - line.y1()};
    double from = 0;
    double to = 1;
    for (int side = 0; side < 4; ++side) {
        if (along[side] == 0) {
            if (room[side] < 0)
                return std::nullopt;
            continue;
        }
        const double t = room[side] / along[side];
        if (along[side] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return std::nullopt;
    }
    return QLineF(line.pointAt(from), line.pointAt(to));
}

// The first and the last pixel, within lo … hi, whose centre lies at or
// after from, or at or before to: clamped before they become whole, so that
// places far off the image cannot overflow.
int FirstPixel(double from, int lo, int hi)
{
    return static_cast<int>(std::clamp(std::ceil(from - 0.5), double(lo), double(hi) + 1));
}

int LastPixel(double to, int lo, int hi)
{
    return static_cast<int>(std::clamp(std::floor(to - 0.5), double(lo) - 1, double(hi)));
}

// The x range of a row where lo <= slope * x + offset <= hi, narrowed.
void Narrow(double slope, double offset, double lo, double hi, double &from, double &to)
{
    if (slope == 0) {
        if (offset < lo || offset > hi)
            to = from - 1;
        return;
    }
    const double a = (lo - offset) / slope;
    const double b = (hi - offset) / slope;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
}

} // namespace

void StrokeLine(QImage &image, const QLineF &line, double width, const QColor &color, const QRect &clip)
{
    const QRect area = clip & image.rect();
    const double length = line.length();
    if (area.isEmpty() || !std::isfinite(length))
        return;
    // A line of no length is its square cap alone, facing along x.
    const double ux = length > 0 ? line.dx() / length : 1;
    const double uy = length > 0 ? line.dy() / length : 0;
    const double half = width / 2;
    // How far a pixel's square reaches across the line, and along it.
    const double spread = std::abs(ux) + std::abs(uy);
    // Pixel centres further out than this from the stroke stay untouched.
    const double reach = half + spread / 2;
    // Only the rows of the piece of the line near the clip: a drag draws a
    // long line in many narrow strips.
    const double near = reach * std::numbers::sqrt2 + 1;
    const std::optional<QLineF> piece = ClippedLine(line, QRectF(area).adjusted(-near, -near, near, near));
    if (!piece)
        return;
    const int firstRow = FirstPixel(std::min(piece->y1(), piece->y2()) - near, area.top(), area.bottom());
    const int lastRow = LastPixel(std::max(piece->y1(), piece->y2()) + near, area.top(), area.bottom());

    const std::uint32_t source = qPremultiply(color.rgba());
    const double perPixel = 1 / spread;
    const double columnsPerRow = uy != 0 ? std::clamp(ux / uy, -1e6, 1e6) : 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = row + 0.5 - line.y1();
        // Across the line: x * -uy + y * ux; along it: x * ux + y * uy, where
        // x is a pixel centre's distance from the line's start.
        double from = area.left() + 0.5;
        double to = area.right() + 0.5;
        Narrow(-uy, line.x1() * uy + y * ux, -reach, reach, from, to);
        Narrow(ux, -line.x1() * ux + y * uy, -reach, length + reach, from, to);
        if (from > to)
            continue;
        const int first = FirstPixel(from, area.left(), area.right());
        const int last = LastPixel(to, area.left(), area.right());
        // Each pixel's place is worked out afresh, not summed up step by
        // step, so that it does not depend on where the clip starts.
        const double acrossAtZero = (0.5 - line.x1()) * -uy + y * ux;
        const double alongAtZero = (0.5 - line.x1()) * ux + y * uy;
        auto *pixels = reinterpret_cast<std::uint32_t *>(image.scanLine(row));
        // A steep line touches a new row of the image at every step, too far
        // from the last for the processor to fetch it in advance unasked.
        if (row + PrefetchRows <= lastRow) {
            const int ahead =
                std::clamp(first + static_cast<int>(PrefetchRows * columnsPerRow), area.left(), area.right());
            __builtin_prefetch(image.constScanLine(row + PrefetchRows) + std::size_t(ahead) * 4, 1);
        }
        for (int column = first; column <= last; ++column) {
            const double across = acrossAtZero - column * uy;
            const double along = alongAtZero + column * ux;
            const double coverage = Between(-half - across, half - across, perPixel)
                                    * Between(-half - along, length + half - along, perPixel);
            if (const std::uint32_t alpha = Alpha(coverage))
                Blend(pixels[column], source, alpha);
        }
    }
}

void StrokeTriangle(QImage &image, const std::array<QPointF, 3> &corners, double width, const QColor &color,
                    const QRect &clip)
{
    const QRect area = clip & image.rect();
    const double twiceArea = (corners[1].x() - corners[0].x()) * (corners[2].y() - corners[0].y())
                             - (corners[2].x() - corners[0].x()) * (corners[1].y() - corners[0].y());
    if (area.isEmpty() || !(std::abs(twiceArea) > 1e-9 && std::abs(twiceArea) < 1e18))
        return;
    const double half = width / 2;
    // Each side's outward unit normal and where the side's line stands along
    // it: a point's distance outside the side is x * NormalX + y * NormalY - Offset.
    struct TSide
    {
        double NormalX, NormalY, Offset, PerPixel;
    };
    std::array<TSide, 3> sides;
    double perimeter = 0;
    for (int i = 0; i < 3; ++i) {
        const QPointF &from = corners[i];
        const QPointF &to = corners[(i + 1) % 3];
        const double length = QLineF(from, to).length();
        perimeter += length;
        // Outward: away from the third corner, whichever way the corners turn.
        const double sign = twiceArea > 0 ? 1 : -1;
        const double nx = sign * (to.y() - from.y()) / length;
        const double ny = sign * (from.x() - to.x()) / length;
        sides[i] = {nx, ny, from.x() * nx + from.y() * ny, 1 / (std::abs(nx) + std::abs(ny))};
    }
    // Offset inwards by half the width, the sides meet only while the
    // triangle's inscribed circle is wider: else there is no hole.
    const bool hollow = std::abs(twiceArea) / perimeter > half;
    double top = corners[0].y(), bottom = top;
    for (const QPointF &corner : corners) {
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    // How far mitres reach beyond a corner: half the width over the sine of
    // half the corner's angle, within twice the width down to corners of 30°.
    const double reach = 2 * width + 1;
    const int firstRow = FirstPixel(top - reach, area.top(), area.bottom());
    const int lastRow = LastPixel(bottom + reach, area.top(), area.bottom());
    const std::uint32_t source = qPremultiply(color.rgba());
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = row + 0.5;
        // Pixels touched by the outer edges, and pixels wholly within the hole.
        double from = area.left() + 0.5;
        double to = area.right() + 0.5;
        double holeFrom = from;
        double holeTo = hollow ? to : from - 1;
        for (const TSide &side : sides) {
            const double offset = y * side.NormalY - side.Offset;
            Narrow(side.NormalX, offset, -1e18, half + 0.5 / side.PerPixel, from, to);
            Narrow(side.NormalX, offset, -1e18, -half - 0.5 / side.PerPixel, holeFrom, holeTo);
        }
        if (from > to)
            continue;
        const int first = FirstPixel(from, area.left(), area.right());
        const int last = LastPixel(to, area.left(), area.right());
        int holeFirst = last + 1;
        int holeLast = last;
        if (holeFrom <= holeTo) {
            holeFirst = FirstPixel(holeFrom, first, last);
            holeLast = LastPixel(holeTo, first, last);
        }
        auto *pixels = reinterpret_cast<std::uint32_t *>(image.scanLine(row));
        const auto edge = [&](int column) {
            const double x = column + 0.5;
            double outer = 1;
            double inner = hollow ? 1 : 0;
            for (const TSide &side : sides) {
                const double outside = x * side.NormalX + y * side.NormalY - side.Offset;
                outer = std::min(outer, Inside(half - outside, side.PerPixel));
                inner = std::min(inner, Inside(-half - outside, side.PerPixel));
            }
            if (const std::uint32_t alpha = Alpha(std::max(0.0, outer - inner)))
                Blend(pixels[column], source, alpha);
        };
        AroundSpan(first, last, holeFirst, holeLast, edge);
    }
}

void DrawCircle(QImage &image, QPointF centre, double radius, double outlineWidth, const QColor *fill,
                const QColor &border, const QRect &clip)
{
    const QRect area = clip & image.rect();
    if (area.isEmpty()
        || !(radius >= 0 && std::isfinite(radius) && std::isfinite(centre.x()) && std::isfinite(centre.y())))
        return;
    const double half = outlineWidth / 2;
    const double inner = radius - half;
    const bool filled = fill && inner > 0;
    const std::uint32_t fillSource = filled ? qPremultiply(fill->rgba()) : 0;
    const std::uint32_t borderSource = qPremultiply(border.rgba());
    // Pixel centres this far out are untouched, and this far in lie wholly
    // within the fill, clear of the outline.
    const double outer = radius + half + 0.5;
    const double core = inner - 0.5;
    const int firstRow = FirstPixel(centre.y() - outer, area.top(), area.bottom());
    const int lastRow = LastPixel(centre.y() + outer, area.top(), area.bottom());
    for (int row = firstRow; row <= lastRow; ++row) {
        const double dy = row + 0.5 - centre.y();
        if (std::abs(dy) >= outer)
            continue;
        const double reach = std::sqrt(outer * outer - dy * dy);
        const int first = FirstPixel(centre.x() - reach, area.left(), area.right());
        const int last = LastPixel(centre.x() + reach, area.left(), area.right());
        // The core's columns: an empty range where the row misses it.
        int coreFirst = last + 1;
        int coreLast = last;
        if (std::abs(dy) < core) {
            const double coreReach = std::sqrt(core * core - dy * dy);
            coreFirst = FirstPixel(centre.x() - coreReach, first, last);
            coreLast = LastPixel(centre.x() + coreReach, first, last);
        }
        auto *pixels = reinterpret_cast<std::uint32_t *>(image.scanLine(row));
        const auto edge = [&](int column) {
            const double dx = column + 0.5 - centre.x();
            const double distance = std::sqrt(dx * dx + dy * dy);
            // The edges run across the radius through the pixel.
            const double spread = std::abs(dx) + std::abs(dy);
            const double perPixel = spread > 0 ? distance / spread : 1;
            if (filled) {
                if (const std::uint32_t alpha = Alpha(Between(-outer, inner - distance, perPixel)))
                    Blend(pixels[column], fillSource, alpha);
            }
            if (const std::uint32_t alpha = Alpha(Between(inner - distance, radius + half - distance, perPixel)))
                Blend(pixels[column], borderSource, alpha);
        };
        if (filled) {
            for (int column = coreFirst; column <= coreLast; ++column)
                Blend(pixels[column], fillSource, 255);
        }
        AroundSpan(first, last, coreFirst, coreLast, edge);
    }
}
