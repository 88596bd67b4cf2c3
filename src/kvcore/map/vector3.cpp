// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/vector3.h"

#include "kvcore/map/extended.h"

#include <cmath>

TVector3 ColorToVector(std::uint32_t color)
{
    // Each byte is divided by 256, so 0xFF gives 255/256, just under 1, and 0x80 gives exactly
    // 0.5.
    return {static_cast<float>((color >> 16) & 255) / 256, static_cast<float>((color >> 8) & 255) / 256,
            static_cast<float>(color & 255) / 256};
}

TVector3 VecLerp(const TVector3 &a, const TVector3 &b, float t)
{
    // Computes a + (b - a) * t with the difference and product in Extended; t = 0 gives a and t =
    // 1 gives b up to the one rounding.
    return {Single(a.x + (Extended(b.x) - a.x) * t), Single(a.y + (Extended(b.y) - a.y) * t),
            Single(a.z + (Extended(b.z) - a.z) * t)};
}

float VecDot(const TVector3 &a, const TVector3 &b)
{
    // All three products and their sum stay in Extended and are rounded to float only once.
    return Single(Extended(a.x) * b.x + Extended(a.y) * b.y + Extended(a.z) * b.z);
}

TVector3 VecScale(const TVector3 &v, float s)
{
    return {Single(Extended(s) * v.x), Single(Extended(s) * v.y), Single(Extended(s) * v.z)};
}

TVector3 VecAdd(const TVector3 &a, const TVector3 &b)
{
    return {Single(Extended(a.x) + b.x), Single(Extended(a.y) + b.y), Single(Extended(a.z) + b.z)};
}

TVector3 VecMul(const TVector3 &a, const TVector3 &b)
{
    return {Single(Extended(a.x) * b.x), Single(Extended(a.y) * b.y), Single(Extended(a.z) * b.z)};
}

TVector3 VecNormalize(const TVector3 &v)
{
    // The squared length is summed in Extended, and its square root is rounded to float before it
    // divides each component.
    const float len = Single(std::sqrt(Extended(v.x) * v.x + Extended(v.y) * v.y + Extended(v.z) * v.z));
    return {Single(Extended(v.x) / len), Single(Extended(v.y) / len), Single(Extended(v.z) / len)};
}

TVector3 VecSaturate(const TVector3 &v)
{
    return {v.x > 1 ? 1.0f : v.x, v.y > 1 ? 1.0f : v.y, v.z > 1 ? 1.0f : v.z};
}
