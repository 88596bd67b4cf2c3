// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

// The terrain keeps its values as singles but evaluates every expression with
// a 64-bit mantissa and rounds only where a value is stored, so that a seed
// gives the same picture bit for bit wherever it is made. Float or double
// arithmetic rounds at other places and drifts by a unit here and there.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the terrain needs a 64-bit mantissa long double");

inline float Single(Extended value)
{
    return static_cast<float>(value);
}
