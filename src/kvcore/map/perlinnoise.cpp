// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/perlinnoise.h"

#include "kvcore/map/extended.h"

#include <array>
#include <cmath>
#include <utility>

std::uint32_t NoiseRandSeed = 0;

double NoiseRandom()
{
    // Unsigned arithmetic wraps modulo 2^32, so each call steps a linear congruential sequence.
    // The full 32-bit state is scaled into [0, 1): a state of 2^31 gives 0.5.
    NoiseRandSeed = NoiseRandSeed * 134775813u + 1u;
    return NoiseRandSeed * 0x1p-32;
}

namespace {

// Held as Extended, so the angle r2 × TwoPi in SetSeed is rounded to single only once, after the
// product.
constexpr Extended TwoPi = 2 * 3.14159265358979323846264338327950288L;

// The arithmetic of a sample, forced inline: as calls they cost more than
// the x87 work they do, some forty times per terrain pixel.
[[gnu::always_inline]] inline float FadeOf(float t)
{
    // (3 - 2t)t² is 0 at t = 0, 1 at t = 1 and 0.5 at t = 0.5. Its slope is 0 at both ends, so
    // neighbouring cells join smoothly.
    return Single((3 - 2 * Extended(t)) * t * t);
}

[[gnu::always_inline]] inline float LerpOf(float a, float b, float t)
{
    // Gives a at t = 0 and b at t = 1; a = 2, b = 6, t = 0.25 gives 3. The difference is taken in
    // Extended and rounded to single once.
    return Single(a + (Extended(b) - a) * t);
}

[[gnu::always_inline]] inline float GradientOf(const std::array<std::int32_t, 256> &perm,
                                               const std::array<TVector3, 256> &grad, int i, int j, int k, float dx,
                                               float dy, float dz)
{
    // Each coordinate is added to the inner hash in unsigned arithmetic and wrapped to 8 bits, so
    // -1 picks slot 255 just as 255 does. The nesting order is k, then j, then i. Because m_perm
    // holds a permutation of 0…255, the result is always a valid index into grad.
    const auto hash = [&perm](int coordinate, std::int32_t inner) {
        return perm[(static_cast<std::uint32_t>(coordinate) + static_cast<std::uint32_t>(inner)) & 255];
    };
    const TVector3 &g = grad[static_cast<std::size_t>(hash(i, hash(j, hash(k, 0))))];
    // Dot product of the corner's gradient with the offset from that corner. The terms are summed
    // y, x, z in that order; reordering them may change the rounding.
    return Single(Extended(dy) * g.y + Extended(dx) * g.x + Extended(dz) * g.z);
}

// One coordinate's place in its lattice cell.
struct TLatticeAxis
{
    explicit TLatticeAxis(float value)
    {
        // Beyond 2^31 every single is a multiple of 256: its own floor, with low 8 bits 0.
        cell = 0;
        float floor = value;
        if (std::fabs(value) < 0x1p31f) {
            // The cast truncates toward zero, so a negative non-integer steps down one cell. For
            // example, -1.25 casts to -1, which is above the value, so the cell becomes -2 and the
            // offset 0.75.
            cell = static_cast<int>(value);
            if (value < static_cast<float>(cell))
                --cell;
            floor = static_cast<float>(cell);
        }
        offset = Single(Extended(value) - floor);
        // The offset from the cell's upper corner, one below offset. The fade is the weight the
        // upper corner gets in the blends of Noise3.
        offset1 = Single(Extended(offset) - 1);
        fade = FadeOf(offset);
    }

    int cell;
    float offset;
    float offset1;
    float fade;
};

} // namespace

TPerlinNoise::TPerlinNoise(std::int32_t seed)
{
    SetSeed(seed);
}

