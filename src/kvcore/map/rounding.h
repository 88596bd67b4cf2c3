// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <climits>
#include <cmath>

// Rounds to the nearest integer, ties to even (2.5 gives 2, 3.5 gives 4),
// saturating at the ends of the 32-bit range.
inline int RoundHalfEven(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > INT_MIN))
        return INT_MIN;
    if (!(rounded < INT_MAX))
        return rounded > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(rounded);
}
