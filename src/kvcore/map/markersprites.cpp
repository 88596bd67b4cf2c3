// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/markersprites.h"

#include "kvcore/map/markerstyles.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace {

// Beyond this a circle is drawn where it stands instead of being kept.
constexpr float LargestSpriteRadius = 128;

} // namespace

void DrawMapCircle(QPainter &painter, QPointF at, float radius, const QColor *fill, const QColor &border)
{
    // The outline is centred on the radius, so the fill stops at its inner edge. With radius 6 the
    // fill reaches 5 and the outline spans 5 to 7.
    const float inner = radius - MarkerOutlineWidth / 2;
    // With no fill, or a circle no wider than the outline, only the outline is drawn.
    if (fill && inner > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawEllipse(at, inner, inner);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, MarkerOutlineWidth));
    painter.drawEllipse(at, radius, radius);
}

int TMarkerSprites::Reach(float radius)
{
    // A radius beyond any screen stays one, without overflowing.
    constexpr float Largest = 1 << 24;
    // Example: radius 5.3 gives ceil 6 plus 2, which is 8. A negative radius uses its size.
    return static_cast<int>(std::ceil(std::min(std::fabs(radius), Largest))) + 2;
}

std::size_t TMarkerSprites::THash::operator()(const TKey &key) const
{
    return std::hash<std::uint64_t>()(key.Colors ^ (std::uint64_t(std::bit_cast<std::uint32_t>(key.Radius)) << 17)
                                      ^ std::uint64_t(key.Filled));
}

const QImage *TMarkerSprites::Sprite(const QColor *fill, const QColor &border, float radius, qreal devicePixelRatio)
{
    // Written as a negation so that NaN is turned away as well as out-of-range radii.
    if (!(radius >= 0 && radius <= LargestSpriteRadius))
        return nullptr;
    // The fill goes in the high 32 bits and the border in the low 32. Filled tells a missing fill
    // from a transparent one, since both pack as 0.
    const TKey key{(std::uint64_t(fill ? fill->rgba() : 0) << 32) | border.rgba(), radius, fill != nullptr};
    auto found = m_sprites.find(key);
    if (found == m_sprites.end()) {
        const int reach = Reach(radius);
        // Example: reach 8 at ratio 1.5 gives a 24-pixel side.
        const int side = static_cast<int>(std::lround(2 * reach * devicePixelRatio));
        QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(devicePixelRatio);
        sprite.fill(Qt::transparent);
        {
            // The painter is scoped so that it finishes before the sprite is moved into the map.
            QPainter painter(&sprite);
            painter.setRenderHint(QPainter::Antialiasing);
            DrawMapCircle(painter, QPointF(reach, reach), radius, fill, border);
        }
        found = m_sprites.emplace(key, std::move(sprite)).first;
    }
    // Map nodes do not move when others are inserted, so the pointer stays valid until Clear.
    return &found->second;
}
