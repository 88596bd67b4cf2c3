// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/zippath.h"

std::string ZipPath(const std::filesystem::path &path)
{
    return path.native();
}
