// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"

#include <array>
#include <cstddef>

// Which kinds of items the map shows (a hidden kind is neither drawn nor
// hit by a click), whether each item's caption stands beside its marker, and
// whether a thin line marks the border of the world square.
struct TMapLayers
{
    std::array<bool, ItemKindCount> Hidden{};
    bool Names = false;
    bool Border = true;

    bool Shows(TItemKind kind) const { return !Hidden[static_cast<std::size_t>(kind)]; }
    void SetShown(TItemKind kind, bool shown) { Hidden[static_cast<std::size_t>(kind)] = !shown; }
    bool operator==(const TMapLayers &) const = default;
};

// The kinds the map can hide, in the "Nézet" menu's order: the menu entry's
// object name and caption (with its mnemonic), and the kind as a sentence
// begins with it.
struct TMapLayerRow
{
    TItemKind Kind;
    const char *Name;
    const char *Caption;
    const char *SentenceStart;
};

inline constexpr TMapLayerRow MapLayerRows[] = {
    {TItemKind::TerrainM, "KVAShowTerrainModifiers", "&Talajmódosítók", "A talajmódosítók"},
    {TItemKind::MenuCamera, "KVAShowMenuCameras", "&Menükamerák", "A menükamerák"},
    {TItemKind::Teleport, "KVAShowTeleports", "Te&leportok", "A teleportok"},
    {TItemKind::Building, "KVAShowBuildings", "&Épületek", "Az épületek"},
};
