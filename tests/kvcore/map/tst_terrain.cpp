// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/terrain.h"

#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/rounding.h"

#include "exactfloat.h"
#include "jsontestutil.h"
#include "plainterrain.h"

#include <QCryptographicHash>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(TVector3)

namespace QTest {
// Lets QCOMPARE print a TVector3 on failure, with each component shown through Exact.
template<>
char *toString(const TVector3 &v)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, %3)").arg(Exact(v.x), Exact(v.y), Exact(v.z))));
}
} // namespace QTest

namespace {

// The water colour carries a different alpha byte (C0) from the others (FF). The colour tests
// expect alpha to be ignored.
const QByteArray DemoColours = "{\"color_grass\" : 0xFF4E8A2F, \"color_sand\" : 0xFFE3C587, "
                               "\"color_rock\" : 0xFF7A746C, \"color_water\" : 0xC02A5F9E}";

// Parses the JSON and builds a noise generator for the seed, then has GenerateTerrain fill the
// image. The defaults are seed 26, full size and all threads.
QImage Generated(const QByteArray &json, int seed = 26, int size = TerrainImageSize,
                 TerrainThreads threads = TerrainThreads::All)
{
    const auto document = ParsedObject(json);
    const TPerlinNoise noise(seed);
    QImage image;
    GenerateTerrain(image, noise, document.get(), size, threads);
    return image;
}

// Seed 26 with the demo colours, made once for the tests that only read it.
const QImage &DemoPicture()
{
    // Built once on the first call and shared by every test that only reads it.
    static const QImage image = Generated(DemoColours);
    return image;
}

// The pixels for which keep holds.
QList<bool> Mask(const QImage &image, const std::function<bool(QRgb)> &keep)
{
    // Row-major order: pixel (x, y) sits at index y·width + x.
    QList<bool> mask;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            mask.append(keep(image.pixel(x, y)));
    }
    return mask;
}

// Walks the dimensions of before, so both images must have the same size.
QList<bool> Changed(const QImage &before, const QImage &after)
{
    QList<bool> mask;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            mask.append(before.pixel(x, y) != after.pixel(x, y));
    }
    return mask;
}

// Every mask helper loops over a.size() and indexes b the same way, so masks must be of equal
// length.
bool Disjoint(const QList<bool> &a, const QList<bool> &b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] && b[i])
            return false;
    }
    return true;
}

bool Within(const QList<bool> &a, const QList<bool> &b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] && !b[i])
            return false;
    }
    return true;
}

QList<bool> Union(QList<bool> a, const QList<bool> &b)
{
    for (qsizetype i = 0; i < a.size(); ++i)
        a[i] = a[i] || b[i];
    return a;
}

} // namespace

// Expected pixels and heights come from an exact rational model of the
// arithmetic (every operation rounded to a 64-bit mantissa, every stored value
// to single), not from this implementation.
class TestTerrain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setupTerrainReadsColours_data();
    void setupTerrainReadsColours();
    void vectorOperations();
    void islandFalloff_data();
    void islandFalloff();
    void terrainHeight_data();
    void terrainHeight();
    void imageShape_data();
    void imageShape();
    void goldenPixels_data();
    void goldenPixels();
    void wholePicture();
    void pixelSamplesWorldPoint_data();
    void pixelSamplesWorldPoint();
    void sameSeedGivesSamePicture();
    void sequentialEqualsParallel_data();
    void sequentialEqualsParallel();
    void missingColoursGiveBlack();
    void whiteWaterIsNotQuiteWhite();
    void colourChangeOnlyChangesItsPixels();
    void recolouringEqualsGenerating_data();
    void recolouringEqualsGenerating();
};

void TestTerrain::setupTerrainReadsColours_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<TVector3>("water");
    // Each byte is divided by 256, not 255, and the alpha byte is dropped: 0x2A gives 42/256.
    QTest::newRow("alpha ignored") << QByteArray("{\"color_water\" : 0xC02A5F9E}")
                                   << TVector3{0x2A / 256.0f, 0x5F / 256.0f, 0x9E / 256.0f};
    QTest::newRow("white is 255/256") << QByteArray("{\"color_water\" : 0x00FFFFFF}")
                                      << TVector3{255 / 256.0f, 255 / 256.0f, 255 / 256.0f};
    // 258.5 rounds to 258, which is 0x000102 and gives (0, 1/256, 2/256).
    QTest::newRow("number, ties to even")
        << QByteArray("{\"color_water\" : 258.5}") << TVector3{0, 1 / 256.0f, 2 / 256.0f};
    // The key is expected to match regardless of case.
    QTest::newRow("key in other case") << QByteArray("{\"Color_Water\" : 0x000000FF}") << TVector3{0, 0, 255 / 256.0f};
    QTest::newRow("absent") << QByteArray("{}") << TVector3{0, 0, 0};
    QTest::newRow("string") << QByteArray("{\"color_water\" : \"blue\"}") << TVector3{0, 0, 0};
}

