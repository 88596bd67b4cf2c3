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

// The text with every hexadecimal value outside strings written as its
// decimal value, for readers that know only standard JSON.
std::string HexaToDecimal(std::string_view text);
