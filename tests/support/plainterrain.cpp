// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainterrain.h"

#include <cmath>
#include <utility>

namespace {

using LD = long double;

// Three floats used as a point, a gradient, a direction or an RGB colour with channels between 0
// and 1.
struct Vec
{
    float x, y, z;
};

// Seeded gradient noise. The constructor fills the gradient table and then the permutation from
// one generator, so the same seed gives the same tables. Noise3 samples the noise at a point, and
// Fractal adds three octaves of it.
struct Noise
{
    int perm[256];
    Vec grad[256];

    explicit Noise(std::int32_t seed)
    {
        std::uint32_t state = static_cast<std::uint32_t>(seed);
        // One linear congruential step on the 32-bit state, which wraps modulo 2^32. Multiplying
        // by 2^-32 turns the state into a double in [0, 1).
        const auto random = [&state] {
            state = state * 134775813u + 1u;
            return state * 0x1p-32;
        };
        // Each gradient is a unit vector. gz is uniform in [-1, 1], rxy is the radius of the
        // circle at that height, and theta picks the angle on that circle.
        for (Vec &g : grad) {
            const double r1 = random();
            // Each cast to float rounds the long double intermediate at that point, here and
            // throughout the file, so moving or dropping a cast can change the output bits.
            const float gz = static_cast<float>(1 - 2 * LD(r1));
            const float rxy = static_cast<float>(std::sqrt(1 - LD(gz) * gz));
            const double r2 = random();
            const float theta = static_cast<float>(r2 * (2 * 3.14159265358979323846264338327950288L));
            g = {static_cast<float>(rxy * std::sin(LD(theta))), static_cast<float>(rxy * std::cos(LD(theta))), gz};
        }
        for (int i = 0; i < 256; ++i)
            perm[i] = i;
        // Each position swaps with one chosen by the generator. random() stays below 1, so the
        // index stays within 0..255.
        for (int i = 0; i < 256; ++i)
            std::swap(perm[i], perm[static_cast<int>(random() * 256)]);
    }

    // Computes 3t² − 2t³, which is 0 at 0, 1 at 1 and flat at both ends; Fade(0.5) = 2 · 0.25 =
    // 0.5.
    static float Fade(float t) { return static_cast<float>((3 - 2 * LD(t)) * t * t); }
    static float Lerp(float a, float b, float t) { return static_cast<float>(a + (LD(b) - a) * t); }

    float Gradient(int i, int j, int k, float dx, float dy, float dz) const
    {
        // Hashes the lattice corner through the permutation three times. The & 255 keeps every
        // index inside the table, also for negative coordinates, so the pattern repeats every 256
        // cells.
        const Vec &g = grad[perm[(i + perm[(j + perm[k & 255]) & 255]) & 255]];
        return static_cast<float>(LD(dy) * g.y + LD(dx) * g.x + LD(dz) * g.z);
    }

    float Noise3(float x, float y, float z) const
    {
        // Uses floor rather than truncation, so for x = -0.3 the cell is -1 and fx = 0.7, which
        // keeps fx, fy and fz in [0, 1).
        const int xi = static_cast<int>(std::floor(x));
        const int yi = static_cast<int>(std::floor(y));
        const int zi = static_cast<int>(std::floor(z));
        const float fx = static_cast<float>(LD(x) - xi), fy = static_cast<float>(LD(y) - yi),
                    fz = static_cast<float>(LD(z) - zi);
        const float fx1 = static_cast<float>(LD(fx) - 1), fy1 = static_cast<float>(LD(fy) - 1),
                    fz1 = static_cast<float>(LD(fz) - 1);
        const float u = Fade(fx), v = Fade(fy), w = Fade(fz);
        // Each of the eight cell corners gives the dot product of its gradient with the offset to
        // the point. These are blended along x by u and along y by v, for the lower z face here
        // and the upper one below, then along z by w.
        const float y0 =
            Lerp(Lerp(Gradient(xi, yi, zi, fx, fy, fz), Gradient(xi + 1, yi, zi, fx1, fy, fz), u),
                 Lerp(Gradient(xi, yi + 1, zi, fx, fy1, fz), Gradient(xi + 1, yi + 1, zi, fx1, fy1, fz), u), v);
        const float y1 = Lerp(
            Lerp(Gradient(xi, yi, zi + 1, fx, fy, fz1), Gradient(xi + 1, yi, zi + 1, fx1, fy, fz1), u),
            Lerp(Gradient(xi, yi + 1, zi + 1, fx, fy1, fz1), Gradient(xi + 1, yi + 1, zi + 1, fx1, fy1, fz1), u), v);
        return Lerp(y0, y1, w);
    }

