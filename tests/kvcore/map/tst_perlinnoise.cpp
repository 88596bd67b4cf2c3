// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/perlinnoise.h"

#include "exactfloat.h"

#include <QTest>

#include <cmath>
#include <limits>

// Registers TVector3 so it can be used as a QTest column type.
Q_DECLARE_METATYPE(TVector3)

// Expected noise values below come from an exact rational model of the
// arithmetic (every operation rounded to a 64-bit mantissa, every stored value
// to single), not from this implementation.
class TestPerlinNoise : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noiseRandom_data();
    void noiseRandom();
    void seedVectors_data();
    void seedVectors();
    void extendedPrecision_data();
    void extendedPrecision();
    void noise3_data();
    void noise3();
    void zeroAtLatticePoints_data();
    void zeroAtLatticePoints();
    void wrapsEvery256Cells_data();
    void wrapsEvery256Cells();
    void fractalNoise_data();
    void fractalNoise();
    void independentGenerators();
};

void TestPerlinNoise::noiseRandom_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<quint32>("state1");
    QTest::addColumn<quint32>("state2");
    QTest::addColumn<double>("value1");
    QTest::addColumn<double>("value2");
    // Each draw leaves the new state in NoiseRandSeed and returns that state divided by 2^32. From
    // seed 0 the state becomes 1, giving 2^-32, and then 134775814, giving about 0.03138.
    QTest::newRow("0") << 0u << 1u << 134775814u << std::ldexp(1.0, -32) << 0.031379939522594213;
    QTest::newRow("25") << 25u << 3369395326u << 3320409719u << 3369395326 / 4294967296.0 << 3320409719 / 4294967296.0;
}

void TestPerlinNoise::noiseRandom()
{
    QFETCH(quint32, seed);
    QFETCH(quint32, state1);
    QFETCH(quint32, state2);
    QFETCH(double, value1);
    QFETCH(double, value2);
    // NoiseRandSeed is a global shared by every caller, so the test sets it directly before
    // drawing.
    NoiseRandSeed = seed;
    QCOMPARE(Exact(NoiseRandom()), Exact(value1));
    QCOMPARE(NoiseRandSeed, state1);
    QCOMPARE(Exact(NoiseRandom()), Exact(value2));
    QCOMPARE(NoiseRandSeed, state2);
}

void TestPerlinNoise::seedVectors_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<QList<int>>("permStart");
    QTest::addColumn<TVector3>("grad0");
    // Seed 0 draws 2^-32 first: gz = 1 - 2^-31 rounds to 1 in single.
    QTest::newRow("0") << 0 << QList<int>{157, 65, 134, 223, 186, 145, 40, 47, 88, 161, 108, 226} << TVector3{0, 0, 1};
    QTest::newRow("25") << 25 << QList<int>{76, 7, 56, 195, 145, 234, 80, 58, 48, 61, 77, 140}
                        << TVector3{-0x1.a09d0ep-1f, 0x1.e7058ap-4f, -0x1.235392p-1f};
    QTest::newRow("1") << 1 << QList<int>{166, 64, 223, 186, 76, 178, 142, 120, 90, 160, 146, 170}
                       << TVector3{-0x1.119bdap-2f, 0x1.cacdap-3f, 0x1.dfddfp-1f};
    // The seed is taken as its bit pattern 0xFFFFFFFF.
    QTest::newRow("-1") << -1 << QList<int>{66, 72, 132, 34, 168, 106, 96, 79, 86, 57, 69, 59}
                        << TVector3{0x1.54be92p-2f, 0x1.aab5e8p-4f, -0x1.dfddfp-1f};
}

void TestPerlinNoise::seedVectors()
{
    QFETCH(int, seed);
    QFETCH(QList<int>, permStart);
    QFETCH(TVector3, grad0);
    // Whatever the program drew before must not matter, and must be left as it was.
    NoiseRandSeed = 987654321;
    const TPerlinNoise noise(seed);
    QCOMPARE(NoiseRandSeed, 987654321u);
    QList<int> perm;
    // Only the first twelve permutation entries are pinned. The check below covers all 256.
    for (int i = 0; i < permStart.size(); ++i)
        perm.append(noise.Perm(i));
    QCOMPARE(perm, permStart);
    QCOMPARE(Exact(noise.Grad(0).x), Exact(grad0.x));
    QCOMPARE(Exact(noise.Grad(0).y), Exact(grad0.y));
    QCOMPARE(Exact(noise.Grad(0).z), Exact(grad0.z));

    // Marks each value that Perm(0..255) yields. When no mark is left false, the 256 entries hold
    // every value from 0 to 255 exactly once, so they form a permutation.
    QList<bool> seen(256);
    for (int i = 0; i < 256; ++i)
        seen[noise.Perm(i)] = true;
    QVERIFY(!seen.contains(false));
}

void TestPerlinNoise::extendedPrecision_data()
{
    // A function value of 0 selects Fade(t), and any other value selects Lerp(a, b, t). The a and
    // b columns are unused for Fade.
    QTest::addColumn<int>("function");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("t");
    QTest::addColumn<float>("expected");
    // Evaluated in double instead, these give 0x1.ffffb4p-2, -0x1.d34a7p-16 and -0x1.b54f34p-4.
    QTest::newRow("Fade") << 0 << 0.0f << 0.0f << 0x1.ffffcep-2f << 0x1.ffffb6p-2f;
    QTest::newRow("Lerp 1") << 1 << -0x1.a9ce94p-2f << 0x1.d7fddp-11f << 0x1.fedc16p-1f << -0x1.d34a72p-16f;
    QTest::newRow("Lerp 2") << 1 << -0x1.9ce97p-3f << -0x1.5aacp-21f << 0x1.e1bfdp-2f << -0x1.b54f32p-4f;
    // 0.15625 equals 3t² − 2t³ at t = 0.25, that is 0.1875 − 0.03125.
    QTest::newRow("Fade is cubic") << 0 << 0.0f << 0.0f << 0.25f << 0.15625f;
}

