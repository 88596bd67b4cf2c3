// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The version as the about box and "mod.nfo" show it, with the platform the
// tool was built for: "v1.0.1 (Linux)".
std::string KarvelinVersionText();
