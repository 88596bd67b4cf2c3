// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mappainter.h"
#include "kvcore/map/maprenderer.h"
#include "kvcore/map/markersprites.h"
#include "testimages.h"

#include <QPainter>
#include <QTest>

#include <random>

namespace {

// A view that is not square, 240 × 180, with its middle at (120, 90).
const QSize ViewSize(240, 180);
// A stretched marker's inside keeps the exact picture's colour but for rounding.
constexpr int StretchTolerance = 2;

// Every kind of shape, some across the view's edges, a teleport link that
// crosses the whole view, and a modifier too large to keep as a sprite.
const QByteArray Scene =
    "{\"terrain_modifiers\" : [{\"x\" : -50, \"z\" : 50, \"radius\" : 10}, {\"x\" : 30, \"z\" : 20, \"radius\" : 300},"
    "                          {\"x\" : 85, \"z\" : -118, \"radius\" : 7.5}],"
    "\"menubackgrounds\" : [{\"x\" : 50, \"z\" : -50, \"angleH\" : 0.7}, {\"x\" : -88, \"z\" : 119, \"angleH\" : -2}],"
    "\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}, {\"x\" : 0, \"z\" : -40}, {\"x\" : 89, \"z\" : "
    "3}]},"
    "                 \"B\" : {\"position\" : [{\"x\" : 4, \"z\" : 40}, {\"x\" : -20.5, \"z\" : 33.3}]}},"
    "\"teleports\" : [{\"from\" : {\"x\" : -60, \"z\" : -60}, \"to\" : {\"x\" : -60, \"z\" : -20}, \"visible_range\" : "
    "25},"
    "                 {\"from\" : {\"x\" : 400, \"z\" : 300}, \"to\" : {\"x\" : -400, \"z\" : -250}, \"visible_range\" "
    ": 5}]}";

// The reference picture: PaintMap draws the whole frame at once at pixel ratio 1 with its default
// layers, and the renderer's frames below must equal it.
QImage WholeRepaint(const TViewTransform &view, const QImage &mapImage, TJSONObject *document,
                    const TMapSelection &selection)
{
    return PaintMap(ViewSize, view, mapImage, document, selection);
}

// The building at that index among the members of "buildings".
TJSONStreamClass *Building(TJSONObject *document, int index)
{
    return GetObj(document, "buildings", false)->ValueAt(index);
}

} // namespace

class TestMapRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pansMatchAWholeRepaint_data();
    void pansMatchAWholeRepaint();
    void editsMatchAWholeRepaint();
    void aSelectionOfManyMatchesAWholeRepaint();
    void panRedrawsOnlyTheUncoveredStrips();
    void farAwayItemsLeaveTheFrameAlone();
    void highDensityDrawsAtTheDevicePixelRatio();
    void stretchPutsTheWorldWhereTheViewDoes_data();
    void stretchPutsTheWorldWhereTheViewDoes();
    void exactFrameAfterAStretchMatchesAWholeRepaint_data();
    void exactFrameAfterAStretchMatchesAWholeRepaint();
    void stretchesStartFromTheExactPicture();
    void stretchNeedsAPictureOfTheSameKind_data();
    void stretchNeedsAPictureOfTheSameKind();
};

// Runs the same pan sequence at several zooms, the last one without a map image.
void TestMapRenderer::pansMatchAWholeRepaint_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("withImage");
    QTest::newRow("zoom 1") << 1.0 << true;
    // A pan step is not a whole number of world units here: rounding moves
    // some markers by a pixel more or less than the view.
    QTest::newRow("zoom 0.3") << 0.3 << true;
    QTest::newRow("zoom 1.24") << 1.24 << true;
    QTest::newRow("zoom 3.7") << 3.7 << true;
    QTest::newRow("zoom 1.24, no map image") << 1.24 << false;
}

