// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/panelrows.h"

namespace {

using E = TRowEditor;
using O = TFieldOwner;

// Builds a spacer row with no caption, icon -1, tag 0 and an empty field. Only its pixel height
// matters, and PanelRow skips Gap rows, so their shared tag 0 never matches a lookup.
constexpr TPanelRow Gap(int pixels)
{
    // The braces fill TPanelRow in member order: Editor, Caption, Icon, Tag, Field, Gap, Hint.
    // Action keeps its default None.
    return {E::Gap, "", -1, 0, {}, pixels, ""};
}

// Builds an editor row bound to a document field. It has no gap height, no hint and no action, so
// a click on it does nothing beyond editing the field.
constexpr TPanelRow Row(E editor, const char *caption, int icon, int tag, TFieldRef field)
{
    return {editor, caption, icon, tag, field, 0, ""};
}

// Builds a button row with an empty field. With an empty caption the button has no text, and hint
// becomes its tooltip; the map's and game's buttons pass text and no hint.
constexpr TPanelRow Button(const char *caption, int icon, int tag, TPanelAction action, const char *hint = "")
{
    return {E::Button, caption, icon, tag, {}, 0, hint, action};
}

// x, y and z of a position, below the caption rows "X", "Y", "Z".
constexpr TPanelRow Coordinate(const char *axis, int tag, O owner)
{
    // The first letter of the axis picks the field: 'X' gives "x", 'Y' gives "y", and anything
    // else gives "z". For example, Coordinate("Y", PanelTags::Y, O::Item) gives a Number row
    // captioned "Y" with icon 5, bound to {O::Item, "y"}.
    return Row(E::Number, axis, 5, tag, {owner, axis[0] == 'X' ? "x" : axis[0] == 'Y' ? "y" : "z"});
}

// Within one table the tags of non-Gap rows must differ, because PanelRow returns the first match.
// Here the name is bound to the building's key in its section rather than to a "name" member, and
// the X/Y/Z rows read O::PositionEntry while the slider reads O::PositionList.
constexpr TPanelRow BuildingRows[] = {
    Row(E::Text, "Név", 0, PanelTags::Name, {O::BuildingKey}),
    Row(E::Text, "Zóna", 1, 2, {O::Item, "zone"}),
    Row(E::Words, "Tulajdonságok", 0, 201, {O::Item, "special"}),
    Row(E::Number, "X méret", 2, 3, {O::Item, "scalex", 1}),
    Row(E::Number, "Y méret", 3, 4, {O::Item, "scaley", 1}),
    Gap(24),
    Row(E::Slider, "Pozíciók", 4, PanelTags::PositionSlider, {O::PositionList}),
    Coordinate("X", PanelTags::X, O::PositionEntry),
    Coordinate("Y", PanelTags::Y, O::PositionEntry),
    Coordinate("Z", PanelTags::Z, O::PositionEntry),
    Gap(8),
    Button("", 10, PanelTags::AddPosition, TPanelAction::AddPosition, "Pozíció hozzáadása"),
    Button("", 11, PanelTags::RemovePosition, TPanelAction::RemovePosition, "Pozíció törlése"),
};

// The coordinates sit directly on the item, so there is no slider and there are no add or remove
// buttons.
constexpr TPanelRow TerrainModifierRows[] = {
    Row(E::Text, "Név", 0, PanelTags::Name, {O::Item, "name"}),
    Row(E::Number, "Sugár", 6, PanelTags::Radius, {O::Item, "radius"}),
    Gap(24),
    Coordinate("X", PanelTags::X, O::Item),
    Coordinate("Y", PanelTags::Y, O::Item),
    Coordinate("Z", PanelTags::Z, O::Item),
};

// Both fields live in the document root rather than in an item. Tag 1 is a plain number, while the
// radius reuses the shared PanelTags::Radius.
constexpr TPanelRow BuildingsListRows[] = {
    Row(E::Number, "Spawn magasság", 7, 1, {O::Root, "spawn_height"}),
    Row(E::Number, "Spawn sugár", 6, PanelTags::Radius, {O::Root, "spawn_radius"}),
};

// The slider and the coordinates are both bound to O::TeleportEnd. There are no add or remove
// buttons, unlike the building and wheel tables.
constexpr TPanelRow TeleportRows[] = {
    Row(E::Text, "Név", 0, PanelTags::Name, {O::Item, "name"}),
    Row(E::Number, "Sugár", 6, PanelTags::Radius, {O::Item, "radius"}),
    Row(E::Number, "Láthatóság sugara", 9, PanelTags::VisibleRange, {O::Item, "visible_range"}),
    Gap(24),
    Row(E::Slider, "Pozíciók (be/ki)", 4, PanelTags::PositionSlider, {O::TeleportEnd}),
    Coordinate("X", PanelTags::X, O::TeleportEnd),
    Coordinate("Y", PanelTags::Y, O::TeleportEnd),
    Coordinate("Z", PanelTags::Z, O::TeleportEnd),
};

// The size rows bind "x", "y" and "z" of O::ItemScale but carry tags 110–112, not
// PanelTags::X/Y/Z, so a lookup by the shared coordinate tags finds nothing in this table.
constexpr TPanelRow VehicleRows[] = {
    Row(E::Number, "Végsebesség", 20, 2, {O::Item, "max_speed"}),
    Row(E::Number, "Forgatónyomaték", 5, 3, {O::Item, "torque"}),
    Row(E::Number, "Súrlódás", 5, 4, {O::Item, "friction"}),
    Gap(16),
    Row(E::Number, "Hosszúság", 5, 110, {O::ItemScale, "x"}),
    Row(E::Number, "Magasság", 5, 111, {O::ItemScale, "y"}),
    Row(E::Number, "Szélesség", 5, 112, {O::ItemScale, "z"}),
    Gap(24),
    Row(E::CheckBox, "Effektek", -1, 1, {O::Item, "effect"}),
};

constexpr TPanelRow SuspensionRows[] = {
    Row(E::Number, "Hossz", 3, 1, {O::Item, "length"}),
    Row(E::Number, "Erősség", 5, 2, {O::Item, "strength"}),
    Row(E::Number, "Elnyelés", 5, 3, {O::Item, "absorb"}),
};

// This table has the same position block as BuildingRows (slider, X/Y/Z, add and remove buttons),
// with only the slider icon differing.
constexpr TPanelRow WheelRows[] = {
    Row(E::Number, "Sugár", 6, 1, {O::Item, "radius"}),
    Row(E::Number, "Szélesség", 2, 2, {O::Item, "width"}),
    Row(E::Number, "Súrlódás", 5, 3, {O::Item, "friction"}),
    Gap(24),
    Row(E::Slider, "Pozíciók", 21, PanelTags::PositionSlider, {O::PositionList}),
    Coordinate("X", PanelTags::X, O::PositionEntry),
    Coordinate("Y", PanelTags::Y, O::PositionEntry),
    Coordinate("Z", PanelTags::Z, O::PositionEntry),
    Gap(8),
    Button("", 10, PanelTags::AddPosition, TPanelAction::AddPosition, "Pozíció hozzáadása"),
    Button("", 11, PanelTags::RemovePosition, TPanelAction::RemovePosition, "Pozíció törlése"),
};

// The two Angle rows get EditorRange's ±pi range with a step of 0.1, so a stored angle outside
// that range is shown at the nearer end.
constexpr TPanelRow CameraRows[] = {
    Row(E::Text, "Név", 0, PanelTags::Name, {O::Item, "name"}),
    Gap(16),
    Coordinate("X", PanelTags::X, O::Item),
    Coordinate("Y", PanelTags::Y, O::Item),
    Coordinate("Z", PanelTags::Z, O::Item),
    Gap(16),
    Row(E::Angle, "Vízszintes pásztázás", 5, PanelTags::AngleH, {O::Item, "angleH"}),
    Row(E::Angle, "Függőleges pásztázás", 5, PanelTags::AngleV, {O::Item, "angleV"}),
};

// The single row is bound to the hat's whole string (O::HatString) rather than to a member of an
// object.
constexpr TPanelRow HatRows[] = {
    Row(E::Text, "Név", 0, PanelTags::Name, {O::HatString}),
};

// The seed uses the Integer editor, range ±99999. The button has visible text, so it needs no
// hint.
constexpr TPanelRow MapRows[] = {
    Row(E::Integer, "Seed", 5, 1, {O::Root, "random_seed"}),
    Gap(16),
    Row(E::Color, "Fű színe", 14, 2, {O::Root, "color_grass"}),
    Row(E::Color, "Homok színe", 14, 3, {O::Root, "color_sand"}),
    Row(E::Color, "Kő színe", 14, 4, {O::Root, "color_rock"}),
    Row(E::Color, "Víz színe", 14, 5, {O::Root, "color_water"}),
    Gap(16),
    Button("Térkép generálása", 1, 6, TPanelAction::GenerateTerrain),
};

// The "Megnéz" button (tag 4) comes right after the website row, and its action is OpenWebsite.
constexpr TPanelRow GameRows[] = {
    Row(E::Text, "Mod neve", 15, 1, {O::Root, "modname"}),
    Row(E::Text, "Mod készítője", 16, 2, {O::Root, "modauthor"}),
    Gap(16),
    Row(E::Text, "Mod weboldala", 17, 3, {O::Root, "modwebsite"}),
    Button("Megnéz", 18, 4, TPanelAction::OpenWebsite),
    Gap(48),
    Row(E::Color, "Gunok színe", 14, 5, {O::Root, "color_gun"}),
    Row(E::Color, "Techek színe", 14, 6, {O::Root, "color_tech"}),
};

constexpr TPanelRow FogRows[] = {
    Row(E::Color, "Napos idő", 12, 1, {O::RootFog, "color_sunny"}),
    Row(E::Number, "Sugár", 6, 2, {O::RootFog, "radius_sunny"}),
    Gap(16),
    Row(E::Color, "Esős idő", 13, 3, {O::RootFog, "color_rainy"}),
    Row(E::Number, "Sugár", 6, 4, {O::RootFog, "radius_rainy"}),
};

constexpr TPanelRow LightRows[] = {
    Row(E::Color, "Szórt fény", 14, 1, {O::RootLight, "color_ambient"}),
    Row(E::Color, "Nap", 14, 2, {O::RootLight, "color_sun"}),
    Row(E::Color, "Árnyékok", 14, 3, {O::RootLight, "color_shadow"}),
};

} // namespace