    float Fractal(float value, float a, float b) const
    {
        // The octaves sample at (2s + f·a, 3s + f·b, 0) with s = 100, 50, 25, f = 0.01, 0.02, 0.04
        // and weight = 1, 0.3, 0.09. Each octave scales value by (1 + n·weight), so a value of 0
        // stays 0.
        float s = 100, f = static_cast<float>(1 / LD(100.0f)), weight = 1;
        for (int octave = 0; octave < 3; ++octave) {
            const float n =
                Noise3(static_cast<float>(2 * LD(s) + LD(f) * a), static_cast<float>(3 * LD(s) + LD(f) * b), 0);
            value = static_cast<float>(LD(n) * value * weight + value);
            weight = static_cast<float>(LD(0.3f) * weight);
            s = static_cast<float>(0.5L * s);
            f = static_cast<float>(2 * LD(f));
        }
        return value;
    }
};

// Splits 0xRRGGBB into three channels, each divided by 256, so 255 gives 0.99609375; bits above
// the lowest 24 are ignored.
Vec ToVec(std::uint32_t c)
{
    return {static_cast<float>((c >> 16) & 255) / 256, static_cast<float>((c >> 8) & 255) / 256,
            static_cast<float>(c & 255) / 256};
}

// Divides each component by the Euclidean length, giving a vector of length 1.
Vec Normalize(Vec v)
{
    const float len = static_cast<float>(std::sqrt(LD(v.x) * v.x + LD(v.y) * v.y + LD(v.z) * v.z));
    return {static_cast<float>(LD(v.x) / len), static_cast<float>(LD(v.y) / len), static_cast<float>(LD(v.z) / len)};
}

float Dot(Vec a, Vec b)
{
    return static_cast<float>(LD(a.x) * b.x + LD(a.y) * b.y + LD(a.z) * b.z);
}

// A broad noise at 1/200 scale, shifted up by 0.5, is multiplied by a falloff on the Manhattan
// distance from the origin, then shaped by Fractal and scaled by 100. A fine noise adds at most a
// small ripple. For x = 300 and z = -200, d = 500 and falloff = 0.5; once d reaches 1000, f is 0.
float Height(const Noise &noise, float x, float z)
{
    const float q =
        static_cast<float>(noise.Noise3(static_cast<float>(LD(x) / 200), static_cast<float>(LD(z) / 200), 0) + 0.5L);
    const float d = static_cast<float>(LD(std::fabs(z)) + std::fabs(x));
    const float falloff = 1000 - LD(d) >= 0 ? static_cast<float>((1000 - LD(d)) / 1000) : 0;
    const float f = static_cast<float>(LD(falloff) * q);
    const float detail = noise.Noise3(static_cast<float>(LD(x) / 2 + 0.5L), static_cast<float>(LD(z) / 2 + 0.5L), 0.5f);
    return static_cast<float>(100 * LD(noise.Fractal(f, x, z)) + 0.3L * detail);
}

} // namespace

QImage PlainTerrain(std::int32_t seed, std::uint32_t grass, std::uint32_t sand, std::uint32_t rock, std::uint32_t water,
                    int size)
{
    const Noise noise(seed);
    const Vec grassColor = ToVec(grass), sandColor = ToVec(sand), rockColor = ToVec(rock), waterColor = ToVec(water);
    const Vec sun = Normalize({-1, 1, 0}), sky = Normalize({1, 1, 0});
    const Vec sunColor{1, 1, 0.9f}, skyColor{0.15f, 0.15f, 0.25f}, ambient{0.15f, 0.15f, 0.15f};
    QImage image(size, size, QImage::Format_ARGB32);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            const float s = 8;
            // Rows map to x and columns to z across [-1024, 1024); r = 0 gives (0 − 0.5) · -256 ·
            // 8 = 1024, and r = size/2 gives 0.
            const float x = static_cast<float>(s * LD(static_cast<float>((LD(r) / size - 0.5L) * -256)));
            const float z = static_cast<float>(s * LD(static_cast<float>((LD(c) / size - 0.5L) * -256)));
            float h = Height(noise, x, z);
            // Central differences taken s on each side; with the normal (dx, 2s, dz), flat ground
            // gives (0, 1, 0).
            const float dz = static_cast<float>(LD(Height(noise, x, static_cast<float>(LD(z) - s)))
                                                - Height(noise, x, static_cast<float>(LD(z) + s)));
            const float dx = static_cast<float>(LD(Height(noise, static_cast<float>(LD(x) - s), z))
                                                - Height(noise, static_cast<float>(LD(x) + s), z));
            const Vec n = Normalize({dx, static_cast<float>(2 * LD(s)), dz});
            // Later tests override earlier ones: sand below height 15, then rock wherever the
            // normal's y is under 0.83, then a water-to-sand blend below height 10 over both. At h
            // = 5, t = 1/3, so the colour lies a third of the way from water to sand.
            Vec base = grassColor;
            if (h < 0)
                h = 0;
            if (h < 15)
                base = sandColor;
            if (n.y < 0.83L)
                base = rockColor;
            if (h < 10) {
                const float t = static_cast<float>(LD(h) / 15);
                base = {static_cast<float>(waterColor.x + (LD(sandColor.x) - waterColor.x) * t),
                        static_cast<float>(waterColor.y + (LD(sandColor.y) - waterColor.y) * t),
                        static_cast<float>(waterColor.z + (LD(sandColor.z) - waterColor.z) * t)};
            }
            // Faces turned away from the sun or the sky get nothing from it, only the ambient
            // term.
            float d1 = Dot(n, sun), d2 = Dot(n, sky);
            if (d1 < 0)
                d1 = 0;
            if (d2 < 0)
                d2 = 0;
            const auto channel = [&](float sunC, float skyC, float ambientC, float baseC) {
                const float light = static_cast<float>(
                    LD(static_cast<float>(LD(static_cast<float>(LD(d1) * sunC)) + static_cast<float>(LD(d2) * skyC)))
                    + ambientC);
                float value = static_cast<float>(LD(light) * baseC);
                if (value > 1)
                    value = 1;
                // The value is capped at 1 and rounded to nearest under the default mode, so 0.5
                // gives 127.5, which rounds to 128.
                return static_cast<int>(std::nearbyint(255.0L * value)) & 255;
            };
            // Writes the pixel straight into the ARGB32 scanline, and qRgb sets alpha to full.
            reinterpret_cast<QRgb *>(image.scanLine(r))[c] = qRgb(channel(sunColor.x, skyColor.x, ambient.x, base.x),
                                                                  channel(sunColor.y, skyColor.y, ambient.y, base.y),
                                                                  channel(sunColor.z, skyColor.z, ambient.z, base.z));
        }
    }
    return image;
}
