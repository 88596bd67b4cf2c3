// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain preview: one 410 × 410 picture on one core and on all cores,
// and a re-colour of a kept height field, against the same formulas written
// the plain way (long double, one thread, nothing kept); and Noise3 per
// sample against a classic single-precision gradient noise (Perlin's
// improved noise) written here as the yardstick.
#include "plainterrain.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

// One seed and one set of four colours feed every terrain benchmark. The plain picture,
// GenerateTerrain and the kept field therefore all describe the same island, and their pictures
// can be compared pixel for pixel.
constexpr std::int32_t Seed = 26;
constexpr std::uint32_t Grass = 0xFF4E8A2F;
constexpr std::uint32_t Sand = 0xFFE3C587;
constexpr std::uint32_t Rock = 0xFF7A746C;
constexpr std::uint32_t Water = 0xC02A5F9E;

// Built once, on the first call, and kept for the whole run. It holds only the four colour
// members, under the names that GenerateTerrain and TerrainColors are given.
TJSONObject &Document()
{
    static const auto document = [] {
        auto made = std::make_unique<TJSONObject>(nullptr);
        SetColor(made.get(), "color_grass", Grass);
        SetColor(made.get(), "color_sand", Sand);
        SetColor(made.get(), "color_rock", Rock);
        SetColor(made.get(), "color_water", Water);
        return made;
    }();
    return *document;
}

// The expected picture is made once and shared. It is first built in the untimed check of
// BM_Terrain or BM_TerrainRecolor, so its cost never lands inside a timed loop.
const QImage &PlainPicture()
{
    static const QImage picture = PlainTerrain(Seed, Grass, Sand, Rock, Water, TerrainImageSize);
    return picture;
}

// The yardstick: every iteration builds the whole picture from nothing, with nothing carried over
// between iterations.
void BM_TerrainPlain(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainTerrain(Seed, Grass, Sand, Rock, Water, TerrainImageSize).constBits());
}

