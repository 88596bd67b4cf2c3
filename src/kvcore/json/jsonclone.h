// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <memory>

// A deep copy of value under the given parent.
std::unique_ptr<TJSONStreamClass> CloneJSON(const TJSONStreamClass &value, TJSONStreamClass *parent);

// Whether two values would be written alike: same classes, same contents,
// members and items in the same order, keys compared exactly.
bool SameJSON(const TJSONStreamClass &first, const TJSONStreamClass &second);
