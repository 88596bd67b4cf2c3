// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/zippath.h"

#include "kvcore/io/filenamebytes.h"

// Here the native string is the path's own bytes, which libzip takes as they are.
std::string ZipPath(const std::filesystem::path &path)
{
    return path.native();
}

std::string ZipPath(const QString &fileName)
{
    return FileNameBytes(fileName).toStdString();
}
