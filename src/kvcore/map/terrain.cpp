// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/terrain.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/extended.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/rounding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

float IslandFalloff(float d)
{
    const Extended rest = 1000 - Extended(d);
    return rest >= 0 ? Single(rest / 1000) : 0;
}

TTerrainColors TerrainColors(TJSONObject *document)
{
    // Reads the keys in grass, sand, rock, water order, which matches the order of the aggregate's
    // members; the default 0 is what a missing key gives.
    const auto color = [document](int index) { return ColorToVector(GetColor(document, TerrainColorKeys[index], 0)); };
    return {color(0), color(1), color(2), color(3)};
}

void TTerrain::SetColors(const TTerrainColors &colors)
{
    GrassColor = colors.Grass;
    SandColor = colors.Sand;
    RockColor = colors.Rock;
    WaterColor = colors.Water;
}

void TTerrain::SetupTerrain(const TPerlinNoise &noise, TJSONObject *document)
{
    // Only a pointer is kept, so the noise must outlive every later height query.
    TerrainNoise = &noise;
    SetColors(TerrainColors(document));
}

float TTerrain::TerrainHeight(float x, float z) const
{
    // Noise at 1/200 of the world scale, lifted by 0.5 and scaled down by the falloff at |x| +
    // |z|. Where the falloff is 0, f is 0 and stays 0 through FractalNoise, so the height there is
    // only the 0.3-weighted detail term.
    const float shape = TerrainNoise->Noise3(Single(Extended(x) / 200), Single(Extended(z) / 200), 0);
    const float q = Single(shape + 0.5L);
    const float f = Single(Extended(IslandFalloff(Single(Extended(std::fabs(z)) + std::fabs(x)))) * q);
    const float detail = TerrainNoise->Noise3(Single(Extended(x) / 2 + 0.5L), Single(Extended(z) / 2 + 0.5L), 0.5f);
    return Single(100 * Extended(TerrainNoise->FractalNoise(3, f, x, z, 100, 0.3f)) + 0.3L * detail);
}

TVector3 TTerrain::TerrainNormal(TVector3 &v, float s) const
{
    // v is scaled in place and keeps world coordinates afterwards. With s = 8, the sample (128, 0,
    // -64) becomes (1024, h, -512).
    v.x = Single(Extended(s) * v.x);
    v.z = Single(Extended(s) * v.z);
    v.y = TerrainHeight(v.x, v.z);
    // Each difference is the lower side minus the upper side. Together with 2s as y, this is the
    // surface normal (-∂h/∂x, 1, -∂h/∂z) scaled by 2s, so flat ground gives (0, 1, 0).
    const float dz =
        Single(Extended(TerrainHeight(v.x, Single(Extended(v.z) - s))) - TerrainHeight(v.x, Single(Extended(v.z) + s)));
    const float dx =
        Single(Extended(TerrainHeight(Single(Extended(v.x) - s), v.z)) - TerrainHeight(Single(Extended(v.x) + s), v.z));
    return VecNormalize({dx, Single(2 * Extended(s)), dz});
}

TVector3 TTerrain::TerrainColor(TVector3 &v) const
{
    return SampleColor(TerrainSample(v));
}

TTerrainSample TTerrain::TerrainSample(TVector3 &v) const
{
    const TVector3 n = TerrainNormal(v, 8);
    // Clamped only after the normal is taken. A height of 0 makes SampleColor pick pure water.
    if (v.y < 0)
        v.y = 0;
    // Negative dot products become 0, so a face turned away from a light gets nothing from it,
    // only the other light and ambient.
    const float d1 = std::max(VecDot(n, SunDirection), 0.0f);
    const float d2 = std::max(VecDot(n, SkyDirection), 0.0f);
    // Rock wherever the normal's y is below 0.83, that is, on steeper slopes.
    return {v.y, n.y < 0.83L, VecAdd(VecAdd(VecScale(SunColor, d1), VecScale(SkyColor, d2)), AmbientColor)};
}

