// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// How big a marker is drawn; the sizes grow with the zoom. A ring is wider
// than every other marker, so that it shows around them.
enum class TMarkerSize { Normal, Medium, Large, Ring };

struct TMarkerStyle
{
    TMarkerSize Size;
    QColor Fill;
    QColor Border;
};

float MarkerRadius(TMarkerSize size, double zoom);

// The markers of the map, by what they show and whether they are selected or
// current (the point the panel's position slider stands on).
namespace MarkerStyles {
// Terrain modifiers are drawn at their own radius; only their colours are here.
inline const TMarkerStyle TerrainModifier{TMarkerSize::Normal, QColor(128, 64, 0, 128), QColor(128, 64, 0, 196)};
inline const TMarkerStyle TerrainModifierSelected{TMarkerSize::Normal, QColor(128, 64, 0, 196),
                                                  QColor(128, 64, 0, 255)};
inline const TMarkerStyle Camera{TMarkerSize::Normal, QColor(30, 150, 30, 64), QColor(30, 30, 30, 64)};
inline const TMarkerStyle CameraSelected{TMarkerSize::Large, QColor(30, 150, 30, 220), QColor(30, 30, 30, 255)};
inline const TMarkerStyle BuildingPoint{TMarkerSize::Normal, QColor(150, 150, 150, 196), QColor(30, 30, 30, 196)};
inline const TMarkerStyle BuildingPointCurrent{TMarkerSize::Large, QColor(250, 30, 30, 220), QColor(30, 30, 30, 255)};
inline const TMarkerStyle BuildingPointSelected{TMarkerSize::Medium, QColor(250, 30, 30, 170), QColor(30, 30, 30, 196)};
inline const TMarkerStyle TeleportEnd{TMarkerSize::Normal, QColor(30, 30, 250, 196), QColor(30, 30, 30, 196)};
inline const TMarkerStyle TeleportFromCurrent{TMarkerSize::Large, QColor(30, 30, 250, 220), QColor(30, 30, 30, 255)};
inline const TMarkerStyle TeleportFromSelected{TMarkerSize::Medium, QColor(30, 30, 250, 170), QColor(30, 30, 30, 196)};
inline const TMarkerStyle TeleportToCurrent{TMarkerSize::Large, QColor(30, 30, 250, 220), QColor(30, 30, 30, 255)};
inline const TMarkerStyle TeleportToSelected{TMarkerSize::Medium, QColor(30, 30, 140, 170), QColor(30, 30, 30, 196)};
inline const TMarkerStyle Coordinate{TMarkerSize::Large, QColor(250, 215, 30, 220), QColor(30, 30, 30, 255)};
// Around every point of an item that the tree's filter found: a colour that
// no other marker and no terrain has, with the marker seen through it.
inline const TMarkerStyle Found{TMarkerSize::Ring, QColor(Qt::transparent), QColor(255, 0, 220, 255)};
// Around a point of an item whose value the map cannot draw by.
inline const TMarkerStyle Problem{TMarkerSize::Ring, QColor(Qt::transparent), QColor(230, 0, 0, 255)};

inline const QColor TeleportLink(30, 30, 250, 64);
inline const QColor WorldBorder(20, 20, 20, 140);
inline const QColor Label(15, 15, 15, 255);
inline const QColor TeleportLinkSelected(30, 30, 250, 196);
} // namespace MarkerStyles

inline constexpr float MarkerOutlineWidth = 2.0f;
