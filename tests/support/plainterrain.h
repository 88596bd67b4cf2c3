// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstdint>

// The terrain picture written the straightforward way, as the yardstick of
// the benchmarks and the reference of the tests: the same formulas in long
// double, on one thread, nothing kept or hoisted.
QImage PlainTerrain(std::int32_t seed, std::uint32_t grass, std::uint32_t sand, std::uint32_t rock, std::uint32_t water,
                    int size);
