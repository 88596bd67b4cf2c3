// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mappainter.h"

#include <QTest>

namespace {

// Zoom 1 on 200 × 200 pixels: world (x, z) lands on pixel (100 - z, 100 - x).
const QByteArray Scene =
    "{\"terrain_modifiers\" : [{\"x\" : -50, \"z\" : 50, \"radius\" : 10}],"
    "\"menubackgrounds\" : [{\"x\" : 50, \"z\" : -50, \"angleH\" : 0}],"
    "\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}, {\"x\" : 0, \"z\" : -40}]},"
    "                 \"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 40}]}},"
    "\"teleports\" : [{\"from\" : {\"x\" : -60, \"z\" : -60}, \"to\" : {\"x\" : -60, \"z\" : -20}}]}";

// A default transform with only the zoom set to 1; the pixel positions in these tests take its
// default centre to fall on the view's middle pixel (100, 100).
TViewTransform ZoomOne()
{
    TViewTransform view;
    view.SetZoom(1);
    return view;
}

// The item of a section by index: for "buildings", the member value.
TJSONStreamClass *Item(TJSONObject *document, TItemKind kind, int index)
{
    // Kinds other than the three named ones, Teleport included, fall to the teleports array. For
    // buildings the index counts members, so Scene's two "A" keys are index 0 and index 1.
    switch (kind) {
    case TItemKind::TerrainM:
        return GetArr(document, "terrain_modifiers", false)->ItemAt(index);
    case TItemKind::MenuCamera:
        return GetArr(document, "menubackgrounds", false)->ItemAt(index);
    case TItemKind::Building:
        return GetObj(document, "buildings", false)->ValueAt(index);
    default:
        return GetArr(document, "teleports", false)->ItemAt(index);
    }
}

// Allows each of the four channels to differ by at most 3, so (128, 64, 0, 128) accepts (126, 66,
// 0, 131) but not an alpha of 132.
bool Near(const QColor &actual, const QColor &expected)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    return close(actual.red(), expected.red()) && close(actual.green(), expected.green())
           && close(actual.blue(), expected.blue()) && close(actual.alpha(), expected.alpha());
}

// Formats a colour as "(r, g, b, a)" in Latin-1 bytes for the failure messages of QVERIFY2.
QByteArray Describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha())
        .toLatin1();
}

} // namespace

class TestMapPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markers_data();
    void markers();
    void wedgeOpensTowardsTheView_data();
    void wedgeOpensTowardsTheView();
    void foundItemsAreRinged_data();
    void foundItemsAreRinged();
    void imageCoversTheWorldSquare_data();
    void imageCoversTheWorldSquare();
    void emptyImageLeavesTransparentBlack();
    void paintingCreatesNothing();
    void pointsOfAnotherTypeAreLeftOut();
};

