// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/map/maplayers.h"
#include "kvcore/map/markerstyles.h"
#include "kvcore/map/viewtransform.h"

#include <QSet>

#include <optional>
#include <string>
#include <vector>

class TJSONObject;
class TJSONStreamClass;

// What the map shows as selected: the tree's selected item, the point the
// panel's position slider stands on, the coordinates tool's pick, and the
// items that the tree's filter found.
struct TMapSelection
{
    std::optional<TItemKind> Kind;
    const TJSONStreamClass *Item = nullptr; // compared by identity
    QSet<const TJSONStreamClass *> Also;    // selected beside Item
    std::optional<int> Current;             // position index; 0 "from", 1 "to"
    std::optional<TWorldPoint> Coordinate;
    QSet<const TJSONStreamClass *> Found; // compared by identity
};

// Whether the two selections show the same scene of one document: a fixed
// node, or nothing, selected shows no item as selected, and neither does a
// position without its item.
bool ShowsAlike(const TMapSelection &first, const TMapSelection &second);

enum class TMapShapeKind : unsigned char {
    Marker,   // a circle of the style's size, filled and outlined
    Modifier, // a terrain modifier: the style's colours at a radius in world units
    Ring,     // an outline only, at a radius in world units: a teleport's visible range
    Wedge,    // a camera's view wedge
    Line,     // a teleport's link, the border of the world square
    Label,    // an item's caption beside its marker
};

// One shape of the map in world units. A scene lists them in paint order:
// later shapes cover earlier ones.
struct TMapShape
{
    TMapShapeKind Kind;
    const TMarkerStyle *Style = nullptr; // markers, modifiers, wedges (its border)
    const QColor *Color = nullptr;       // rings, lines and labels
    TWorldPoint At;
    TWorldPoint To; // a line's other end
    // A label's text, UTF-8, held by the document or the kind table: valid
    // until the document changes.
    const char *Text = nullptr;
    double Radius = 0; // modifiers and rings
    float Angle = 0;   // wedges, radians
};

// The map items of the document as shapes: the border of the world square,
// terrain modifiers, menu cameras, building positions, teleports, the
// captions, the coordinate, then a ring around every point of a found item
// and of an item with a problem; kinds that the layers hide are left out.
// Reading creates nothing. A number the map draws by ("radius", "angleH",
// "visible_range") of another type counts as 0, and problems (when given)
// gains a line that names it: "Talajmódosítók › Kráter: a „radius” nem szám
// („hatvan”)."
std::vector<TMapShape> BuildMapScene(TJSONObject *document, const TMapSelection &selection,
                                     const TMapLayers &layers = {}, std::vector<std::string> *problems = nullptr);
