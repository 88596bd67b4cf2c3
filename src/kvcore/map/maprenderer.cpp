// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/maprenderer.h"

#include "kvcore/map/pixelshapes.h"
#include "kvcore/map/regioncover.h"
#include "kvcore/map/rounding.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <numbers>
#include <optional>
#include <thread>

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

// More bands than this gain nothing on the processors of today; fewer rows
// than this make a band cost more to start than it saves.
constexpr int MaxBands = 8;
constexpr int MinBandRows = 64;
// Up to so many changed shapes, the pieces redrawn are exactly what they
// cover; beyond, the cells of a grid that they touch (see RegionCover).
constexpr std::size_t ExactChanges = 32;

struct TCircleLook
{
    const QColor *Fill; // none for a ring
    const QColor *Border;
};

// What every piece of a frame is drawn from. One thread draws a band of the
// view's rows into its own image over the buffer's memory, so that threads
// share no painter and no image, and only read what they share.
struct TPieces
{
    const TMapFrame &Frame;
    const QImage &MapImage; // in the buffer's format
    QColor Background;
    std::vector<const QImage *> SpriteOf; // by shape, from TMapRenderer::Sprites
    std::vector<QRect> Bounds;            // by shape

    // canvas: the band, whose first row is the view's row top.
    void Draw(QImage &canvas, int top, const QRegion &region) const;
    // origin: the canvas's top left corner in the view, in device pixels;
    // clip: the piece of the view being drawn.
    void DrawShape(QPainter &painter, QImage &canvas, QPointF origin, const TScreenShape &shape, const QImage *sprite,
                   const QRect &clip) const;
};

// A circle's colours: a ring has no fill.
std::optional<TCircleLook> CircleLook(const TScreenShape &shape)
{
    switch (shape.Kind) {
    case TMapShapeKind::Marker:
    case TMapShapeKind::Modifier:
        return TCircleLook{&shape.Style->Fill, &shape.Style->Border};
    case TMapShapeKind::Ring:
        return TCircleLook{nullptr, shape.Color};
    default:
        return std::nullopt;
    }
}

// Large redraws are shared out among the processors, a band of rows each:
// the pieces of a picture are exact, so bands leave no seams. Small ones
// cost less than starting a thread.
int Bands(const TMapFrame &frame, const QRegion &region)
{
    const qreal ratio = frame.DevicePixelRatio;
    if (ratio != std::floor(ratio) || Area(region) * 2 < qint64(frame.Size.width()) * frame.Size.height())
        return 1;
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(processors, frame.Size.height() / MinBandRows), 1, MaxBands);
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

