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

// How a section holds its items.
enum class TSectionShape {
    Keyed,   // an object: each member is an item object, captioned by its key
    Named,   // an array of item objects, captioned by their "name"
    Strings, // an array of strings, each its own caption
};

// Where the map shows an item of a kind.
enum class TMapPlace {
    Nowhere,
    OwnPoint,  // its own "x" and "z"
    Positions, // each point of its "position" array
    FromTo,    // its "from" and its "to" point
};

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
    // A node of the tree's frame, there whatever the document holds, under
    // Parent (empty for the two top nodes).
    bool Fixed;
    std::optional<TItemKind> Parent;
    // For a section node: its key in the document root and how it holds its
    // items; nullptr for every other kind.
    const char *SectionKey;
    TSectionShape Shape;
    TMapPlace MapPlace;
};

const TItemKindInfo &ItemKindInfo(TItemKind kind);

// The document key of a section node's items, such as "buildings".
inline const char *SectionKey(TItemKind section)
{
    return ItemKindInfo(section).SectionKey;
}
