// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itemkinds.h"

#include <array>

namespace {

using K = TItemKind;
using S = TSectionShape;
using M = TMapPlace;
// An alias for an empty optional, so the table's Adds, Section and Parent columns stay short.
// Throughout the table an item and its section share one Adds value, so "add" on either makes a
// sibling item. Only section nodes carry a key and a shape.
constexpr auto None = std::nullopt;

// clang-format off
constexpr std::array<TItemKindInfo, ItemKindCount> Kinds = {{
    // kind,               caption,           icon,  adds,           removable,  section,             fixed,  parent,       section key,          shape,      map place
    {K::GameRoot,          "Játék",           3,     None,           false,      None,                true,   None,         nullptr,              {},         M::Nowhere},
    {K::MenuCamerasRoot,   "Kamerák",         8,     K::MenuCamera,  false,      None,                true,   K::GameRoot,  "menubackgrounds",    S::Named,   M::Nowhere},
    {K::MenuCamera,        "Kamera",          8,     K::MenuCamera,  true,       K::MenuCamerasRoot,  false,  None,         nullptr,              {},         M::OwnPoint},
    {K::VehiclesRoot,      "Járművek",        5,     None,           false,      None,                true,   K::GameRoot,  "vehicle",            S::Keyed,   M::Nowhere},
    {K::Vehicle,           "",                5,     None,           false,      K::VehiclesRoot,     false,  None,         nullptr,              {},         M::Nowhere},
    {K::VehicleWheel,      "Kerekek",         11,    None,           false,      None,                false,  None,         nullptr,              {},         M::Nowhere},
    {K::VehicleSuspension, "Felfüggesztés",   12,    None,           false,      None,                false,  None,         nullptr,              {},         M::Nowhere},
    {K::HatsRoot,          "Fejfedők",        13,    K::Hat,         false,      None,                true,   K::GameRoot,  "hats",               S::Strings, M::Nowhere},
    {K::Hat,               "",                13,    K::Hat,         true,       K::HatsRoot,         false,  None,         nullptr,              {},         M::Nowhere},
    {K::Light,             "Fény",            9,     None,           false,      None,                true,   K::GameRoot,  nullptr,              {},         M::Nowhere},
    {K::Fog,               "Köd",             10,    None,           false,      None,                true,   K::GameRoot,  nullptr,              {},         M::Nowhere},
    {K::MapRoot,           "Térkép",          0,     None,           false,      None,                true,   None,         nullptr,              {},         M::Nowhere},
    {K::BuildingsRoot,     "Épületek",        1,     K::Building,    false,      None,                true,   K::MapRoot,   "buildings",          S::Keyed,   M::Nowhere},
    {K::Building,          "",                1,     K::Building,    true,       K::BuildingsRoot,    false,  None,         nullptr,              {},         M::Positions},
    {K::TeleportsRoot,     "Teleportok",      2,     K::Teleport,    false,      None,                true,   K::MapRoot,   "teleports",          S::Named,   M::Nowhere},
    {K::Teleport,          "Teleport",        2,     K::Teleport,    true,       K::TeleportsRoot,    false,  None,         nullptr,              {},         M::FromTo},
    {K::TerrainMRoot,      "Talajmódosítók",  6,     K::TerrainM,    false,      None,                true,   K::MapRoot,   "terrain_modifiers",  S::Named,   M::Nowhere},
    {K::TerrainM,          "Talajmódosító",   6,     K::TerrainM,    true,       K::TerrainMRoot,     false,  None,         nullptr,              {},         M::OwnPoint},
}};
// clang-format on

constexpr bool TableFollowsEnum()
{
    // Row i must describe kind i; a row that is added or moved without matching the enum stops the
    // build.
    for (int i = 0; i < ItemKindCount; ++i) {
        if (static_cast<int>(Kinds[static_cast<std::size_t>(i)].Kind) != i)
            return false;
    }
    return true;
}
static_assert(TableFollowsEnum(), "one row per kind, in the order of TItemKind");

} // namespace

// The lookup is a direct index, which is valid for every kind because the array holds
// ItemKindCount rows and TerrainM is the last enumerator.
const TItemKindInfo &ItemKindInfo(TItemKind kind)
{
    return Kinds[static_cast<std::size_t>(kind)];
}
