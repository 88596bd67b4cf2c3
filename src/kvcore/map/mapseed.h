// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class TJSONObject;

// The world whose picture ships ready-made with the game: the editor shows
// that picture for it instead of generating one.
inline constexpr std::int32_t ClassicMapSeed = 25;
inline const QString ClassicMapFileName = QStringLiteral("kvdata/map1024_classic.png");

// The document's "random_seed" as the game reads it (ties to even); the
// classic seed when there is none.
std::int32_t DocumentSeed(TJSONObject *document);
