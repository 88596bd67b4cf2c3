// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/modpacker/modarchive.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The first two entries whose names differ only in letter case, in the
// entries' order: Windows keeps one file of such names, so one would be lost
// when the mod is unpacked there.
std::optional<std::pair<std::string, std::string>> FindCaseCollision(const std::vector<TModArchiveEntry> &entries);