// The first Render draws a full frame for the renderer to keep; each of the 25 steps then pans by
// up to 12 pixels on each axis and compares the renderer's frame with a whole repaint. The fixed
// seed 5 gives the same steps on every run.
void TestMapRenderer::pansMatchAWholeRepaint()
{
    QFETCH(double, zoom);
    QFETCH(bool, withImage);
    const auto document = ParsedObject(Scene);
    const QImage mapImage = withImage ? CheckeredImage() : QImage();
    TViewTransform view;
    view.SetZoom(zoom);
    TMapRenderer renderer;
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    std::mt19937 random(5);
    std::uniform_int_distribution<int> step(-12, 12);
    for (int i = 0; i < 25; ++i) {
        const int dx = step(random);
        const int dy = step(random);
        // Dividing by the zoom turns a pixel step into world units: at zoom 1.24 a step of 12
        // pixels is about 9.68 units. Screen y follows world x (axis 0) and screen x follows world
        // z (axis 1).
        view.SetViewCenter(0, view.ViewCenter(0) + dy / zoom);
        view.SetViewCenter(1, view.ViewCenter(1) + dx / zoom);
        // The scene is rebuilt from the document for every frame, since the renderer is given
        // shapes, not the document.
        const QImage frame = renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
        const int difference = LargestChannelDifference(frame, WholeRepaint(view, mapImage, document.get(), {}));
        // Drawn in pieces, every shape lands on the very pixels it does drawn whole.
        QVERIFY2(difference == 0,
                 qPrintable(QStringLiteral("step %1 by (%2, %3): %4").arg(i).arg(dx).arg(dy).arg(difference)));
    }
}

// Each change to the selection or the document between frames must leave the renderer's next frame
// equal to a whole repaint.
void TestMapRenderer::editsMatchAWholeRepaint()
{
    const auto document = ParsedObject(Scene);
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1.24);
    TMapRenderer renderer;
    TMapSelection selection;
    // Rebuilds the scene from the current document and selection on every call, so edits and
    // selection changes reach the renderer only through its shapes.
    const auto frame = [&] {
        return renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), selection));
    };
    const auto matchesWhole = [&] {
        const int difference =
            LargestChannelDifference(frame(), WholeRepaint(view, mapImage, document.get(), selection));
        return difference == 0;
    };
    // Kept to show below that selecting a building changes the picture at all, so the match is not
    // between two unchanged frames.
    const QImage unselected = frame();

    selection.Kind = TItemKind::Building;
    selection.Item = Building(document.get(), 0);
    // Index 2 is building A's third point, (89, 3).
    selection.Current = 2;
    QVERIFY(matchesWhole());
    QVERIFY(frame() != unselected);

    // Moves the selection to building B with its first point current.
    selection.Item = Building(document.get(), 1);
    selection.Current = 0;
    QVERIFY(matchesWhole());

    // A right-click move: the point leaves its place and shows at the new one.
    SetNum(GetArr(Building(document.get(), 1), "position", false)->ItemAt(0), "z", -70);
    QVERIFY(matchesWhole());

    // A change to the selection's Coordinate must also be redrawn to match.
    selection.Coordinate = TWorldPoint{12, -33};
    QVERIFY(matchesWhole());
}

// Hundreds of markers in a corner of the view change at once: the redraw
// covers them in larger pieces than their exact outline.
void TestMapRenderer::aSelectionOfManyMatchesAWholeRepaint()
{
    QByteArray text = "{\"buildings\" : {";
    // Builds 200 buildings with two points each, all in one corner: both points' x run from -115
    // to -46 and z from -85 to -36, e.g. building 1 at (-78, -82) and (-104, -56). The keys are
    // not ASCII, hence the UTF-8 conversion.
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("%1\"Ház %2\" : {\"position\" : [{\"x\" : %3, \"z\" : %4}, {\"x\" : %5, \"z\" : %6}]}")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .arg(i * 37 % 70 - 115)
                    .arg(i * 53 % 50 - 85)
                    .arg(i * 11 % 70 - 115)
                    .arg(i * 29 % 50 - 85)
                    .toUtf8();
    }
    // Closes the "buildings" object and the document.
    const auto document = ParsedObject(text + "}}");
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1);
    TMapRenderer renderer;
    TMapSelection selection;
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), selection));
    selection.Kind = TItemKind::Building;
    selection.Item = Building(document.get(), 0);
    // Adds the odd indices from 1 to 149, 75 buildings, next to the selected item at index 0.
    for (int i = 1; i < 150; i += 2)
        selection.Also.insert(Building(document.get(), i));
    const QImage frame = renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), selection));
    // Redrawn must not cover the whole view, since the change is drawn in pieces, and the frame
    // must still match a whole repaint exactly.
    QVERIFY(renderer.Redrawn() != QRegion(QRect(QPoint(0, 0), ViewSize)));
    const int difference = LargestChannelDifference(frame, WholeRepaint(view, mapImage, document.get(), selection));
    QVERIFY2(difference == 0, qPrintable(QString::number(difference)));
}