void TestPerlinNoise::extendedPrecision()
{
    QFETCH(int, function);
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(float, t);
    QFETCH(float, expected);
    QCOMPARE(Exact(function == 0 ? TPerlinNoise::Fade(t) : TPerlinNoise::Lerp(a, b, t)), Exact(expected));
}

void TestPerlinNoise::noise3_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("expected");
    // Between the planes z = -1 (reached through Perm[255]) and z = 0.
    QTest::newRow("z = -0.5") << 0.0f << 0.0f << -0.5f << -0x1.035952p-2f;
    QTest::newRow("all negative") << -0.3f << -1.7f << -2.2f << 0x1.1c99e2p-3f;
    QTest::newRow("mixed") << 3.25f << -7.5f << 0.5f << -0x1.8d37fp-6f;
    QTest::newRow("far cell") << -1000.125f << 77.75f << 0.0f << -0x1.2f7b9ep-3f;
    // A NaN or infinite coordinate is expected to give exactly 0 rather than propagate.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0.5f << 0.5f << 0.0f;
    QTest::newRow("infinite") << 0.5f << -std::numeric_limits<float>::infinity() << 0.5f << 0.0f;
}

void TestPerlinNoise::noise3()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(float, expected);
    // Every row uses a fresh generator with seed 26, so the expected values hold only for that
    // seed.
    QCOMPARE(Exact(TPerlinNoise(26).Noise3(x, y, z)), Exact(expected));
}

void TestPerlinNoise::zeroAtLatticePoints_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    // At integer coordinates the noise is expected to be exactly 0 for each of three seeds, one of
    // them negative.
    QTest::newRow("origin") << 0.0f << 0.0f << 0.0f;
    QTest::newRow("(3, -7, 0)") << 3.0f << -7.0f << 0.0f;
    QTest::newRow("negative") << -1.0f << -256.0f << -300.0f;
    // These floats are whole numbers far outside the int range, so they are still lattice points.
    QTest::newRow("beyond 2^31") << 3e9f << -5e12f << 0.0f;
}

void TestPerlinNoise::zeroAtLatticePoints()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    for (const int seed : {0, 25, -7})
        QVERIFY(TPerlinNoise(seed).Noise3(x, y, z) == 0);
}

void TestPerlinNoise::wrapsEvery256Cells_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<int>("cells");
    // Dyadic fractions, so that the shifted point keeps its place in the cell.
    QTest::newRow("x down") << 0.25f << 0.625f << 0.375f << -256;
    QTest::newRow("y up") << -3.75f << -0.5f << 7.125f << 512;
    QTest::newRow("z far down") << 10.5f << 2.25f << 0.875f << -256 * 40;
}

void TestPerlinNoise::wrapsEvery256Cells()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(int, cells);
    const TPerlinNoise noise(25);
    const float value = noise.Noise3(x, y, z);
    // Requires a nonzero value, so the equalities below cannot pass trivially at a lattice point.
    QVERIFY(value != 0);
    // Every shift used here is a whole number well within float's exact integer range, so the cast
    // is exact.
    const auto shift = static_cast<float>(cells);
    QCOMPARE(Exact(noise.Noise3(x + shift, y, z)), Exact(value));
    QCOMPARE(Exact(noise.Noise3(x, y + shift, z)), Exact(value));
    QCOMPARE(Exact(noise.Noise3(x, y, z + shift)), Exact(value));
}

void TestPerlinNoise::fractalNoise_data()
{
    QTest::addColumn<int>("octaves");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("expected");
    // With zero octaves the second argument comes back unchanged. With a starting value of 0,
    // three octaves still give 0.
    QTest::newRow("no octaves") << 0 << 0.8f << 0.8f;
    QTest::newRow("start 0") << 3 << 0.0f << 0.0f;
    QTest::newRow("three octaves") << 3 << 0.8f << 0x1.e0deb2p-1f;
}

void TestPerlinNoise::fractalNoise()
{
    QFETCH(int, octaves);
    QFETCH(float, value);
    QFETCH(float, expected);
    // The remaining arguments are fixed for every row, so only octaves and the starting value
    // vary.
    QCOMPARE(Exact(TPerlinNoise(26).FractalNoise(octaves, value, 123.5f, -456.25f, 100, 0.3f)), Exact(expected));
}

// Two generators seeded alike must agree. Reseeding one must leave the other's output untouched,
// and reseeding back must restore the first result, so each object keeps its own tables.
void TestPerlinNoise::independentGenerators()
{
    TPerlinNoise first(25);
    TPerlinNoise second(25);
    const float before = first.Noise3(1.3f, -2.6f, 0.4f);
    QCOMPARE(Exact(second.Noise3(1.3f, -2.6f, 0.4f)), Exact(before));
    second.SetSeed(26);
    QCOMPARE(Exact(first.Noise3(1.3f, -2.6f, 0.4f)), Exact(before));
    QVERIFY(second.Noise3(1.3f, -2.6f, 0.4f) != before);
    second.SetSeed(25);
    QCOMPARE(Exact(second.Noise3(1.3f, -2.6f, 0.4f)), Exact(before));
}

// Runs with a core application object only, with no GUI.
QTEST_GUILESS_MAIN(TestPerlinNoise)
#include "tst_perlinnoise.moc"