// Each row picks a selection and checks the colour of one pixel. World points map to pixels by
// (100 - z, 100 - x): the modifier at (-50, 50) to (50, 150), building point (0, -40) to (140,
// 100), the twin's (0, 40) to (60, 100). Camera and teleport pixels are sampled three pixels above
// their points, e.g. the teleport's "from" (-60, -60) maps to (160, 160) and is sampled at (160,
// 157).
void TestMapPainter::markers_data()
{
    QTest::addColumn<int>("kind"); // -1: nothing selected
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current"); // -1: no position slider
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");

    // The value -1 for kind or current leaves that part of the selection unset.
    const int none = -1;
    const int modifier = int(TItemKind::TerrainM);
    const int camera = int(TItemKind::MenuCamera);
    const int building = int(TItemKind::Building);
    const int teleport = int(TItemKind::Teleport);
    const QPoint modifierAt(50, 150), cameraAt(150, 47), a0(100, 100), a1(140, 100), b0(60, 100);
    const QPoint fromAt(160, 157), toAt(120, 157);

    // Selection keeps a marker's colour and raises its alpha, from 128 to 196 for the modifier and
    // from 64 to 220 for the camera.
    QTest::newRow("modifier") << none << 0 << none << modifierAt << QColor(128, 64, 0, 128);
    QTest::newRow("modifier, selected") << modifier << 0 << none << modifierAt << QColor(128, 64, 0, 196);
    QTest::newRow("camera") << none << 0 << none << cameraAt << QColor(30, 150, 30, 64);
    QTest::newRow("camera, selected") << camera << 0 << none << cameraAt << QColor(30, 150, 30, 220);
    QTest::newRow("building point") << none << 0 << none << a0 << QColor(150, 150, 150, 196);
    // A selected building draws all its points red at alpha 170; once Current is set, the point at
    // that index rises to 220 and the rest stay at 170.
    QTest::newRow("selected building, no slider") << building << 0 << none << a0 << QColor(250, 30, 30, 170);
    QTest::newRow("selected building, current point") << building << 0 << 1 << a1 << QColor(250, 30, 30, 220);
    QTest::newRow("selected building, other point") << building << 0 << 1 << a0 << QColor(250, 30, 30, 170);
    // The twin shares the key "A" but is another item, so selecting index 0 leaves its point grey
    // even with Current 0: selection follows the item, not its name.
    QTest::newRow("equal twin is not selected") << building << 0 << 0 << b0 << QColor(150, 150, 150, 196);
    QTest::newRow("twin selected, current") << building << 1 << 0 << b0 << QColor(250, 30, 30, 220);
    // Current counts only for the selected item, so a camera selection leaves the building's first
    // point plain grey.
    QTest::newRow("current of another kind is ignored") << camera << 0 << 0 << a0 << QColor(150, 150, 150, 196);
    QTest::newRow("teleport from") << none << 0 << none << fromAt << QColor(30, 30, 250, 196);
    QTest::newRow("teleport to") << none << 0 << none << toAt << QColor(30, 30, 250, 196);
    // For a teleport, Current 0 is the "from" end and 1 the "to" end; the other end drops to alpha
    // 170, and the "to" end also to a darker blue.
    QTest::newRow("selected teleport, from current") << teleport << 0 << 0 << fromAt << QColor(30, 30, 250, 220);
    QTest::newRow("selected teleport, to other") << teleport << 0 << 0 << toAt << QColor(30, 30, 140, 170);
    QTest::newRow("selected teleport, to current") << teleport << 0 << 1 << toAt << QColor(30, 30, 250, 220);
    QTest::newRow("selected teleport, from other") << teleport << 0 << 1 << fromAt << QColor(30, 30, 250, 170);
}

// Fills the selection from the row's kind, index and current, paints the scene once without a map
// image, and compares the sampled pixel within the Near tolerance.
void TestMapPainter::markers()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, current);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);
    // Each row parses its own document, and the selection's Item points into it, so the document
    // has to outlive the PaintMap call.
    const auto document = ParsedObject(Scene);
    TMapSelection selection;
    if (kind >= 0) {
        selection.Kind = static_cast<TItemKind>(kind);
        selection.Item = Item(document.get(), static_cast<TItemKind>(kind), index);
    }
    if (current >= 0)
        selection.Current = current;
    const QImage map = PaintMap(QSize(200, 200), ZoomOne(), QImage(), document.get(), selection);
    const QColor actual = map.pixelColor(pixel);
    QVERIFY2(Near(actual, color), Describe(actual) + " instead of " + Describe(color));
}

// Each row adds one item to the Found set; ringedAt is the centre of one of that item's points and
// plainAt a point of another item, which must stay without a ring.
void TestMapPainter::foundItemsAreRinged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("ringedAt");
    QTest::addColumn<QPoint>("plainAt");

    // The first building's two points are ringed, its equal twin's is not.
    QTest::newRow("terrain modifier") << int(TItemKind::TerrainM) << 0 << QPoint(50, 150) << QPoint(100, 100);
    QTest::newRow("camera") << int(TItemKind::MenuCamera) << 0 << QPoint(150, 50) << QPoint(100, 100);
    QTest::newRow("building, first point") << int(TItemKind::Building) << 0 << QPoint(100, 100) << QPoint(60, 100);
    QTest::newRow("building, second point") << int(TItemKind::Building) << 0 << QPoint(140, 100) << QPoint(60, 100);
    QTest::newRow("twin building") << int(TItemKind::Building) << 1 << QPoint(60, 100) << QPoint(100, 100);
    QTest::newRow("teleport, from") << int(TItemKind::Teleport) << 0 << QPoint(160, 160) << QPoint(100, 100);
    QTest::newRow("teleport, to") << int(TItemKind::Teleport) << 0 << QPoint(120, 160) << QPoint(100, 100);
}

