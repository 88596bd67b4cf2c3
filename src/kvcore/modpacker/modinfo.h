// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The text of "mod.nfo": eleven ASCII lines, each ended by CR LF.
std::string ModInfoText(int newCount, int modifiedCount);