void TestTerrain::setupTerrainReadsColours()
{
    QFETCH(QByteArray, json);
    QFETCH(TVector3, water);
    const auto document = ParsedObject(json);
    const TPerlinNoise noise(26);
    TTerrain terrain;
    terrain.SetupTerrain(noise, document.get());
    QCOMPARE(terrain.WaterColor, water);
    // The document names only water, so grass stays zero.
    QCOMPARE(terrain.GrassColor, TVector3{});
    QCOMPARE(terrain.SunDirection, (TVector3{-0x1.6a09e6p-1f, 0x1.6a09e6p-1f, 0}));
}

void TestTerrain::vectorOperations()
{
    QCOMPARE(VecNormalize({3, 16, -5}), (TVector3{0x1.68c9cp-3f, 0x1.e10d02p-1f, -0x1.2ca82p-2f}));
    // Only values above 1 are clamped. -2 is expected to come back unchanged.
    QCOMPARE(VecSaturate({-2, 1.5f, 1}), (TVector3{-2, 1, 1}));
    QCOMPARE(ColorToVector(0xFFFFFFFF), (TVector3{255 / 256.0f, 255 / 256.0f, 255 / 256.0f}));
}

void TestTerrain::islandFalloff_data()
{
    QTest::addColumn<float>("d");
    QTest::addColumn<float>("expected");
    // The values fit 1 − d/1000 clamped at 0: 250 gives 0.75, 999 gives about 0.001, and 1000 or
    // more gives 0.
    QTest::newRow("centre") << 0.0f << 1.0f;
    QTest::newRow("quarter") << 250.0f << 0.75f;
    QTest::newRow("near the edge") << 999.0f << 0x1.0624dep-10f;
    QTest::newRow("edge") << 1000.0f << 0.0f;
    QTest::newRow("just beyond") << 1000.0001f << 0.0f;
    QTest::newRow("far out") << 2048.0f << 0.0f;
}

void TestTerrain::islandFalloff()
{
    QFETCH(float, d);
    QFETCH(float, expected);
    QCOMPARE(Exact(IslandFalloff(d)), Exact(expected));
}

void TestTerrain::terrainHeight_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("height");
    QTest::newRow("centre") << 0.0f << 0.0f << 0x1.90c5a6p+5f;
    QTest::newRow("inland") << -300.0f << 412.0f << 0x1.896664p+4f;
    // Beyond the island's edge only the small detail term is left.
    QTest::newRow("sea") << 1000.0f << -3.0f << 0x1.12c55ep-4f;
    // Evaluated in double, these end in ...80p-9 and ...e0p-6.
    QTest::newRow("shore 1") << 0x1.921b7ap+9f << 0x1.859e98p+7f << -0x1.dbe482p-9f;
    QTest::newRow("shore 2") << -0x1.35b294p+8f << -0x1.58a9d6p+9f << 0x1.bc2cdep-6f;
}

void TestTerrain::terrainHeight()
{
    QFETCH(float, x);
    QFETCH(float, z);
    QFETCH(float, height);
    // An empty document: no colours are read, and the heights depend on seed 26 alone.
    const auto document = ParsedObject("{}");
    const TPerlinNoise noise(26);
    TTerrain terrain;
    terrain.SetupTerrain(noise, document.get());
    QCOMPARE(Exact(terrain.TerrainHeight(x, z)), Exact(height));
}

void TestTerrain::imageShape_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("410") << 410;
    QTest::newRow("odd") << 97;
    // Odd and single-pixel sizes exercise any halving or centring of the grid.
    QTest::newRow("one pixel") << 1;
}

