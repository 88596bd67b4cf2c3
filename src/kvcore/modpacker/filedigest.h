// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The SHA-1 digest of the file's content as 40 lower-case hexadecimal digits;
// nothing when the file cannot be read.
std::optional<std::string> FileSha1(const std::filesystem::path &path);