void TestMapPainter::foundItemsAreRinged()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QPoint, ringedAt);
    QFETCH(QPoint, plainAt);
    const auto document = ParsedObject(Scene);
    TMapSelection selection;
    // Only the Found set is filled; Kind and Item stay unset, so the ring does not depend on a
    // selection.
    selection.Found.insert(Item(document.get(), static_cast<TItemKind>(kind), index));
    const QImage map = PaintMap(QSize(200, 200), ZoomOne(), QImage(), document.get(), selection);
    // On the ring's outline, above the point.
    const QPoint above(0, -qRound(MarkerRadius(TMarkerSize::Ring, 1)));
    // Sampling the same offset above plainAt shows that the ring is drawn only around found items.
    const QColor ring = MarkerStyles::Found.Border;
    QVERIFY2(Near(map.pixelColor(ringedAt + above), ring), Describe(map.pixelColor(ringedAt + above)));
    QVERIFY2(!Near(map.pixelColor(plainAt + above), ring), Describe(map.pixelColor(plainAt + above)));
}

// Each row splices the angle as raw JSON text into a camera with no x or z, and names one pixel on
// the wedge's far edge and one the same distance behind the camera.
void TestMapPainter::wedgeOpensTowardsTheView_data()
{
    QTest::addColumn<QByteArray>("angle");
    QTest::addColumn<QPoint>("farEdge");
    QTest::addColumn<QPoint>("behind");
    // The far edge lies 20 · cos 40° ≈ 15.3 pixels away in the view direction.
    QTest::newRow("0 opens left") << QByteArray("0") << QPoint(84, 95) << QPoint(115, 100);
    // At pi/2 the wedge turns a quarter turn: the far edge moves from (84, 95) to (95, 84) and the
    // pixel behind from (115, 100) to (100, 115).
    QTest::newRow("pi/2 opens up") << QByteArray("1.5707963267949") << QPoint(95, 84) << QPoint(100, 115);
}

// The expected pixels lie around (100, 100), so a camera without coordinates is expected at the
// world origin. The far edge must carry the unselected wedge colour and the pixel behind must stay
// fully transparent.
void TestMapPainter::wedgeOpensTowardsTheView()
{
    QFETCH(QByteArray, angle);
    QFETCH(QPoint, farEdge);
    QFETCH(QPoint, behind);
    const auto document = ParsedObject("{\"menubackgrounds\" : [{\"angleH\" : " + angle + "}]}");
    const QImage map = PaintMap(QSize(200, 200), ZoomOne(), QImage(), document.get(), {});
    QVERIFY(Near(map.pixelColor(farEdge), QColor(30, 30, 30, 64)));
    QCOMPARE(map.pixelColor(behind).alpha(), 0);
}

// At zoom 1 each pixel of the 2 × 2 image spans 1024 screen pixels, so the image covers world
// -1024 to 1024 on both axes. Each row centres the view on one corner of that square and names the
// colour just inside it.
void TestMapPainter::imageCoversTheWorldSquare_data()
{
    QTest::addColumn<double>("centerX");
    QTest::addColumn<double>("centerZ");
    QTest::addColumn<QColor>("inside"); // the image pixel just inside the corner at the view's centre
    // Each of the four image pixels covers 1024 × 1024 screen pixels; outside the square
    // the background has the colour of the image's top-left pixel (red).
    QTest::newRow("bottom-right corner at world (-1024, -1024)") << -1024.0 << -1024.0 << QColor(Qt::white);
    QTest::newRow("top-right corner at world (1024, -1024)") << 1024.0 << -1024.0 << QColor(Qt::green);
    QTest::newRow("bottom-left corner at world (-1024, 1024)") << -1024.0 << 1024.0 << QColor(Qt::blue);
}

