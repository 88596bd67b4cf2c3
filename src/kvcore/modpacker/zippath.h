// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>
#include <string>

// A path as UTF-8, as messages name it.
inline std::string PathUtf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// libzip takes paths as the system's bytes, which are UTF-8 on Windows and
// the path's own bytes elsewhere (FileNameBytes for a QString).
std::string ZipPath(const std::filesystem::path &path);
std::string ZipPath(const QString &fileName);
