// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A colour value is 0xAARRGGBB; a channel is named by the index of its byte,
// counted from the low end.
namespace ColorChannel {
constexpr int Blue = 0;
constexpr int Green = 1;
constexpr int Red = 2;
constexpr int Alpha = 3;
constexpr int Count = 4;
} // namespace ColorChannel

// An index outside 0..3 names no channel: it reads as 0 and writes nothing,
// where the plain shift would be undefined.
constexpr std::uint8_t GetColorChannel(std::uint32_t value, int index)
{
    if (index < 0 || index >= ColorChannel::Count)
        return 0;
    return static_cast<std::uint8_t>(value >> (8 * index));
}

constexpr std::uint32_t SetColorChannel(std::uint32_t value, int index, std::uint8_t channel)
{
    if (index < 0 || index >= ColorChannel::Count)
        return value;
    const int shift = 8 * index;
    return (value & ~(std::uint32_t{0xFF} << shift)) | (std::uint32_t{channel} << shift);
}
