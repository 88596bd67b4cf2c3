// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/mappainter.h"

#include "common/rounding.h"
#include "map/markerstyles.h"
#include "json/jsonmembers.h"

#include <QPainter>

#include <cmath>
#include <numbers>

float MarkerRadius(TMarkerSize size, double zoom)
{
    const float z = static_cast<float>(zoom);
    switch (size) {
    case TMarkerSize::Normal:
        return 2 * z + 3;
    case TMarkerSize::Medium:
        return 2 * z + 4;
    case TMarkerSize::Large:
        return 2 * z + 5;
    }
    return 0;
}

namespace {

// Half the opening of a camera's view wedge and the length of its sides.
constexpr float WedgeHalfAngle = static_cast<float>(std::numbers::pi / 4.5);
constexpr float WedgeLength = 20;
constexpr int NoPoint = -1;

class TMapPainter
{
public:
    TMapPainter(QImage &buffer, const TViewTransform &view, const TMapSelection &selection)
        : m_painter(&buffer)
        , m_view(view)
        , m_size(buffer.size())
        , m_selection(selection)
        , m_zoom(static_cast<float>(view.Zoom()))
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    // Stretched over the world square, pixel for pixel, without smoothing.
    void MapImage(const QImage &image)
    {
        if (image.isNull())
            return;
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.drawImage(m_view.WorldSquareOnScreen(m_size), image);
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    void TerrainModifiers(TJSONObject *document)
    {
        TJSONArray *modifiers = GetArr(document, "terrain_modifiers", true);
        for (int i = 0; i < modifiers->Count(); ++i) {
            TJSONStreamClass *modifier = modifiers->ItemAt(i);
            const auto &style = IsSelected(TItemKind::TerrainM, modifier) ? MarkerStyles::TerrainModifierSelected
                                                                          : MarkerStyles::TerrainModifier;
            const float radius = static_cast<float>(RoundHalfEven(m_view.Zoom() * GetNum(modifier, "radius", 0)));
            Circle(PointOf(modifier), radius, style.Fill, style.Border);
        }
    }

    void Cameras(TJSONObject *document)
    {
        TJSONArray *cameras = GetArr(document, "menubackgrounds", true);
        for (int i = 0; i < cameras->Count(); ++i) {
            TJSONStreamClass *camera = cameras->ItemAt(i);
            const auto &style =
                IsSelected(TItemKind::MenuCamera, camera) ? MarkerStyles::CameraSelected : MarkerStyles::Camera;
            const QPointF at = PointOf(camera);
            const float angle = static_cast<float>(GetNum(camera, "angleH", 0));
            const float reach = WedgeLength * m_zoom;
            const QPointF wedge[] = {
                at,
                {at.x() - std::cos(angle + WedgeHalfAngle) * reach, at.y() - std::sin(angle + WedgeHalfAngle) * reach},
                {at.x() - std::cos(angle - WedgeHalfAngle) * reach, at.y() - std::sin(angle - WedgeHalfAngle) * reach},
            };
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setPen(OutlinePen(style.Border));
            m_painter.drawPolygon(wedge, 3);
            Marker(at, style);
        }
    }

    void Buildings(TJSONObject *document)
    {
        TJSONObject *buildings = GetObj(document, "buildings", true);
        // The current point belongs to the selected building only.
        const int current = m_selection.Kind == TItemKind::Building ? m_selection.Current.value_or(NoPoint) : NoPoint;
        for (int i = 0; i < buildings->Count(); ++i) {
            TJSONStreamClass *building = buildings->ValueAt(i);
            const bool selected = IsSelected(TItemKind::Building, building);
            TJSONArray *positions = GetArr(building, "position", true);
            for (int p = 0; p < positions->Count(); ++p) {
                const auto &style = !selected      ? MarkerStyles::BuildingPoint
                                    : current == p ? MarkerStyles::BuildingPointCurrent
                                                   : MarkerStyles::BuildingPointSelected;
                Marker(PointOf(positions->ItemAt(p)), style);
            }
        }
    }

    void Teleports(TJSONObject *document)
    {
        TJSONArray *teleports = GetArr(document, "teleports", true);
        for (int i = 0; i < teleports->Count(); ++i) {
            TJSONStreamClass *teleport = teleports->ItemAt(i);
            const bool selected = IsSelected(TItemKind::Teleport, teleport);
            const QPointF from = PointOf(GetObj(teleport, "from", true));
            const QPointF to = PointOf(GetObj(teleport, "to", true));
            const QColor &link = selected ? MarkerStyles::TeleportLinkSelected : MarkerStyles::TeleportLink;
            m_painter.setPen(OutlinePen(link));
            m_painter.drawLine(from, to);
            const float range = static_cast<float>(RoundHalfEven(GetNum(teleport, "visible_range", 0) * m_view.Zoom()));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawEllipse(from, range, range);

            const int current = selected ? m_selection.Current.value_or(NoPoint) : NoPoint;
            Marker(from, !selected      ? MarkerStyles::TeleportEnd
                         : current == 0 ? MarkerStyles::TeleportFromCurrent
                                        : MarkerStyles::TeleportFromSelected);
            Marker(to, !selected      ? MarkerStyles::TeleportEnd
                       : current == 1 ? MarkerStyles::TeleportToCurrent
                                      : MarkerStyles::TeleportToSelected);
        }
    }

    void Coordinate()
    {
        if (m_selection.Coordinate)
            Marker(m_view.WorldToScreen(*m_selection.Coordinate, m_size), MarkerStyles::Coordinate);
    }

private:
    bool IsSelected(TItemKind kind, const TJSONStreamClass *item) const
    {
        return m_selection.Kind == kind && m_selection.Item == item;
    }

    QPointF PointOf(TJSONStreamClass *object) const
    {
        return m_view.WorldToScreen({GetNum(object, "x", 0), GetNum(object, "z", 0)}, m_size);
    }

    static QPen OutlinePen(const QColor &color)
    {
        QPen pen(color, MarkerOutlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void Marker(QPointF at, const TMarkerStyle &style)
    {
        const float radius = MarkerRadius(style.Size, m_view.Zoom());
        Circle(at, radius, style.Fill, style.Border);
    }

    // The fill stops where the outline begins, so translucent colours are
    // not blended twice.
    void Circle(QPointF at, float radius, const QColor &fill, const QColor &border)
    {
        const float inner = radius - MarkerOutlineWidth / 2;
        if (inner > 0) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(fill);
            m_painter.drawEllipse(at, inner, inner);
        }
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(OutlinePen(border));
        m_painter.drawEllipse(at, radius, radius);
    }

    QPainter m_painter;
    const TViewTransform &m_view;
    QSize m_size;
    const TMapSelection &m_selection;
    float m_zoom;
};

} // namespace

QImage PaintMap(QSize size, const TViewTransform &view, const QImage &mapImage, TJSONObject *document,
                const TMapSelection &selection)
{
    QImage buffer(size, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(mapImage.isNull() ? QColor(Qt::transparent) : mapImage.pixelColor(0, 0));
    {
        TMapPainter painter(buffer, view, selection);
        painter.MapImage(mapImage);
        painter.TerrainModifiers(document);
        painter.Cameras(document);
        painter.Buildings(document);
        painter.Teleports(document);
        painter.Coordinate();
    }
    return buffer;
}