// Moving the centre's z by 8 at zoom 1 shifts the picture 8 pixels to the right, leaving only
// columns 0 to 7 over the full height uncovered. Redrawn must be exactly that strip: the building
// at the origin is not drawn again.
void TestMapRenderer::panRedrawsOnlyTheUncoveredStrips()
{
    const auto document = ParsedObject("{\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}]}}}");
    TViewTransform view;
    view.SetZoom(1);
    TMapRenderer renderer;
    const QImage mapImage = CheckeredImage();
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    view.SetViewCenter(1, 8);
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    QCOMPARE(renderer.Redrawn(), QRegion(0, 0, 8, ViewSize.height()));
}

void TestMapRenderer::farAwayItemsLeaveTheFrameAlone()
{
    // Beyond the 32-bit pixel range: points and radii saturate when rounded.
    const auto document = ParsedObject("{\"terrain_modifiers\" : [{\"x\" : 1e12, \"z\" : -1e12, \"radius\" : 5}, "
                                       "{\"x\" : 0, \"z\" : 0, \"radius\" : 1e12}],"
                                       "\"teleports\" : [{\"from\" : {\"x\" : 1e15, \"z\" : 3}, \"to\" : {\"x\" : 10, "
                                       "\"z\" : 20}, \"visible_range\" : 1e14}],"
                                       "\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 10, \"z\" : 20}]}}}");
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1);
    TMapRenderer renderer;
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    // After an 8-unit pan along x, the pieced frame must still equal a whole repaint, although a
    // modifier with a radius of 1e12 covers the view and a teleport starts far outside it.
    view.SetViewCenter(0, 8);
    const QImage frame = renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    const int difference = LargestChannelDifference(frame, WholeRepaint(view, mapImage, document.get(), {}));
    QVERIFY2(difference == 0, qPrintable(QString::number(difference)));
}

// At pixel ratio 2 the frame has twice the view's size in device pixels and carries that ratio.
void TestMapRenderer::highDensityDrawsAtTheDevicePixelRatio()
{
    const auto document = ParsedObject("{\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}]}}}");
    TViewTransform view;
    view.SetZoom(1);
    // A 2 × 2 image, white but for a black bottom-right pixel, so the view's middle lies where the
    // black quarter meets the white ones.
    QImage mapImage(2, 2, QImage::Format_ARGB32);
    mapImage.fill(Qt::white);
    mapImage.setPixel(1, 1, qRgb(0, 0, 0));
    TMapRenderer renderer;
    const QImage frame = renderer.Render(ViewSize, 2, view, mapImage, BuildMapScene(document.get(), {}));
    QCOMPARE(frame.size(), ViewSize * 2);
    QCOMPARE(frame.devicePixelRatio(), 2.0);

    // The marker as QPainter draws it at the device pixel ratio, over the white quarter.
    const QPointF centre(ViewSize.width() / 2, ViewSize.height() / 2);
    // The expected marker is drawn on a plain white image at the same device pixel ratio, with
    // antialiasing and the building point's style.
    QImage expected(ViewSize * 2, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawMapCircle(painter, centre, MarkerRadius(TMarkerSize::Normal, 1), &MarkerStyles::BuildingPoint.Fill,
                      MarkerStyles::BuildingPoint.Border);
    }
    // Checks the 14 × 14 device pixels up and left of the middle, inside the white quarter,
    // comparing red and blue within 2.
    for (int y = -14; y < 0; ++y) {
        for (int x = -14; x < 0; ++x) {
            const QPoint device = (centre * 2).toPoint() + QPoint(x, y);
            const QRgb actual = frame.pixel(device);
            const QRgb wanted = expected.pixel(device);
            QVERIFY2(qAbs(qRed(actual) - qRed(wanted)) <= 2 && qAbs(qBlue(actual) - qBlue(wanted)) <= 2,
                     qPrintable(QStringLiteral("device pixel (%1, %2)").arg(device.x()).arg(device.y())));
        }
    }
    // The image is stretched without smoothing: white meets black at the
    // world's centre, from one device pixel to the next.
    const QPoint below = (centre * 2).toPoint() + QPoint(0, 40);
    // Below the middle, the column just left of it shows the bottom-left image pixel (white) and
    // the middle column the bottom-right one (black).
    QCOMPARE(frame.pixel(below - QPoint(1, 0)), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(below), qRgb(0, 0, 0));
}