void TPerlinNoise::SetSeed(std::int32_t seed)
{
    const std::uint32_t saved = NoiseRandSeed;
    // The seed's bits become the state directly, so a negative seed is a large unsigned state.
    NoiseRandSeed = static_cast<std::uint32_t>(seed);
    for (TVector3 &gradient : m_grad) {
        const double r1 = NoiseRandom();
        // r1 in [0, 1) makes gz uniform in (-1, 1], and rxy is the radius of the sphere's circle
        // at that height. Together with a uniform angle, this spreads the gradients uniformly over
        // the unit sphere, at unit length up to rounding.
        const float gz = Single(1 - 2 * Extended(r1));
        const float rxy = Single(std::sqrt(1 - Extended(gz) * gz));
        const double r2 = NoiseRandom();
        const float theta = Single(r2 * TwoPi);
        gradient = {Single(rxy * std::sin(Extended(theta))), Single(rxy * std::cos(Extended(theta))), gz};
    }
    // The shuffle starts from the identity and swaps each slot with a random one. j stays within
    // 0…255 because NoiseRandom is below 1, so the array remains a permutation of 0…255.
    for (std::size_t i = 0; i < m_perm.size(); ++i)
        m_perm[i] = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < m_perm.size(); ++i) {
        const auto j = static_cast<std::size_t>(NoiseRandom() * 256);
        std::swap(m_perm[i], m_perm[j]);
    }
    NoiseRandSeed = saved;
}

// Fade, Lerp and Gradient expose the inlined helpers; Noise3 calls the helpers directly.
float TPerlinNoise::Fade(float t)
{
    return FadeOf(t);
}

float TPerlinNoise::Lerp(float a, float b, float t)
{
    return LerpOf(a, b, t);
}

float TPerlinNoise::Gradient(int i, int j, int k, float dx, float dy, float dz) const
{
    return GradientOf(m_perm, m_grad, i, j, k, dx, dy, dz);
}

float TPerlinNoise::Noise3(float x, float y, float z) const
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0;
    const TLatticeAxis ax(x);
    const TLatticeAxis ay(y);
    const TLatticeAxis az(z);
    const int xi = ax.cell;
    const int yi = ay.cell;
    const int zi = az.cell;

    const auto Corner = [this](int i, int j, int k, float dx, float dy, float dz) {
        return GradientOf(m_perm, m_grad, i, j, k, dx, dy, dz);
    };
    const float u = ax.fade;
    const float v = ay.fade;
    // y0 blends the four corners of the near z plane: first along x by u, then along y by v.
    const float y0 = LerpOf(LerpOf(Corner(xi, yi, zi, ax.offset, ay.offset, az.offset),
                                   Corner(xi + 1, yi, zi, ax.offset1, ay.offset, az.offset), u),
                            LerpOf(Corner(xi, yi + 1, zi, ax.offset, ay.offset1, az.offset),
                                   Corner(xi + 1, yi + 1, zi, ax.offset1, ay.offset1, az.offset), u),
                            v);
    // The terrain samples the plane z = 0 four times out of five, where the
    // weight of the far plane is 0 and y0 + (y1 - y0) × 0 is y0 itself, but
    // for a y0 of -0, whose sign the far plane decides.
    if (az.fade == 0 && !(y0 == 0 && std::signbit(y0)))
        return y0;
    // The same blend over the far plane, whose corners use the offset from the upper z corner.
    const float y1 = LerpOf(LerpOf(Corner(xi, yi, zi + 1, ax.offset, ay.offset, az.offset1),
                                   Corner(xi + 1, yi, zi + 1, ax.offset1, ay.offset, az.offset1), u),
                            LerpOf(Corner(xi, yi + 1, zi + 1, ax.offset, ay.offset1, az.offset1),
                                   Corner(xi + 1, yi + 1, zi + 1, ax.offset1, ay.offset1, az.offset1), u),
                            v);
    return LerpOf(y0, y1, az.fade);
}

float TPerlinNoise::FractalNoise(int octaves, float value, float a, float b, float scale, float persistence) const
{
    // Each octave halves s and doubles f. With scale 100, the first octave samples (200 + a/100,
    // 300 + b/100, 0) and the second (100 + a/50, 150 + b/50, 0). With persistence 0.3, the
    // weights run 1, 0.3, 0.09. With zero octaves, value comes back unchanged.
    float s = scale;
    float f = Single(1 / Extended(scale));
    float weight = 1;
    for (int octave = 1; octave <= octaves; ++octave) {
        const float n = Noise3(Single(2 * Extended(s) + Extended(f) * a), Single(3 * Extended(s) + Extended(f) * b), 0);
        value = Single(Extended(n) * value * weight + value);
        weight = Single(Extended(persistence) * weight);
        s = Single(0.5L * s);
        f = Single(2 * Extended(f));
    }
    return value;
}
