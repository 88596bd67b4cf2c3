// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itemkinds.h"

#include <array>

namespace {

using K = TItemKind;

constexpr std::array<TItemKindInfo, ItemKindCount> Kinds = {{
    // kind, caption, icon, adds, removable, section
    {K::GameRoot, "Játék", 3, std::nullopt, false, std::nullopt},
    {K::MenuCamerasRoot, "Kamerák", 8, K::MenuCamera, false, std::nullopt},
    {K::MenuCamera, "Kamera", 8, K::MenuCamera, true, K::MenuCamerasRoot},
    {K::VehiclesRoot, "Járművek", 5, std::nullopt, false, std::nullopt},
    {K::Vehicle, "", 5, std::nullopt, false, K::VehiclesRoot},
    {K::VehicleWheel, "Kerekek", 11, std::nullopt, false, std::nullopt},
    {K::VehicleSuspension, "Felfüggesztés", 12, std::nullopt, false, std::nullopt},
    {K::HatsRoot, "Fejfedők", 13, K::Hat, false, std::nullopt},
    {K::Hat, "", 13, K::Hat, true, K::HatsRoot},
    {K::Light, "Fény", 9, std::nullopt, false, std::nullopt},
    {K::Fog, "Köd", 10, std::nullopt, false, std::nullopt},
    {K::MapRoot, "Térkép", 0, std::nullopt, false, std::nullopt},
    {K::BuildingsRoot, "Épületek", 1, K::Building, false, std::nullopt},
    {K::Building, "", 1, K::Building, true, K::BuildingsRoot},
    {K::TeleportsRoot, "Teleportok", 2, K::Teleport, false, std::nullopt},
    {K::Teleport, "Teleport", 2, K::Teleport, true, K::TeleportsRoot},
    {K::TerrainMRoot, "Talajmódosítók", 6, K::TerrainM, false, std::nullopt},
    {K::TerrainM, "Talajmódosító", 6, K::TerrainM, true, K::TerrainMRoot},
}};

constexpr bool TableFollowsEnum()
{
    for (int i = 0; i < ItemKindCount; ++i) {
        if (static_cast<int>(Kinds[static_cast<std::size_t>(i)].Kind) != i)
            return false;
    }
    return true;
}
static_assert(TableFollowsEnum(), "one row per kind, in the order of TItemKind");

} // namespace

const TItemKindInfo &ItemKindInfo(TItemKind kind)
{
    return Kinds[static_cast<std::size_t>(kind)];
}
