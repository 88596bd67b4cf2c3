// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/maprenderer.h"

#include "kvcore/map/pixelshapes.h"
#include "kvcore/map/rounding.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace {

// Half the opening of a camera's view wedge and the length of its sides.
constexpr float WedgeHalfAngle = static_cast<float>(std::numbers::pi / 4.5);
constexpr float WedgeLength = 20;
// Outline width and anti-aliasing around lines and wedges.
constexpr int StrokeMargin = 3;
// Points beyond this are off any screen; held here, a rectangle's
// arithmetic cannot overflow.
constexpr int FarAway = 1 << 24;

constexpr int UnwieldyReach = 1 << 15;

// A caption starts this far right of its item's point, clear of the marker.
constexpr int LabelGap = 8;

QPoint Held(QPoint point)
{
    return {std::clamp(point.x(), -FarAway, FarAway), std::clamp(point.y(), -FarAway, FarAway)};
}

// A wedge's radius is the length of its sides in pixels.
std::array<QPointF, 3> WedgeCorners(const TScreenShape &wedge)
{
    const QPointF at = wedge.At;
    const float reach = wedge.Radius;
    return {at,
            QPointF(at.x() - std::cos(wedge.Angle + WedgeHalfAngle) * reach,
                    at.y() - std::sin(wedge.Angle + WedgeHalfAngle) * reach),
            QPointF(at.x() - std::cos(wedge.Angle - WedgeHalfAngle) * reach,
                    at.y() - std::sin(wedge.Angle - WedgeHalfAngle) * reach)};
}

// Moves the picture by shift device pixels; what it uncovers keeps old pixels.
void Scroll(QImage &image, QPoint shift)
{
    const int columns = image.width() - std::abs(shift.x());
    const int rows = image.height() - std::abs(shift.y());
    if (columns <= 0 || rows <= 0)
        return;
    const qsizetype bytes = qsizetype(columns) * 4;
    const int from = std::max(0, -shift.x()) * 4;
    const int to = std::max(0, shift.x()) * 4;
    const auto move = [&](int row) {
        std::memmove(image.scanLine(row + shift.y()) + to, image.constScanLine(row) + from, bytes);
    };
    if (shift.y() > 0) {
        for (int row = rows - 1; row >= 0; --row)
            move(row);
    } else {
        for (int row = -shift.y(); row < image.height(); ++row)
            move(row);
    }
}

qint64 Area(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

// The device pixels that a painter's clip to the rectangle lets through.
QRect DeviceRect(const QRect &rect, qreal devicePixelRatio)
{
    return QRectF(QPointF(rect.topLeft()) * devicePixelRatio, QSizeF(rect.size()) * devicePixelRatio).toRect();
}

QColor Background(const QImage &mapImage)
{
    return mapImage.isNull() ? QColor(Qt::transparent) : mapImage.pixelColor(0, 0);
}

} // namespace

QRect TScreenShape::Bounds() const
{
    switch (Kind) {
    case TMapShapeKind::Marker:
    case TMapShapeKind::Modifier:
    case TMapShapeKind::Ring: {
        const int reach = TMarkerSprites::Reach(Radius) + 1;
        return QRect(Held(At) - QPoint(reach, reach), QSize(2 * reach, 2 * reach));
    }
    case TMapShapeKind::Wedge: {
        // The corners lie within the wedge's side length of its tip.
        const int reach = static_cast<int>(std::ceil(Radius)) + StrokeMargin;
        return QRect(Held(At) - QPoint(reach, reach), QSize(2 * reach, 2 * reach));
    }
    case TMapShapeKind::Line:
        return QRect(Held(At), Held(To))
            .normalized()
            .adjusted(-StrokeMargin, -StrokeMargin, StrokeMargin, StrokeMargin);
    case TMapShapeKind::Label:
        return QRect(Held(At) + QPoint(LabelGap, -To.y() / 2), QSize(To.x(), To.y())).adjusted(-1, -1, 1, 1);
    }
    return {};
}