TMapFrame TMapRenderer::Layout(QSize size, qreal devicePixelRatio, const TViewTransform &view, const QImage &mapImage,
                               const std::vector<TMapShape> &scene)
{
    TMapFrame frame{size, devicePixelRatio, view.Zoom(), mapImage.cacheKey(), view.WorldSquareOnScreen(size), {}};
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

QRegion TMapRenderer::Changed(const TMapFrame &frame, QPoint shift) const
{
    const QRect view(QPoint(0, 0), frame.Size);
    QRegion changed = QRegion(view) - QRegion(view.translated(shift));
    std::vector<QRect> shapes;
    for (std::size_t i = 0; i < frame.Shapes.size(); ++i) {
        TScreenShape before = m_frame.Shapes[i];
        before.At += shift;
        if (before.Kind == TMapShapeKind::Line)
            before.To += shift;
        const TScreenShape &now = frame.Shapes[i];
        if (!(before == now)) {
            shapes.push_back(before.Bounds() & view);
            shapes.push_back(now.Bounds() & view);
        }
    }
    if (shapes.size() > 2 * ExactChanges) {
        changed += RegionCover(shapes, view);
    } else {
        for (const QRect &shape : shapes)
            changed += shape;
    }
    return changed & view;
}

const QImage &TMapRenderer::Render(QSize size, qreal devicePixelRatio, const TViewTransform &view,
                                   const QImage &mapImage, const std::vector<TMapShape> &scene)
{
    TMapFrame frame = Layout(size, devicePixelRatio, view, mapImage, scene);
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

void TMapRenderer::Draw(const TMapFrame &frame, const QImage &mapImage, const QRegion &region)
{
    TPieces pieces{frame,
                   mapImage.isNull() ? mapImage : Premultiplied(mapImage),
                   Background(mapImage),
                   Sprites(frame, region),
                   {}};
    pieces.Bounds.reserve(frame.Shapes.size());
    for (const TScreenShape &shape : frame.Shapes)
        pieces.Bounds.push_back(shape.Bounds());
    const qreal ratio = frame.DevicePixelRatio;
    const int bands = Bands(frame, region);
    // The buffer's memory is shared out before any thread starts: a write
    // through the buffer itself would first make sure that it owns its data.
    uchar *bits = m_buffer.bits();
    const qsizetype bytesPerLine = m_buffer.bytesPerLine();
    const auto drawBand = [&](int band) {
        const int top = frame.Size.height() * band / bands;
        const int bottom = frame.Size.height() * (band + 1) / bands;
        const auto firstRow = static_cast<qsizetype>(std::lround(top * ratio));
        QImage canvas(bits + firstRow * bytesPerLine, m_buffer.width(),
                      static_cast<int>(std::lround(bottom * ratio)) - static_cast<int>(firstRow), bytesPerLine,
                      m_buffer.format());
        canvas.setDevicePixelRatio(ratio);
        pieces.Draw(canvas, top, region & QRect(0, top, frame.Size.width(), bottom - top));
    };
    std::vector<std::future<void>> helpers;
    for (int band = 1; band < bands; ++band)
        helpers.push_back(std::async(std::launch::async, drawBand, band));
    drawBand(0);
    for (std::future<void> &helper : helpers)
        helper.get();
}

std::vector<const QImage *> TMapRenderer::Sprites(const TMapFrame &frame, const QRegion &region)
{
    std::vector<const QImage *> sprites(frame.Shapes.size(), nullptr);
    // Copies land on whole device pixels only at whole ratios.
    const qreal ratio = frame.DevicePixelRatio;
    if (ratio != std::floor(ratio))
        return sprites;
    const QRect drawn = region.boundingRect();
    for (std::size_t i = 0; i < frame.Shapes.size(); ++i) {
        const TScreenShape &shape = frame.Shapes[i];
        if (const std::optional<TCircleLook> look = CircleLook(shape); look && shape.Bounds().intersects(drawn))
            sprites[i] = m_sprites.Sprite(look->Fill, *look->Border, shape.Radius, ratio);
    }
    return sprites;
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

void TPieces::Draw(QImage &canvas, int top, const QRegion &region) const
{
    QPainter painter(&canvas);
    painter.translate(0, -top);
    const QPointF origin(0, top * Frame.DevicePixelRatio);
    // Piece by piece: a clip of one rectangle leaves the anti-aliased edges as
    // a whole repaint draws them, where a clip region would fade them by a unit.
    for (const QRect &rect : region) {
        painter.setClipRect(rect);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Stretched over the world square, pixel for pixel, without smoothing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (!MapImage.isNull())
            painter.drawImage(Frame.WorldSquare, MapImage);
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < Frame.Shapes.size(); ++i) {
            if (Bounds[i].intersects(rect))
                DrawShape(painter, canvas, origin, Frame.Shapes[i], SpriteOf[i], rect);
        }
    }
}

void TPieces::DrawShape(QPainter &painter, QImage &canvas, QPointF origin, const TScreenShape &shape,
                        const QImage *sprite, const QRect &clip) const
{
    const qreal ratio = Frame.DevicePixelRatio;
    const auto device = [&](QPointF at) { return at * ratio - origin; };
    const QRect deviceClip = DeviceRect(clip, ratio).translated(-origin.toPoint());
    switch (shape.Kind) {
    case TMapShapeKind::Marker:
    case TMapShapeKind::Modifier:
    case TMapShapeKind::Ring: {
        if (sprite) {
            const int reach = TMarkerSprites::Reach(shape.Radius);
            painter.drawImage(shape.At - QPoint(reach, reach), *sprite);
        } else {
            const TCircleLook look = *CircleLook(shape);
            DrawCircle(canvas, device(shape.At), shape.Radius * ratio, MarkerOutlineWidth * ratio, look.Fill,
                       *look.Border, deviceClip);
        }
        break;
    }
    case TMapShapeKind::Wedge: {
        std::array<QPointF, 3> corners = WedgeCorners(shape);
        for (QPointF &corner : corners)
            corner = device(corner);
        StrokeTriangle(canvas, corners, MarkerOutlineWidth * ratio, shape.Style->Border, deviceClip);
        break;
    }
    case TMapShapeKind::Line:
        StrokeLine(canvas, QLineF(device(shape.At), device(shape.To)), MarkerOutlineWidth * ratio, *shape.Color,
                   deviceClip);
        break;
    case TMapShapeKind::Label:
        painter.setPen(*shape.Color);
        painter.drawText(shape.Bounds().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, shape.Text);
        break;
    }
}
