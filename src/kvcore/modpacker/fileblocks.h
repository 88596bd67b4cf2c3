// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <vector>

// Large blocks: files are read once from start to end, mostly from the cache.
inline constexpr std::size_t FileBlockSize = 256 * 1024;

// Hands a file's content to sink(const char *data, std::size_t size) block by
// block. False when the file cannot be opened or read to its end.
template<class Sink>
bool ReadFileBlocks(const std::filesystem::path &path, Sink &&sink)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<char> block(FileBlockSize);
    while (file) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (const auto count = file.gcount(); count > 0)
            sink(block.data(), static_cast<std::size_t>(count));
    }
    return !file.bad();
}