// Runs once untimed and checks the result before timing. A different picture skips the benchmark,
// so no speed is ever reported for a wrong result. The same QImage is passed back in on every
// iteration. Items processed counts one picture per iteration.
void BM_Terrain(benchmark::State &state, TerrainThreads threads)
{
    const TPerlinNoise noise(Seed);
    QImage image;
    GenerateTerrain(image, noise, &Document(), TerrainImageSize, threads);
    // QImage equality compares size, format and every pixel. A change in any one of them fails the
    // check.
    if (image != PlainPicture()) {
        state.SkipWithError("the picture differs from the plain one");
        return;
    }
    for (auto _ : state) {
        GenerateTerrain(image, noise, &Document(), TerrainImageSize, threads);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

// One thread, to set against the all-cores run.
void BM_TerrainSequential(benchmark::State &state)
{
    BM_Terrain(state, TerrainThreads::One);
}

// Same work spread over all cores; real time is used, since that is the time the user waits.
void BM_TerrainParallel(benchmark::State &state)
{
    BM_Terrain(state, TerrainThreads::All);
}

// A colour edit: the kept field of the seed coloured anew.
void BM_TerrainRecolor(benchmark::State &state)
{
    // The height field is computed once, outside the loop. Only the colouring and the reading of
    // colours from the document are timed, as on a colour edit.
    const TTerrainField field(TPerlinNoise(Seed), TerrainImageSize);
    if (field.Colored(TerrainColors(&Document())) != PlainPicture()) {
        state.SkipWithError("the re-coloured picture differs from the plain one");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(field.Colored(TerrainColors(&Document())).constBits());
}

// Sample points as the terrain uses them: the island-shape and detail inputs
// over the world square.
const std::vector<std::array<float, 3>> &SamplePoints()
{
    // Seed 1 gives the same 4096 points on every run. Odd indices are scaled by 1/200 with z 0,
    // and even ones by 1/2 with z 0.5. For example, x = 1000 gives 5 and 500.
    static const std::vector<std::array<float, 3>> points = [] {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> world(-1024, 1024);
        std::vector<std::array<float, 3>> made(4096);
        for (std::size_t i = 0; i < made.size(); ++i) {
            const float x = world(random);
            const float z = world(random);
            made[i] = i % 2 ? std::array<float, 3>{x / 200, z / 200, 0} : std::array<float, 3>{x / 2, z / 2, 0.5f};
        }
        return made;
    }();
    return points;
}

class TClassicNoise
{
public:
    // A permutation of 0..255 is shuffled with seed 2 and stored twice. Chained lookups such as
    // P(A + 1) + Z reach at most 511, so they never need wrapping.
    TClassicNoise()
    {
        std::array<int, 256> p;
        for (int i = 0; i < 256; ++i)
            p[static_cast<std::size_t>(i)] = i;
        std::shuffle(p.begin(), p.end(), std::mt19937(2));
        for (std::size_t i = 0; i < 512; ++i)
            m_perm[i] = p[i & 255];
    }

    float Noise(float x, float y, float z) const
    {
        // Floor, then the mask, wraps the lattice every 256 cells. A negative cell works too: −1 &
        // 255 is 255.
        const int xi = Floor(x);
        const int yi = Floor(y);
        const int zi = Floor(z);
        const int X = xi & 255;
        const int Y = yi & 255;
        const int Z = zi & 255;
        x -= static_cast<float>(xi);
        y -= static_cast<float>(yi);
        z -= static_cast<float>(zi);
        const float u = Fade(x);
        const float v = Fade(y);
        const float w = Fade(z);
        const int A = P(X) + Y;
        const int AA = P(A) + Z;
        const int AB = P(A + 1) + Z;
        const int B = P(X + 1) + Y;
        const int BA = P(B) + Z;
        const int BB = P(B + 1) + Z;
        return Lerp(w,
                    Lerp(v, Lerp(u, Grad(P(AA), x, y, z), Grad(P(BA), x - 1, y, z)),
                         Lerp(u, Grad(P(AB), x, y - 1, z), Grad(P(BB), x - 1, y - 1, z))),
                    Lerp(v, Lerp(u, Grad(P(AA + 1), x, y, z - 1), Grad(P(BA + 1), x - 1, y, z - 1)),
                         Lerp(u, Grad(P(AB + 1), x, y - 1, z - 1), Grad(P(BB + 1), x - 1, y - 1, z - 1))));
    }

private:
    // Truncation rounds toward zero, so negative values are stepped down by one. For −0.5,
    // truncated is 0 and the result is −1; for 2.7 the result is 2.
    static int Floor(float value)
    {
        const int truncated = static_cast<int>(value);
        return truncated - (value < static_cast<float>(truncated));
    }
    int P(int i) const { return m_perm[static_cast<std::size_t>(i)]; }
    // The curve 6t⁵ − 15t⁴ + 10t³ is flat at 0 and 1, and Fade(0.5) is 0.5.
    static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static float Lerp(float t, float a, float b) { return a + t * (b - a); }
    // The low four bits pick the two coordinates, and bits 0 and 1 flip their signs. For example,
    // h = 5 gives −x + z.
    static float Grad(int hash, float x, float y, float z)
    {
        const int h = hash & 15;
        const float u = h < 8 ? x : y;
        const float v = h < 4 ? y : h == 12 || h == 14 ? x : z;
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
    }

    std::array<int, 512> m_perm{};
};

// Both noises go through this one loop. The float sum passed to DoNotOptimize keeps the calls from
// being dropped, and items count each of the 4096 samples.
template<class Noise>
void RunNoise(benchmark::State &state, const Noise &noise)
{
    const auto &points = SamplePoints();
    for (auto _ : state) {
        float sum = 0;
        for (const auto &p : points)
            sum += noise(p[0], p[1], p[2]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

void BM_Noise3Karvelin(benchmark::State &state)
{
    const TPerlinNoise noise(Seed);
    RunNoise(state, [&noise](float x, float y, float z) { return noise.Noise3(x, y, z); });
}

void BM_Noise3Classic(benchmark::State &state)
{
    const TClassicNoise noise;
    RunNoise(state, [&noise](float x, float y, float z) { return noise.Noise(x, y, z); });
}

} // namespace

BENCHMARK(BM_TerrainPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainSequential)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainParallel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainRecolor)->Unit(benchmark::kMillisecond)->UseRealTime();
// Single-threaded noise loops are timed in microseconds on the default CPU clock.
BENCHMARK(BM_Noise3Karvelin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Noise3Classic)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