// The four image pixels get distinct colours, so any misplacement shows as a wrong colour next to
// the view's middle.
void TestMapPainter::imageCoversTheWorldSquare()
{
    QFETCH(double, centerX);
    QFETCH(double, centerZ);
    QFETCH(QColor, inside);
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::white);
    TViewTransform view = ZoomOne();
    view.SetViewCenter(0, centerX);
    view.SetViewCenter(1, centerZ);
    const auto document = ParsedObject("{}");
    // The border line would cover the edge's pixels.
    TMapLayers noBorder;
    noBorder.Border = false;
    // With the border layer off, only the image and its background are drawn.
    const QImage map = PaintMap(QSize(200, 200), view, image, document.get(), {}, noBorder);
    // World x grows upwards and z to the left: the square lies towards +x (up) and +z (left).
    const QPoint insidePixel(centerZ > 0 ? 100 : 99, centerX > 0 ? 100 : 99);
    const QPoint outsidePixel(centerZ > 0 ? 99 : 100, centerX > 0 ? 99 : 100);
    QCOMPARE(map.pixelColor(insidePixel), inside);
    QCOMPARE(map.pixelColor(outsidePixel), QColor(Qt::red));
}

// With no map image and an empty document, the result has exactly the requested size and a pixel
// near the corner stays fully transparent black.
void TestMapPainter::emptyImageLeavesTransparentBlack()
{
    const auto document = ParsedObject("{}");
    const QImage map = PaintMap(QSize(30, 20), ZoomOne(), QImage(), document.get(), {});
    QCOMPARE(map.size(), QSize(30, 20));
    QCOMPARE(map.pixelColor(3, 3), QColor(0, 0, 0, 0));
}

// The document makes what a save holds when it reads; painting only reads,
// also where the parts are missing.
void TestMapPainter::paintingCreatesNothing()
{
    // The building has no "position" and the teleport has neither "from" nor "to".
    const QByteArray text("{\"buildings\" : {\"A\" : {}}, \"teleports\" : [{\"radius\" : 1}]}");
    const auto document = ParsedObject(text);
    PaintMap(QSize(50, 50), ZoomOne(), QImage(), document.get(), {});
    // Comparing with a fresh parse of the same text shows that painting added no members to the
    // document.
    QCOMPARE(Written(*document), Written(*ParsedObject(text)));
}

void TestMapPainter::pointsOfAnotherTypeAreLeftOut()
{
    // Every odd point would land on the world's origin if it were read as 0.
    const QByteArray odd = R"({"buildings" : {"A" : {"position" : [7, {"x" : "0", "z" : 0}, {"x" : 0, "z" : 40}]},
                                              "B" : {"position" : {"x" : 0, "z" : 0}}},
                               "teleports" : [{"from" : [0, 0], "to" : {"x" : -60, "z" : -20}},
                                              {"from" : {"x" : 0, "z" : null}, "to" : 5}],
                               "terrain_modifiers" : [{"x" : -50, "z" : 50, "radius" : 10}, {"x" : 0, "z" : "0"}],
                               "menubackgrounds" : [false]})";
    // The document's written form, checked again after building the scene.
    const auto document = ParsedObject(odd);
    const QByteArray before = Written(*document);
    QStringList drawn;
    // Only point-like shapes are collected, with their world position; shapes of other kinds are
    // skipped.
    for (const TMapShape &shape : BuildMapScene(document.get(), {})) {
        if (shape.Kind == TMapShapeKind::Marker || shape.Kind == TMapShapeKind::Modifier
            || shape.Kind == TMapShapeKind::Ring || shape.Kind == TMapShapeKind::Wedge)
            drawn << QStringLiteral("%1,%2").arg(shape.At.x).arg(shape.At.z);
    }
    // Three points remain: the first modifier, building A's third position (0, 40) and the first
    // teleport's "to" end. The number 7, the string coordinates, a null z, an array or number
    // where an object is expected, a position object where an array is expected and a camera given
    // as false are all left out.
    QCOMPARE(drawn, QStringList({QStringLiteral("-50,50"), QStringLiteral("0,40"), QStringLiteral("-60,-20")}));
    QCOMPARE(Written(*document), before);
    const QImage map = PaintMap(QSize(200, 200), ZoomOne(), QImage(), document.get(), {}, [] {
        TMapLayers noBorder;
        noBorder.Border = false;
        return noBorder;
    }());
    // The picture agrees with the shape list: nothing is drawn on the origin pixel.
    QCOMPARE(map.pixelColor(100, 100).alpha(), 0);
}

QTEST_GUILESS_MAIN(TestMapPainter)
#include "tst_mappainter.moc"