namespace {

// Two buildings away from the checkered image's cell borders.
const QByteArray TwoBuildings =
    "{\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 40, \"z\" : -60}, {\"x\" : -30, \"z\" : 70}]}}}";

} // namespace

// Zoom pairs for one stretch: in by a factor of 1.24, out to 1.24 × 0.76 = 0.9424, and in again
// with the centre moved 35 units along z.
void TestMapRenderer::stretchPutsTheWorldWhereTheViewDoes_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("centreZ");
    QTest::newRow("a notch in") << 1.0 << 1.24 << 0.0;
    QTest::newRow("a notch out") << 1.24 << 0.9424 << 0.0;
    QTest::newRow("a notch in, off centre") << 1.0 << 1.24 << 35.0;
}

// After one exact Render at the first zoom, Stretch at the second returns a picture and Redrawn
// reports the whole view. The check compares each building point's own pixel with the exact
// picture at the new zoom.
void TestMapRenderer::stretchPutsTheWorldWhereTheViewDoes()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, centreZ);
    const auto document = ParsedObject(TwoBuildings);
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetViewCenter(1, centreZ);
    view.SetZoom(from);
    TMapRenderer renderer;
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    view.SetZoom(to);
    const QImage *stretched = renderer.Stretch(ViewSize, 1, view, mapImage);
    QVERIFY(stretched);
    QCOMPARE(renderer.Redrawn(), QRegion(QRect(QPoint(0, 0), ViewSize)));

    // The markers' insides, where the exact picture draws them at the new zoom.
    const QImage exact = WholeRepaint(view, mapImage, document.get(), {});
    // WorldToScreen gives the pixel where the exact picture centres the point; a 1 × 1 copy
    // compares just that pixel.
    for (const TWorldPoint at : {TWorldPoint{40, -60}, TWorldPoint{-30, 70}}) {
        const QPoint pixel = view.WorldToScreen(at, ViewSize);
        const int difference =
            LargestChannelDifference(stretched->copy(QRect(pixel, QSize(1, 1))), exact.copy(QRect(pixel, QSize(1, 1))));
        QVERIFY2(difference >= 0 && difference <= StretchTolerance,
                 qPrintable(QStringLiteral("(%1, %2): %3").arg(at.x).arg(at.z).arg(difference)));
    }
}

// What follows one stretch to 1.24: nothing, a pan, a second stretch, a stretch back to zoom 1
// with a moved centre, or a new selection.
void TestMapRenderer::exactFrameAfterAStretchMatchesAWholeRepaint_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the same view") << QStringLiteral("rest");
    QTest::newRow("a pan") << QStringLiteral("pan");
    QTest::newRow("another notch") << QStringLiteral("notch");
    QTest::newRow("back to the first zoom, panned") << QStringLiteral("back");
    QTest::newRow("a new selection") << QStringLiteral("select");
}