// Each table has static storage, so the returned span stays valid for the whole run. An array
// converts to the span implicitly.
std::span<const TPanelRow> PanelRows(TItemKind kind)
{
    switch (kind) {
    case TItemKind::Building:
        return BuildingRows;
    case TItemKind::TerrainM:
        return TerrainModifierRows;
    case TItemKind::BuildingsRoot:
        return BuildingsListRows;
    case TItemKind::Teleport:
        return TeleportRows;
    case TItemKind::Vehicle:
        return VehicleRows;
    case TItemKind::VehicleSuspension:
        return SuspensionRows;
    case TItemKind::VehicleWheel:
        return WheelRows;
    case TItemKind::MenuCamera:
        return CameraRows;
    case TItemKind::Hat:
        return HatRows;
    case TItemKind::MapRoot:
        return MapRows;
    case TItemKind::GameRoot:
        return GameRows;
    case TItemKind::Fog:
        return FogRows;
    case TItemKind::Light:
        return LightRows;
    default:
        // Kinds without a table here, such as the section nodes other than BuildingsRoot, get an
        // empty span.
        return {};
    }
}

const TPanelRow *PanelRow(TItemKind kind, int tag)
{
    // This is a linear scan in table order, and the first non-Gap row with the tag wins. For
    // example, PanelRow(TItemKind::Vehicle, PanelTags::X) returns nullptr, because the vehicle's
    // size rows use tags 110–112.
    for (const TPanelRow &row : PanelRows(kind)) {
        if (row.Tag == tag && row.Editor != TRowEditor::Gap)
            return &row;
    }
    // This is also the result for any kind whose span is empty.
    return nullptr;
}
