// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <unordered_map>

class QPainter;

// A circle of the map: an optional fill that stops where the 2-pixel
// outline begins, so that translucent colours are not blended twice.
void DrawMapCircle(QPainter &painter, QPointF at, float radius, const QColor *fill, const QColor &border);

// Map circles drawn once per look and size and then copied, since a map
// shows thousands of equal ones. A sprite is a square whose centre is the
// circle's centre, at the device pixel ratio it was asked for.
class TMarkerSprites
{
public:
    // Half the sprite's side in pixels for a radius: the outline's half
    // width and a pixel of anti-aliasing beyond the radius.
    static int Reach(float radius);

    // nullptr for circles too large to keep.
    const QImage *Sprite(const QColor *fill, const QColor &border, float radius, qreal devicePixelRatio);
    void Clear() { m_sprites.clear(); }

private:
    struct TKey
    {
        std::uint64_t Colors;
        float Radius;
        bool Filled;
        friend bool operator==(const TKey &, const TKey &) = default;
    };
    struct THash
    {
        std::size_t operator()(const TKey &key) const;
    };

    std::unordered_map<TKey, QImage, THash> m_sprites;
};