TVector3 TTerrain::SampleColor(const TTerrainSample &sample) const
{
    // Later tests override earlier ones. Below 15, sand replaces grass; rock replaces both; below
    // 10, the water-to-sand blend replaces even rock. A height of 5 lies a third of the way from
    // water to sand.
    TVector3 base = GrassColor;
    if (sample.Height < 15)
        base = SandColor;
    if (sample.Rock)
        base = RockColor;
    if (sample.Height < 10)
        base = VecLerp(WaterColor, SandColor, Single(Extended(sample.Height) / 15));
    return VecSaturate(VecMul(sample.Light, base));
}

namespace {

// Row or column index to the sample coordinate in units of 8 world units:
// 128 at index 0, 0 at size / 2.
float SampleCoordinate(int index, int size)
{
    return Single((Extended(index) / size - 0.5L) * -256);
}

// A component of 1 gives 255; 0.5 gives 127.5, which rounds to the even 128.
int ColorByte(float component)
{
    // 255 × a single is exact in double.
    return RoundHalfEven(255.0 * component) & 255;
}

} // namespace

TTerrainField::TTerrainField(const TPerlinNoise &noise, int size, TerrainThreads threads)
    : m_size(std::max(size, 0))
{
    TTerrain terrain;
    terrain.TerrainNoise = &noise;
    m_samples.resize(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size));
    std::vector<float> columns(static_cast<std::size_t>(m_size));
    for (int c = 0; c < m_size; ++c)
        columns[static_cast<std::size_t>(c)] = SampleCoordinate(c, m_size);
    // Threads claim rows from the shared atomic counter, and each row is written only by the
    // thread that claimed it, into its own slice of m_samples. The terrain object is only read, so
    // no locking is needed.
    std::atomic<int> nextRow = 0;
    const auto work = [&] {
        for (int row = nextRow++; row < m_size; row = nextRow++) {
            const float x = SampleCoordinate(row, m_size);
            TTerrainSample *samples = m_samples.data() + static_cast<std::size_t>(row) * columns.size();
            for (std::size_t c = 0; c < columns.size(); ++c) {
                TVector3 v{x, 0, columns[c]};
                samples[c] = terrain.TerrainSample(v);
            }
        }
    };
    // hardware_concurrency may return 0; the loop then starts no helpers and the calling thread
    // does every row.
    const unsigned cores = threads == TerrainThreads::All ? std::thread::hardware_concurrency() : 1;
    // The calling thread also runs work, so helpers number one fewer than the cores, capped by the
    // rows. The jthreads join when destroyed at the end of the constructor, so every row is filled
    // before it returns.
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < std::min(cores, static_cast<unsigned>(m_size)); ++i)
        helpers.emplace_back(work);
    work();
}

QImage TTerrainField::Colored(const TTerrainColors &colors) const
{
    QImage image(m_size, m_size, QImage::Format_ARGB32);
    // Also returned as is when the image cannot be allocated.
    if (image.isNull())
        return image;
    TTerrain terrain;
    // Only the colours are set: SampleColor reads no noise.
    terrain.SetColors(colors);
    for (int row = 0; row < m_size; ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(row));
        const TTerrainSample *samples =
            m_samples.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size);
        for (int c = 0; c < m_size; ++c) {
            const TVector3 color = terrain.SampleColor(samples[c]);
            pixels[c] = qRgb(ColorByte(color.x), ColorByte(color.y), ColorByte(color.z));
        }
    }
    return image;
}

void GenerateTerrain(QImage &image, const TPerlinNoise &noise, TJSONObject *document, int size, TerrainThreads threads)
{
    // The field is built and dropped each time; a caller that recolours one seed can keep a
    // TTerrainField and call Colored again.
    image = TTerrainField(noise, size, threads).Colored(TerrainColors(document));
}
