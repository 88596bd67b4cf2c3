// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A large game data file made up in memory, the same on every run and
// machine, so that runs can be compared. Its text is about targetBytes long.
std::unique_ptr<TJSONObject> MakeBenchDocument(std::size_t targetBytes);

// A crowded mod's data file as the editor meets it: 3,000 buildings of 5
// positions each, 1,000 teleports, 1,000 terrain modifiers and 500 menu
// cameras, all within the world square, on the world whose picture ships
// with the game. The same on every run and machine.
std::unique_ptr<TJSONObject> MakeBigGameDocument();

// The text with every hexadecimal value outside strings written as its
// decimal value, for readers that know only standard JSON.
std::string HexaToDecimal(std::string_view text);
