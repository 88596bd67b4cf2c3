// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/zippath.h"

// On Windows libzip reads paths as UTF-8, so the path goes as its UTF-8 text.
std::string ZipPath(const std::filesystem::path &path)
{
    return PathUtf8(path);
}

std::string ZipPath(const QString &fileName)
{
    return fileName.toStdString();
}
