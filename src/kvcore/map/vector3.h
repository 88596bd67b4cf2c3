// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A position (x and z on the ground, y the height), a normal, a light
// direction or a colour (x red, y green, z blue, nominally 0 to 1).
struct TVector3
{
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const TVector3 &, const TVector3 &) = default;
};

// Each component of a result is rounded to single once.
// Only the colour bits 0xRRGGBB count, each divided by 256 (not 255).
TVector3 ColorToVector(std::uint32_t color);
TVector3 VecLerp(const TVector3 &a, const TVector3 &b, float t);
float VecDot(const TVector3 &a, const TVector3 &b);
TVector3 VecScale(const TVector3 &v, float s);
TVector3 VecAdd(const TVector3 &a, const TVector3 &b);
TVector3 VecMul(const TVector3 &a, const TVector3 &b);
TVector3 VecNormalize(const TVector3 &v);
// Caps every component at 1; there is no lower bound.
TVector3 VecSaturate(const TVector3 &v);
