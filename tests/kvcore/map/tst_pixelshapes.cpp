// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/markersprites.h"
#include "kvcore/map/pixelshapes.h"
#include "testimages.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

const QSize Size(160, 120);
// The ink is partly transparent (alpha 140), so a pixel blended twice differs from one blended
// once.
const QColor Ink(30, 30, 250, 140);
const QColor Fill(128, 64, 0, 128);
constexpr double Width = 2;

// Returns the tip and two corners lying side away from it, at angle ± 0.7 radians, behind the tip.
// With angle 0 and side 20, the corners sit about 15.3 back and 12.9 to either side.
std::array<QPointF, 3> Wedge(QPointF tip, double side, double angle)
{
    return {tip, tip - QPointF(std::cos(angle + 0.7), std::sin(angle + 0.7)) * side,
            tip - QPointF(std::cos(angle - 0.7), std::sin(angle - 0.7)) * side};
}

// One shape drawn both ways: pixel by pixel within a clip, and by QPainter
// as the map drew it before.
struct TShape
{
    const char *Name;
    // Receives the image and the clip rectangle that limits which pixels it may touch.
    std::function<void(QImage &, const QRect &)> Draw;
    // The QPainter reference drawing that the pixel drawing is measured against.
    std::function<void(QPainter &)> Paint;
};

// A pen of width Width in Ink with mitered joins, shared by the line and triangle references.
QPen Outline()
{
    QPen pen(Ink, Width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void PaintLine(QPainter &painter, const QLineF &line)
{
    painter.setPen(Outline());
    painter.drawLine(line);
}

void PaintTriangle(QPainter &painter, const std::array<QPointF, 3> &corners)
{
    painter.setPen(Outline());
    // No brush, so the reference triangle is an outline only, as StrokeTriangle draws it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(corners.data(), 3);
}

const std::vector<TShape> &Shapes()
{
    // A function-local static, built once on first use. The indices that AddShapeRows hands out
    // therefore stay valid for every test.
    static const std::vector<TShape> shapes = [] {
        std::vector<TShape> made;
        for (const auto &[name, line] :
             {std::pair{"flat line", QLineF(5.5, 20, 150, 31)}, std::pair{"steep line", QLineF(70, 2, 90, 117.25)},
              std::pair{"line along the grid", QLineF(10, 60, 150, 60)},
              std::pair{"line beyond the image", QLineF(-900, -300, 900, 500)}}) {
            made.push_back({name,
                            [line](QImage &image, const QRect &clip) { StrokeLine(image, line, Width, Ink, clip); },
                            [line](QPainter &painter) { PaintLine(painter, line); }});
        }
        for (const auto &[name, corners] :
             {std::pair{"wedge", Wedge({80, 60}, 20, 0.4)}, std::pair{"large wedge", Wedge({100, 80}, 60, -2.1)},
              std::pair{"wedge too small for a hole", Wedge({40, 40}, 3, 1)}}) {
            made.push_back(
                {name,
                 [corners](QImage &image, const QRect &clip) { StrokeTriangle(image, corners, Width, Ink, clip); },
                 [corners](QPainter &painter) { PaintTriangle(painter, corners); }});
        }
        for (const auto &[name, centre, radius, filled] :
             {std::tuple{"filled circle", QPointF(70, 55), 40.0, true},
              std::tuple{"ring", QPointF(90, 60), 50.0, false},
              std::tuple{"circle around the image", QPointF(80, 60), 130.0, true},
              std::tuple{"circle far larger than the image", QPointF(80 + 3e9, 60), 3e9, true}}) {
            // A null fill draws the ring alone.
            const QColor *fill = filled ? &Fill : nullptr;
            made.push_back(
                {name,
                 [=](QImage &image, const QRect &clip) { DrawCircle(image, centre, radius, Width, fill, Ink, clip); },
                 [=](QPainter &painter) { DrawMapCircle(painter, centre, static_cast<float>(radius), fill, Ink); }});
        }
        return made;
    }();
    return shapes;
}

void AddShapeRows()
{
    QTest::addColumn<int>("shape");
    // One row per shape, named after it, carrying its index into Shapes().
    for (std::size_t i = 0; i < Shapes().size(); ++i)
        QTest::newRow(Shapes()[i].Name) << int(i);
}

// A background of many colours, so that a pixel blended twice or not at all shows.
QImage Background()
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < Size.height(); ++y) {
        for (int x = 0; x < Size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 3 % 256, y * 5 % 256, (x + y) % 256, 100 + (x * y) % 156)));
    }
    return image;
}