void TestTerrain::imageShape()
{
    QFETCH(int, size);
    const QImage image = Generated(DemoColours, 26, size);
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // Every pixel is opaque, even though the water colour's alpha byte is C0.
    QVERIFY(!Mask(image, [](QRgb pixel) { return qAlpha(pixel) != 255; }).contains(true));
}

void TestTerrain::goldenPixels_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("color");
    // Rows give row then column, while pixelColor below takes the column first.
    QTest::newRow("centre, grass on a slope") << 205 << 205 << QColor(62, 110, 38);
    QTest::newRow("sea, height clamped to 0") << 0 << 69 << QColor(40, 91, 151);
    QTest::newRow("sea, just above 0") << 0 << 87 << QColor(41, 92, 152);
    QTest::newRow("beach") << 46 << 209 << QColor(193, 168, 118);
    QTest::newRow("grass") << 79 << 189 << QColor(71, 125, 43);
    QTest::newRow("rock") << 166 << 163 << QColor(67, 64, 66);
    QTest::newRow("bottom right") << 409 << 409 << QColor(40, 91, 152);
}

void TestTerrain::goldenPixels()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, color);
    QCOMPARE(DemoPicture().pixelColor(column, row), color);
}

void TestTerrain::wholePicture()
{
    // Pins every pixel: a rounding at another place changes a few of them.
    const QImage &image = DemoPicture();
    // sizeInBytes covers every scan line in full, so the hash pins every stored byte of the image.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
    QCOMPARE(hash.toHex(), QByteArray("9457d820301ede53e2d2f8db88717767979e11db"));
}

void TestTerrain::pixelSamplesWorldPoint_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    // 8 times the single nearest to -127.37561.
    const float last = 8 * -0x1.fd80ap+6f;
    QTest::newRow("centre") << 205 << 205 << 0.0f << 0.0f;
    // Rows map to x and columns to z. Each falls by 1024/205 per pixel from 1024, so column 100
    // gives 1024 − 499.5 = 524.5.
    QTest::newRow("top left") << 0 << 0 << 1024.0f << 1024.0f;
    QTest::newRow("top right") << 0 << 409 << 1024.0f << last;
    QTest::newRow("bottom left") << 409 << 0 << last << 1024.0f;
    QTest::newRow("row 205, column 100") << 205 << 100 << 0.0f << 8 * 0x1.063e7p+6f;
}

void TestTerrain::pixelSamplesWorldPoint()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(float, x);
    QFETCH(float, z);
    const auto document = ParsedObject(DemoColours);
    const TPerlinNoise noise(26);
    TTerrain terrain;
    terrain.SetupTerrain(noise, document.get());
    // v holds the point divided by 8. The checks after the call expect TerrainColor to leave the
    // full world point in v.
    TVector3 v{x / 8, 0, z / 8};
    const TVector3 color = terrain.TerrainColor(v);
    QCOMPARE(Exact(v.x), Exact(x));
    QCOMPARE(Exact(v.z), Exact(z));
    // Scales by 255, rounds half to even and keeps the low 8 bits, to match how the picture's
    // bytes are formed.
    const auto byte = [](float component) { return RoundHalfEven(255.0 * component) & 255; };
    QCOMPARE(DemoPicture().pixel(column, row), qRgb(byte(color.x), byte(color.y), byte(color.z)));
}

void TestTerrain::sameSeedGivesSamePicture()
{
    QCOMPARE(Generated(DemoColours, 26), DemoPicture());
    QVERIFY(Generated(DemoColours, 27) != DemoPicture());
}

void TestTerrain::sequentialEqualsParallel_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("410") << 410;
    QTest::newRow("odd") << 97;
}

void TestTerrain::sequentialEqualsParallel()
{
    QFETCH(int, size);
    // Parallel and single-threaded generation must match bit for bit, including at an odd size.
    QCOMPARE(Generated(DemoColours, 30, size, TerrainThreads::All),
             Generated(DemoColours, 30, size, TerrainThreads::One));
}

void TestTerrain::missingColoursGiveBlack()
{
    // No colour keys are given, so every pixel must be black.
    const QImage image = Generated("{\"random_seed\" : 26}");
    QVERIFY(!Mask(image, [](QRgb pixel) { return pixel != qRgb(0, 0, 0); }).contains(true));
}

