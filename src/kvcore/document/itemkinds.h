// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The kinds of nodes in the item tree: fixed nodes, sections and the items
// under them.
enum class TItemKind {
    GameRoot,
    MenuCamerasRoot,
    MenuCamera,
    VehiclesRoot,
    Vehicle,
    VehicleWheel,
    VehicleSuspension,
    HatsRoot,
    Hat,
    Light,
    Fog,
    MapRoot,
    BuildingsRoot,
    Building,
    TeleportsRoot,
    Teleport,
    TerrainMRoot,
    TerrainM,
};

inline constexpr int ItemKindCount = static_cast<int>(TItemKind::TerrainM) + 1;

struct TItemKindInfo
{
    TItemKind Kind;
    // The caption of a fixed node or sub-item, the default caption of an
    // item that may carry a "name", empty where the key or string is shown.
    const char *Caption;
    // Index into the tree's pictures.
    int Icon;
    // What "add" creates when a node of this kind is selected.
    std::optional<TItemKind> Adds;
    bool Removable;
    // The section node that holds items of this kind.
    std::optional<TItemKind> Section;
};

const TItemKindInfo &ItemKindInfo(TItemKind kind);