// How much colour a picture holds over a transparent one: the sum of its alphas.
double InkIn(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    }
    // Dividing by 255 makes a fully opaque pixel count 1. A pixel of solid Ink alone counts
    // 140/255, about 0.55.
    return sum / 255;
}

} // namespace

class TestPixelShapes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesMakeTheWhole_data() { AddShapeRows(); }
    void piecesMakeTheWhole();
    void coversWhatQPainterCovers_data() { AddShapeRows(); }
    void coversWhatQPainterCovers();
    void unreasonableShapesDrawNothing();
};

// Each piece of a repaint draws the shapes again within its own clip: the
// pieces together must be the very picture a whole repaint draws.
void TestPixelShapes::piecesMakeTheWhole()
{
    QFETCH(int, shape);
    const TShape &drawn = Shapes()[shape];
    QImage whole = Background();
    drawn.Draw(whole, whole.rect());
    // The shape must change the picture at all, or the tile comparison would pass on an untouched
    // background.
    QVERIFY(whole != Background());

    // A fixed seed keeps the tiling reproducible. Steps of 1 to 23 pixels give tiles of varied
    // size, one-pixel strips among them.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(1, 23);
    QImage pieces = Background();
    // The last tile in each row and column may reach past the image edge, so Draw must accept a
    // clip that extends beyond the image.
    for (int top = 0; top < Size.height();) {
        const int height = step(random);
        for (int left = 0; left < Size.width();) {
            const int width = step(random);
            drawn.Draw(pieces, QRect(left, top, width, height));
            left += width;
        }
        top += height;
    }
    // A difference of 0 in every channel means each pixel was blended exactly once across all the
    // tiles.
    QCOMPARE(LargestChannelDifference(pieces, whole), 0);
}

// Not QPainter's pixels, but the same amount of colour in the same place.
void TestPixelShapes::coversWhatQPainterCovers()
{
    QFETCH(int, shape);
    const TShape &drawn = Shapes()[shape];
    QImage ours(Size, QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::transparent);
    drawn.Draw(ours, ours.rect());
    // Copies to get the same size and format, then clears to transparent for the QPainter drawing.
    QImage painted = ours;
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        drawn.Paint(painter);
    }
    // The total alpha must lie within 5% of QPainter's total.
    QVERIFY2(std::abs(InkIn(ours) - InkIn(painted)) <= 0.05 * InkIn(painted),
             qPrintable(QStringLiteral("%1 against %2").arg(InkIn(ours)).arg(InkIn(painted))));
    // Pixels apart by more than their edges' anti-aliasing.
    int apart = 0;
    for (int y = 0; y < Size.height(); ++y) {
        for (int x = 0; x < Size.width(); ++x)
            apart += std::abs(qAlpha(ours.pixel(x, y)) - qAlpha(painted.pixel(x, y))) > 64;
    }
    QVERIFY2(apart <= 6, qPrintable(QString::number(apart)));
}

void TestPixelShapes::unreasonableShapesDrawNothing()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QImage image = Background();
    StrokeLine(image, QLineF(0, 0, nan, 10), Width, Ink, image.rect());
    StrokeLine(image, QLineF(0, 0, std::numeric_limits<double>::infinity(), 10), Width, Ink, image.rect());
    // Three collinear points enclose no area.
    StrokeTriangle(image, {QPointF(10, 10), QPointF(50, 50), QPointF(90, 90)}, Width, Ink, image.rect());
    StrokeTriangle(image, {QPointF(10, 10), QPointF(nan, 50), QPointF(90, 10)}, Width, Ink, image.rect());
    DrawCircle(image, QPointF(50, 50), nan, Width, &Fill, Ink, image.rect());
    DrawCircle(image, QPointF(50, 50), std::numeric_limits<double>::infinity(), Width, &Fill, Ink, image.rect());
    DrawCircle(image, QPointF(nan, 50), 10, Width, &Fill, Ink, image.rect());
    // None of these calls may touch a single pixel.
    QCOMPARE(LargestChannelDifference(image, Background()), 0);
}

QTEST_GUILESS_MAIN(TestPixelShapes)
#include "tst_pixelshapes.moc"