// Whatever came after the stretch, the next Render must equal a whole repaint exactly.
void TestMapRenderer::exactFrameAfterAStretchMatchesAWholeRepaint()
{
    QFETCH(QString, then);
    const auto document = ParsedObject(Scene);
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1);
    TMapSelection selection;
    TMapRenderer renderer;
    renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), selection));
    view.SetZoom(1.24);
    QVERIFY(renderer.Stretch(ViewSize, 1, view, mapImage));
    if (then == QLatin1String("pan")) {
        // A pan of 8 pixels, given in world units at the new zoom.
        view.SetViewCenter(1, 8 / view.Zoom());
    } else if (then == QLatin1String("notch")) {
        // 1.24 × 1.24 = 1.5376, a second notch in.
        view.SetZoom(1.24 * 1.24);
        QVERIFY(renderer.Stretch(ViewSize, 1, view, mapImage));
    } else if (then == QLatin1String("back")) {
        view.SetZoom(1);
        // Back at zoom 1 but with the centre moved 8 units, so the picture differs from the one
        // first drawn.
        view.SetViewCenter(1, 8);
        QVERIFY(renderer.Stretch(ViewSize, 1, view, mapImage));
    } else if (then == QLatin1String("select")) {
        selection.Kind = TItemKind::Building;
        selection.Item = Building(document.get(), 1);
        selection.Current = 0;
    }
    const QImage frame = renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), selection));
    const int difference = LargestChannelDifference(frame, WholeRepaint(view, mapImage, document.get(), selection));
    QVERIFY2(difference == 0, qPrintable(QString::number(difference)));
}

// Zooming out to 0.76 and back to 1 with the same centre must give back a picture equal to the
// first exact frame, pixel for pixel.
void TestMapRenderer::stretchesStartFromTheExactPicture()
{
    const auto document = ParsedObject(Scene);
    const QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1);
    TMapRenderer renderer;
    const QImage exact = renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    // Out and back in: a stand-in stretched from the last stand-in would have lost detail.
    view.SetZoom(0.76);
    QVERIFY(renderer.Stretch(ViewSize, 1, view, mapImage));
    view.SetZoom(1);
    const QImage *back = renderer.Stretch(ViewSize, 1, view, mapImage);
    QVERIFY(back);
    QCOMPARE(*back, exact);
}

// Cases in which Stretch has no matching picture to start from.
void TestMapRenderer::stretchNeedsAPictureOfTheSameKind_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing drawn yet") << QStringLiteral("none");
    QTest::newRow("a new size") << QStringLiteral("size");
    QTest::newRow("a new map image") << QStringLiteral("image");
    QTest::newRow("a new pixel ratio") << QStringLiteral("ratio");
}

// Except in "none", one exact frame is drawn first; then the width grows by 10 pixels, one pixel
// of the map image changes, or the pixel ratio becomes 2. Stretch must then return nullptr rather
// than stretch a picture of another kind.
void TestMapRenderer::stretchNeedsAPictureOfTheSameKind()
{
    QFETCH(QString, change);
    const auto document = ParsedObject(TwoBuildings);
    QImage mapImage = CheckeredImage();
    TViewTransform view;
    view.SetZoom(1);
    TMapRenderer renderer;
    if (change != QLatin1String("none"))
        renderer.Render(ViewSize, 1, view, mapImage, BuildMapScene(document.get(), {}));
    QSize size = ViewSize;
    qreal ratio = 1;
    if (change == QLatin1String("size"))
        size = ViewSize + QSize(10, 0);
    else if (change == QLatin1String("image"))
        mapImage.setPixel(0, 0, qRgb(1, 2, 3));
    else if (change == QLatin1String("ratio"))
        ratio = 2;
    view.SetZoom(1.24);
    QCOMPARE(renderer.Stretch(size, ratio, view, mapImage), nullptr);
}

// Runs the tests with a core application only, as no widget is needed.
QTEST_GUILESS_MAIN(TestMapRenderer)
#include "tst_maprenderer.moc"
