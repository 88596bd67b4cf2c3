// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/vector3.h"

#include <array>
#include <cstdint>

// The generator behind SetSeed, one for the whole program. SetSeed leaves it
// as it found it, so a seed never depends on what was seeded before.
extern std::uint32_t NoiseRandSeed;
// Advances NoiseRandSeed; the new state times 2^-32, exact, in [0, 1).
double NoiseRandom();

// Seeded three-dimensional gradient noise: the same seed gives the same noise
// whatever else the program does. Evaluating is read-only, so one generator
// can serve several threads once it is seeded.
class TPerlinNoise
{
public:
    explicit TPerlinNoise(std::int32_t seed);

    // Draws 768 numbers: 512 for the gradients, then 256 for the shuffle.
    void SetSeed(std::int32_t seed);

    // 0 at every lattice point, and 0 when a coordinate is not finite.
    float Noise3(float x, float y, float z) const;
    // Each octave multiplies value by (1 + noise × weight), so 0 stays 0.
    float FractalNoise(int octaves, float value, float a, float b, float scale, float persistence) const;

    // The cubic smoothstep, not the quintic curve.
    static float Fade(float t);
    static float Lerp(float a, float b, float t);
    // Lattice coordinates wrap by their low 8 bits, negative ones too.
    float Gradient(int i, int j, int k, float dx, float dy, float dz) const;

    std::int32_t Perm(int index) const { return m_perm[static_cast<std::size_t>(index)]; }
    const TVector3 &Grad(int index) const { return m_grad[static_cast<std::size_t>(index)]; }

private:
    std::array<std::int32_t, 256> m_perm{};
    std::array<TVector3, 256> m_grad{};
};
