// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/mapseed.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/rounding.h"

std::int32_t DocumentSeed(TJSONObject *document)
{
    // A missing "random_seed" gives ClassicMapSeed. Ties round to even, so 2.5 gives 2 and 3.5
    // gives 4.
    return RoundHalfEven(GetNum(document, "random_seed", ClassicMapSeed));
}