TMapRenderer::TFrame TMapRenderer::Layout(QSize size, qreal devicePixelRatio, const TViewTransform &view,
                                          const QImage &mapImage, const std::vector<TMapShape> &scene)
{
    TFrame frame{size, devicePixelRatio, view.Zoom(), mapImage.cacheKey(), view.WorldSquareOnScreen(size), {}};
    const double zoom = view.Zoom();
    const float wedgeReach = WedgeLength * static_cast<float>(zoom);
    frame.Shapes.reserve(scene.size());
    // A shape this far beyond the view may stand where its place saturated
    // when rounded to whole pixels: it no longer moves with the view as the
    // scrolled picture does.
    const QRect nearby =
        QRect(QPoint(0, 0), size).adjusted(-UnwieldyReach, -UnwieldyReach, UnwieldyReach, UnwieldyReach);
    // The font a painter on the buffer starts with; asked for only where
    // there are captions, which need a running application.
    std::optional<QFontMetrics> metrics;
    for (const TMapShape &shape : scene) {
        TScreenShape screen{shape.Kind, shape.Style, shape.Color, view.WorldToScreen(shape.At, size),
                            {},         0,           shape.Angle, {}};
        switch (shape.Kind) {
        case TMapShapeKind::Marker:
            screen.Radius = MarkerRadius(shape.Style->Size, zoom);
            break;
        case TMapShapeKind::Modifier:
        case TMapShapeKind::Ring:
            screen.Radius = static_cast<float>(RoundHalfEven(zoom * shape.Radius));
            break;
        case TMapShapeKind::Wedge:
            screen.Radius = wedgeReach;
            break;
        case TMapShapeKind::Line:
            screen.To = view.WorldToScreen(shape.To, size);
            break;
        case TMapShapeKind::Label: {
            if (!metrics)
                metrics.emplace(QGuiApplication::font());
            screen.Text = QString::fromUtf8(shape.Text);
            screen.To = QPoint(metrics->horizontalAdvance(screen.Text), metrics->height());
            break;
        }
        }
        frame.Shapes.push_back(screen);
        frame.Unwieldy = frame.Unwieldy || !nearby.contains(screen.Bounds());
    }
    return frame;
}

QRegion TMapRenderer::Changed(const TFrame &frame, QPoint shift) const
{
    const QRect view(QPoint(0, 0), frame.Size);
    QRegion changed = QRegion(view) - QRegion(view.translated(shift));
    for (std::size_t i = 0; i < frame.Shapes.size(); ++i) {
        TScreenShape before = m_frame.Shapes[i];
        before.At += shift;
        if (before.Kind == TMapShapeKind::Line)
            before.To += shift;
        const TScreenShape &now = frame.Shapes[i];
        if (!(before == now)) {
            changed += before.Bounds() & view;
            changed += now.Bounds() & view;
        }
    }
    return changed & view;
}

const QImage &TMapRenderer::Render(QSize size, qreal devicePixelRatio, const TViewTransform &view,
                                   const QImage &mapImage, const std::vector<TMapShape> &scene)
{
    TFrame frame = Layout(size, devicePixelRatio, view, mapImage, scene);
    const QPoint shift = frame.WorldSquare.topLeft() - m_frame.WorldSquare.topLeft();
    const QPointF deviceShift = QPointF(shift) * devicePixelRatio;
    const bool whole =
        m_buffer.isNull() || frame.Size != m_frame.Size || frame.DevicePixelRatio != m_frame.DevicePixelRatio
        || frame.Zoom != m_frame.Zoom || frame.MapImageKey != m_frame.MapImageKey
        || frame.WorldSquare.size() != m_frame.WorldSquare.size() || frame.Shapes.size() != m_frame.Shapes.size()
        || deviceShift != deviceShift.toPoint() || frame.Unwieldy || m_stretched;
    if (frame.Zoom != m_frame.Zoom || frame.DevicePixelRatio != m_frame.DevicePixelRatio)
        m_sprites.Clear();

    const QRect viewRect(QPoint(0, 0), size);
    QRegion redraw(viewRect);
    if (whole) {
        m_buffer = QImage(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        m_buffer.setDevicePixelRatio(devicePixelRatio);
    } else {
        redraw = Changed(frame, shift);
        // Past half the view, one pass over everything costs less than many pieces.
        if (Area(redraw) * 2 > qint64(size.width()) * size.height())
            redraw = viewRect;
        Scroll(m_buffer, deviceShift.toPoint());
    }
    if (!redraw.isEmpty())
        Draw(frame, mapImage, redraw);
    m_frame = std::move(frame);
    m_redrawn = redraw;
    m_stretched = false;
    return m_buffer;
}

const QImage *TMapRenderer::Stretch(QSize size, qreal devicePixelRatio, const TViewTransform &view,
                                    const QImage &mapImage)
{
    if (m_buffer.isNull() || size != m_frame.Size || devicePixelRatio != m_frame.DevicePixelRatio
        || mapImage.cacheKey() != m_frame.MapImageKey)
        return nullptr;
    // Stretching a stand-in again would blur it: each one starts from the exact picture.
    if (!m_stretched) {
        std::swap(m_exact, m_buffer);
        if (m_buffer.size() != m_exact.size()) {
            m_buffer = QImage(m_exact.size(), QImage::Format_ARGB32_Premultiplied);
            m_buffer.setDevicePixelRatio(devicePixelRatio);
        }
        m_stretched = true;
    }
    const QRect from = m_frame.WorldSquare;
    const QRect to = view.WorldSquareOnScreen(size);
    const double scale = double(to.width()) / from.width();
    const QRectF target(QPointF(to.topLeft()) - QPointF(from.topLeft()) * scale, QSizeF(size) * scale);
    QPainter painter(&m_buffer);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size), Background(mapImage));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, m_exact);
    m_redrawn = QRegion(QRect(QPoint(0, 0), size));
    return &m_buffer;
}