void TestTerrain::whiteWaterIsNotQuiteWhite()
{
    // Water of 1.0 would give (244, 244, 245) here.
    const QImage image = Generated("{\"color_water\" : 0x00FFFFFF}");
    // (69, 0) is the sea pixel whose height is clamped to 0 in the demo picture.
    QCOMPARE(image.pixelColor(69, 0), QColor(243, 243, 244));
}

void TestTerrain::colourChangeOnlyChangesItsPixels()
{
    // Which pixels use a colour: those that are not black when it is the only one.
    QMap<QByteArray, QList<bool>> uses;
    // Each colour is set alone to mid grey. A pixel uses that colour when it is not black.
    for (const QByteArray key : {"color_grass", "color_sand", "color_rock", "color_water"}) {
        uses[key] =
            Mask(Generated("{\"" + key + "\" : 0x00808080}"), [](QRgb pixel) { return pixel != qRgb(0, 0, 0); });
        QVERIFY2(uses[key].contains(true), key);
    }
    // Below height 10 the base blends water and sand.
    const QList<bool> shore = Union(uses["color_sand"], uses["color_water"]);
    // Grass, rock and shore are pairwise disjoint and together cover every pixel, so each pixel
    // belongs to exactly one class.
    QVERIFY(Disjoint(uses["color_grass"], uses["color_rock"]));
    QVERIFY(Disjoint(uses["color_grass"], shore));
    QVERIFY(Disjoint(uses["color_rock"], shore));
    QVERIFY(!Union(Union(uses["color_grass"], uses["color_rock"]), shore).contains(false));

    const auto changed = [](const QByteArray &from, const QByteArray &to) {
        QByteArray json = DemoColours;
        return Changed(DemoPicture(), Generated(json.replace(from, to)));
    };
    // Changing grass or rock must alter exactly the pixels that use it. Sand and water are only
    // required to change somewhere, and only within the shore.
    QCOMPARE(changed("0xFF4E8A2F", "0x00123456"), uses["color_grass"]);
    QCOMPARE(changed("0xFF7A746C", "0x00123456"), uses["color_rock"]);
    const QList<bool> sandChanged = changed("0xFFE3C587", "0x00123456");
    QVERIFY(sandChanged.contains(true));
    QVERIFY(Within(sandChanged, shore));
    const QList<bool> waterChanged = changed("0xC02A5F9E", "0x00123456");
    QVERIFY(waterChanged.contains(true));
    QVERIFY(Within(waterChanged, shore));
}

void TestTerrain::recolouringEqualsGenerating_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<uint>>("firstColours"); // grass, sand, rock, water
    QTest::addColumn<QList<uint>>("colours");
    const QList<uint> demo{0xFF4E8A2F, 0xFFE3C587, 0xFF7A746C, 0xC02A5F9E};
    QTest::newRow("seed 26, 160, from black") << 26 << 160 << QList<uint>{0, 0, 0, 0} << demo;
    QTest::newRow("seed 0, 101, white grass and water")
        << 0 << 101 << demo << QList<uint>{0x00FFFFFF, 0x00010203, 0xFF808080, 0x00FFFFFF};
    QTest::newRow("seed -7, 64, only sand") << -7 << 64 << demo << QList<uint>{0, 0x00C0FFEE, 0, 0};
}

void TestTerrain::recolouringEqualsGenerating()
{
    QFETCH(int, seed);
    QFETCH(int, size);
    QFETCH(QList<uint>, firstColours);
    QFETCH(QList<uint>, colours);
    // Converts the four colours in the order grass, sand, rock, water.
    const auto colourVectors = [](const QList<uint> &c) {
        return TTerrainColors{ColorToVector(c[0]), ColorToVector(c[1]), ColorToVector(c[2]), ColorToVector(c[3])};
    };
    // One field per seed and size, coloured twice. Each colouring must equal a fresh PlainTerrain
    // rendering, so recolouring needs no second generation.
    const TTerrainField field(TPerlinNoise(seed), size);
    QCOMPARE(field.Colored(colourVectors(firstColours)),
             PlainTerrain(seed, firstColours[0], firstColours[1], firstColours[2], firstColours[3], size));
    QCOMPARE(field.Colored(colourVectors(colours)),
             PlainTerrain(seed, colours[0], colours[1], colours[2], colours[3], size));
}

// Runs with a core application object only, with no GUI.
QTEST_GUILESS_MAIN(TestTerrain)
#include "tst_terrain.moc"
