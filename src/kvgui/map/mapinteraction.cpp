// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/map/mapinteraction.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/document/sections.h"
#include "kvcore/map/hittest.h"
#include "kvcore/map/itemmappoint.h"
#include "kvcore/map/mapclickrules.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// The items selected beside the current one follow it, each keeping its
// offset from it.
void MoveTo(TItemKind kind, TJSONStreamClass *item, TKVDocument &document, TWorldPoint point)
{
    // The position of the current selection is used to read both the current item's point and the
    // points of the other selected items.
    const int position = document.Selection().Position;
    // The old place is taken before the edits below change X and Z, because the offsets of the
    // other items are measured from it.
    const std::optional<TWorldPoint> from = ItemMapPoint(kind, item, position);
    // These two calls name no item, so they edit the current one; the loop below passes each other
    // item explicitly.
    document.EditNumber(PanelTags::X, point.x);
    document.EditNumber(PanelTags::Z, point.z);
    // Without the old point there is no offset to keep, so the other items stay where they are.
    if (!from)
        return;
    // The loop walks its own vector rather than the document's list while the document is being
    // edited. Example: moving the current item from (10, 5) to (14, 2) moves another item at (20,
    // 7) to (24, 4).
    for (TJSONStreamClass *other : std::vector(document.AlsoSelected())) {
        // An item the map does not draw at this position is left where it is.
        if (const std::optional<TWorldPoint> at = ItemMapPoint(kind, other, position)) {
            document.EditNumber(PanelTags::X, at->x + point.x - from->x, other);
            document.EditNumber(PanelTags::Z, at->z + point.z - from->z, other);
        }
    }
}

// The distance from a point of the item to the clicked point sets a field;
// a point the map does not draw sets nothing.
void EditDistance(int tag, std::optional<TWorldPoint> from, TWorldPoint point, TKVDocument &document)
{
    // The distance is measured in the x–z plane. For example, from (0, 0) to a click at (3, 4) the
    // field is set to 5.
    if (from)
        document.EditNumber(tag, std::hypot(point.x - from->x, point.z - from->z));
}

// A right-button rule's edit of the selected item.
void EditSelected(TMapClickAction action, const TSelection &selection, TWorldPoint point, TKVDocument &document)
{
    TJSONStreamClass *item = selection.Item;
    switch (action) {
    case TMapClickAction::Move:
        // Kind is set here, because MapControlClick has already read it to check the layer.
        MoveTo(*selection.Kind, item, document, point);
        break;
    case TMapClickAction::SetRadius:
        EditDistance(PanelTags::Radius, WorldPointOf(item), point, document);
        break;
    case TMapClickAction::SetVisibleRange:
        // The visible range is measured from teleport end 0 of the item, not from the item's own
        // point.
        EditDistance(PanelTags::VisibleRange, WorldPointOf(TeleportEndOf(item, 0, false)), point, document);
        break;
    case TMapClickAction::TurnCamera:
        // atan2(dx, dz) measures the angle from the +z axis towards +x, in radians. A click
        // straight along +x from the camera gives π/2, and a click straight along +z gives 0.
        if (const std::optional<TWorldPoint> at = WorldPointOf(item))
            document.EditNumber(PanelTags::AngleH, std::atan2(point.x - at->x, point.z - at->z));
        break;
    case TMapClickAction::AddPosition:
        // Adding a position uses the clicked point, while removing one ignores it.
        document.AddPosition(point.x, point.z);
        break;
    case TMapClickAction::RemovePosition:
        document.RemovePosition();
        break;
    // Select is handled by LeftClick before this function is reached.
    case TMapClickAction::None:
    case TMapClickAction::Select:
        break;
    }
}

// Selects the item nearest the click if it lies within HitDistance; any other click selects a
// default TSelection instead of keeping the old one.
void LeftClick(TWorldPoint point, const TMapLayers &layers, TKVDocument &document)
{
    const std::optional<TMapHit> hit = NearestMapItem(document.Root(), point, layers);
    const std::optional<TSelection> selection =
        hit && hit->Distance < HitDistance ? document.SelectionOf(hit->Item) : std::nullopt;
    document.Select(selection.value_or(TSelection{}));
    // A hit index of -1 leaves the position as Select set it.
    if (selection && hit->Index != -1)
        document.SetPosition(hit->Index);
}

// The name of the history step that each right-button edit is grouped under.
const QString MapEditStep = QStringLiteral("Szerkesztés a térképen");

QString HiddenKindText(TItemKind kind)
{
    const auto row = std::ranges::find(MapLayerRows, kind, &TMapLayerRow::Kind);
    // The row's SentenceStart begins the sentence and the rest of the text is fixed.
    return QString::fromUtf8(row->SentenceStart) + QStringLiteral(" rejtve vannak a térképen (Nézet).");
}

} // namespace

QString MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TKVDocument &document)
{
    // The conversion uses the control's current centre, zoom and size.
    const TWorldPoint point = map.ScreenToWorld(event.Pos);
    const TSelection selection = document.Selection();
    // The action depends on the selected kind, the button, and the modifiers together with the
    // buttons still held.
    const TMapClickAction action =
        MapClickAction(selection.Kind, event.Button, ClickModifiers(event.Modifiers, event.HeldButtons));
    if (action == TMapClickAction::Select) {
        LeftClick(point, map.Layers(), document);
    } else if (action != TMapClickAction::None) {
        // A hidden kind returns its explanation before any step begins, so the history gets no
        // empty step.
        if (!map.Layers().Shows(*selection.Kind))
            return HiddenKindText(*selection.Kind);
        document.BeginStep(MapEditStep);
        // The guard ends the step even if an edit throws, so every BeginStep is paired with an
        // EndStep.
        const auto step = qScopeGuard([&document] { document.EndStep(); });
        EditSelected(action, selection, point, document);
    }
    // An empty answer means there is nothing to tell the user.
    return {};
}

TMapPointerInfo MapPointerInfo(const TKVDocument &document, TWorldPoint point, const TMapLayers &layers)
{
    const std::optional<TMapHit> hit = NearestMapItem(document.Root(), point, layers);
    // This uses the same hit rule as LeftClick, so the caption names the item that a left click
    // here would select.
    const std::optional<TSelection> item =
        hit && hit->Distance < HitDistance ? document.SelectionOf(hit->Item) : std::nullopt;
    TMapPointerInfo info;
    if (item)
        info.Caption = QString::fromStdString(ItemCaption(*item->Kind, item->Item, item->Key));
    // The C locale keeps '.' as the decimal separator whatever the user's locale is.
    const QLocale numbers = QLocale::c();
    // Example: the point (12.5, -3) gives "x: 12.50   z: -3.00".
    info.Status =
        QStringLiteral("x: %1   z: %2").arg(numbers.toString(point.x, 'f', 2), numbers.toString(point.z, 'f', 2));
    // The caption is appended only when it is non-empty, after three spaces.
    if (!info.Caption.isEmpty())
        info.Status += QStringLiteral("   ") + info.Caption;
    return info;
}