void TMapRenderer::Draw(const TFrame &frame, const QImage &mapImage, const QRegion &region)
{
    QPainter painter(&m_buffer);
    // Piece by piece: a clip of one rectangle leaves the anti-aliased edges as
    // a whole repaint draws them, where a clip region would fade them by a unit.
    for (const QRect &rect : region) {
        painter.setClipRect(rect);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Background(mapImage));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Stretched over the world square, pixel for pixel, without smoothing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (!mapImage.isNull())
            painter.drawImage(frame.WorldSquare, Premultiplied(mapImage));
        painter.setRenderHint(QPainter::Antialiasing);
        for (const TScreenShape &shape : frame.Shapes) {
            if (shape.Bounds().intersects(rect))
                DrawShape(painter, shape, frame.DevicePixelRatio, rect);
        }
    }
}

const QImage &TMapRenderer::Premultiplied(const QImage &mapImage)
{
    if (mapImage.format() == QImage::Format_ARGB32_Premultiplied)
        return mapImage;
    if (m_premultipliedOf != mapImage.cacheKey()) {
        m_premultiplied = mapImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_premultipliedOf = mapImage.cacheKey();
    }
    return m_premultiplied;
}

void TMapRenderer::DrawShape(QPainter &painter, const TScreenShape &shape, qreal devicePixelRatio, const QRect &clip)
{
    switch (shape.Kind) {
    case TMapShapeKind::Marker:
    case TMapShapeKind::Modifier:
    case TMapShapeKind::Ring: {
        const bool ring = shape.Kind == TMapShapeKind::Ring;
        const QColor *fill = ring ? nullptr : &shape.Style->Fill;
        const QColor &border = ring ? *shape.Color : shape.Style->Border;
        // Copies land on whole device pixels only at whole ratios.
        const QImage *sprite = devicePixelRatio == std::floor(devicePixelRatio)
                                   ? m_sprites.Sprite(fill, border, shape.Radius, devicePixelRatio)
                                   : nullptr;
        if (sprite) {
            const int reach = TMarkerSprites::Reach(shape.Radius);
            painter.drawImage(shape.At - QPoint(reach, reach), *sprite);
        } else {
            DrawCircle(m_buffer, QPointF(shape.At) * devicePixelRatio, shape.Radius * devicePixelRatio,
                       MarkerOutlineWidth * devicePixelRatio, fill, border, DeviceRect(clip, devicePixelRatio));
        }
        break;
    }
    case TMapShapeKind::Wedge: {
        std::array<QPointF, 3> corners = WedgeCorners(shape);
        for (QPointF &corner : corners)
            corner *= devicePixelRatio;
        StrokeTriangle(m_buffer, corners, MarkerOutlineWidth * devicePixelRatio, shape.Style->Border,
                       DeviceRect(clip, devicePixelRatio));
        break;
    }
    case TMapShapeKind::Line:
        StrokeLine(m_buffer, QLineF(QPointF(shape.At) * devicePixelRatio, QPointF(shape.To) * devicePixelRatio),
                   MarkerOutlineWidth * devicePixelRatio, *shape.Color, DeviceRect(clip, devicePixelRatio));
        break;
    case TMapShapeKind::Label:
        painter.setPen(*shape.Color);
        painter.drawText(shape.Bounds().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, shape.Text);
        break;
    }
}
