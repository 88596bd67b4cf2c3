// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/sections.h"
#include "kvcore/json/jsonvalues.h"

// Appends a new item of an addable kind (hat, menu camera, building, terrain
// modifier, teleport) with its defaults at the end of its section, created
// when missing. Map items are placed at the world point (x, z), unrounded.
TItemEntry AddItem(TJSONObject *document, TItemKind kind, double x, double z);

// Appends the point (x, 0, z) to a list of positions.
TJSONObject *AppendPosition(TJSONArray *positions, double x, double z);

// Exchanges two items of one container (keys travel with their values).
// False, and nothing changed, when they are not in the same container.
bool SwapItems(TJSONStreamClass *first, TJSONStreamClass *second);
