// SPDX-License-Identifier: GPL-3.0-or-later
// Painting a crowded map against its floor: the same circles and lines drawn
// with QPainter in a bare loop, without reading the document. Besides the
// whole picture, single frames of the map control as a user makes them: a
// pan step, a wheel step and the exact picture after it, a new selection,
// and a step of a drag with the mouse across a crowded mod's map.
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsonclone.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/hittest.h"
#include "kvcore/map/mappainter.h"
#include "kvcore/map/markerstyles.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"
#include "kvgui/map/kvmapcontrol.h"

#include "benchdocument.h"
#include "offscreenmain.h"

#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

const QSize ViewSize(1200, 800);

// Items spread over what a 1200 × 800 view at zoom 1 shows around the centre.
struct TCrowdedMap
{
    std::unique_ptr<TJSONObject> document = std::make_unique<TJSONObject>(nullptr);
    std::vector<QPointF> buildingPoints, teleportFrom, teleportTo, modifiers, cameras;
    std::vector<float> modifierRadii, cameraAngles;
};

const TCrowdedMap &Map()
{
    static const TCrowdedMap map = [] {
        TCrowdedMap made;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(-390, 390), z(-590, 590), radius(5, 40), angle(-3.1, 3.1);
        TViewTransform view;
        view.SetZoom(1);
        const auto point = [&](TJSONStreamClass *parent, std::vector<QPointF> &pixels) {
            auto *array = dynamic_cast<TJSONArray *>(parent);
            auto object = std::make_unique<TJSONObject>(parent);
            const double px = x(random), pz = z(random);
            SetNum(object.get(), "x", px);
            SetNum(object.get(), "y", 0);
            SetNum(object.get(), "z", pz);
            pixels.push_back(view.WorldToScreen({px, pz}, ViewSize));
            if (array)
                return array->Items.Add(std::move(object));
            return static_cast<TJSONObject *>(nullptr);
        };
        TJSONObject *buildings = GetObj(made.document.get(), "buildings", true);
        for (int b = 0; b < 1000; ++b) {
            auto *building = buildings->Append("épület", std::make_unique<TJSONObject>(buildings));
            TJSONArray *positions = GetArr(building, "position", true);
            for (int p = 0; p < 10; ++p)
                point(positions, made.buildingPoints);
        }
        TJSONArray *teleports = GetArr(made.document.get(), "teleports", true);
        for (int t = 0; t < 1000; ++t) {
            auto *teleport = teleports->Items.Add(std::make_unique<TJSONObject>(teleports));
            SetNum(teleport, "visible_range", 20);
            for (const char *end : {"from", "to"}) {
                TJSONObject *object = GetObj(teleport, end, true);
                const double px = x(random), pz = z(random);
                SetNum(object, "x", px);
                SetNum(object, "y", 0);
                SetNum(object, "z", pz);
                (end[0] == 'f' ? made.teleportFrom : made.teleportTo).push_back(view.WorldToScreen({px, pz}, ViewSize));
            }
        }
        TJSONArray *modifiers = GetArr(made.document.get(), "terrain_modifiers", true);
        for (int m = 0; m < 1000; ++m) {
            const double r = radius(random);
            SetNum(point(modifiers, made.modifiers), "radius", r);
            made.modifierRadii.push_back(static_cast<float>(std::nearbyint(r)));
        }
        TJSONArray *cameras = GetArr(made.document.get(), "menubackgrounds", true);
        for (int c = 0; c < 1000; ++c) {
            const double a = angle(random);
            SetNum(point(cameras, made.cameras), "angleH", a);
            made.cameraAngles.push_back(static_cast<float>(a));
        }
        return made;
    }();
    return map;
}

void BM_PaintMap(benchmark::State &state)
{
    const TCrowdedMap &map = Map();
    TViewTransform view;
    view.SetZoom(1);
    for (auto _ : state) {
        QImage buffer = PaintMap(ViewSize, view, QImage(), map.document.get(), {});
        benchmark::DoNotOptimize(buffer.constBits());
    }
}

// The part of a repaint that reads the document: the shapes, undrawn.
void BM_BuildScene(benchmark::State &state)
{
    const TCrowdedMap &map = Map();
    for (auto _ : state) {
        const std::vector<TMapShape> shapes = BuildMapScene(map.document.get(), {});
        benchmark::DoNotOptimize(shapes.data());
    }
}

// A left click's search through every point of the crowded map.
void BM_HitTest(benchmark::State &state)
{
    const TCrowdedMap &map = Map();
    double z = -500;
    for (auto _ : state) {
        z = z < 500 ? z + 7 : -500;
        benchmark::DoNotOptimize(NearestMapItem(map.document.get(), {0, z}));
    }
}

// Pens and brushes made once, outside the timed loop.
struct TFloorStyle
{
    explicit TFloorStyle(const TMarkerStyle &style)
        : Fill(style.Fill)
        , Border(style.Border, MarkerOutlineWidth)
    {}
    QBrush Fill;
    QPen Border;
};

void Circle(QPainter &painter, QPointF at, float radius, const TFloorStyle &style)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.Fill);
    painter.drawEllipse(at, radius - 1, radius - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(style.Border);
    painter.drawEllipse(at, radius, radius);
}

void BM_PaintFloor(benchmark::State &state)
{
    const TCrowdedMap &map = Map();
    const float normal = MarkerRadius(TMarkerSize::Normal, 1);
    const TFloorStyle modifier(MarkerStyles::TerrainModifier), camera(MarkerStyles::Camera),
        building(MarkerStyles::BuildingPoint), teleportEnd(MarkerStyles::TeleportEnd);
    const QPen wedgePen(MarkerStyles::Camera.Border, MarkerOutlineWidth);
    const QPen linkPen(MarkerStyles::TeleportLink, MarkerOutlineWidth);
    for (auto _ : state) {
        QImage buffer(ViewSize, QImage::Format_ARGB32_Premultiplied);
        buffer.fill(Qt::transparent);
        {
            QPainter painter(&buffer);
            painter.setRenderHint(QPainter::Antialiasing);
            for (std::size_t i = 0; i < map.modifiers.size(); ++i)
                Circle(painter, map.modifiers[i], map.modifierRadii[i], modifier);
            for (std::size_t i = 0; i < map.cameras.size(); ++i) {
                const QPointF at = map.cameras[i];
                const float a = map.cameraAngles[i];
                const QPointF wedge[] = {at,
                                         {at.x() - std::cos(a + 0.698f) * 20, at.y() - std::sin(a + 0.698f) * 20},
                                         {at.x() - std::cos(a - 0.698f) * 20, at.y() - std::sin(a - 0.698f) * 20}};
                painter.setBrush(Qt::NoBrush);
                painter.setPen(wedgePen);
                painter.drawPolygon(wedge, 3);
                Circle(painter, at, normal, camera);
            }
            for (const QPointF &at : map.buildingPoints)
                Circle(painter, at, normal, building);
            for (std::size_t i = 0; i < map.teleportFrom.size(); ++i) {
                painter.setPen(linkPen);
                painter.drawLine(map.teleportFrom[i], map.teleportTo[i]);
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(map.teleportFrom[i], 20.0, 20.0);
                Circle(painter, map.teleportFrom[i], normal, teleportEnd);
                Circle(painter, map.teleportTo[i], normal, teleportEnd);
            }
        }
        benchmark::DoNotOptimize(buffer.constBits());
    }
}

// The map control on screen at zoom 1 over a terrain picture, the
// document's first frame drawn: the crowded map unless told otherwise.
class TMapFrames
{
public:
    explicit TMapFrames(TJSONObject *document = Map().document.get())
    {
        std::unique_ptr<TJSONStreamClass> crowded = CloneJSON(*document, nullptr);
        m_document.ReplaceRoot(std::unique_ptr<TJSONObject>(static_cast<TJSONObject *>(crowded.release())));
        const auto colours = std::make_unique<TJSONObject>(nullptr);
        SetColor(colours.get(), "color_grass", 0xFF4E8A2F);
        SetColor(colours.get(), "color_sand", 0xFFE3C587);
        SetColor(colours.get(), "color_rock", 0xFF7A746C);
        SetColor(colours.get(), "color_water", 0xC02A5F9E);
        GenerateTerrain(m_terrain, TPerlinNoise(26), colours.get());
        m_map.MapImage = &m_terrain;
        m_map.resize(ViewSize);
        m_map.SetZoom(1);
        m_map.show();
        QCoreApplication::processEvents();
        m_map.repaint();
    }

    TKVMapControl &Control() { return m_map; }
    TKVDocument &Document() { return m_document; }

private:
    TKVDocument m_document;
    QImage m_terrain;
    TKVMapControl m_map{m_document};
};

void BM_PanFrame(benchmark::State &state)
{
    TMapFrames frames;
    TKVMapControl &map = frames.Control();
    // Round a small square, so that every step moves and the view stays put.
    constexpr int Steps[4][2] = {{8, 0}, {0, 8}, {-8, 0}, {0, -8}};
    int step = 0;
    for (auto _ : state) {
        const auto &[dx, dy] = Steps[step++ % 4];
        map.SetViewCenter(0, map.ViewCenter(0) + dy / map.Zoom());
        map.SetViewCenter(1, map.ViewCenter(1) + dx / map.Zoom());
        map.repaint();
    }
}

// One notch of the wheel, in, from the exact picture at zoom 1: the frame
// the user sees at once.
void BM_ZoomFrame(benchmark::State &state)
{
    TMapFrames frames;
    TKVMapControl &map = frames.Control();
    const QPointF pointer(ViewSize.width() / 2, ViewSize.height() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        map.SetZoom(1);
        state.ResumeTiming();
        QWheelEvent notch(pointer, map.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &notch);
        map.repaint();
    }
}

// The exact picture that follows once the wheel rests, a notch in, then back.
void BM_ZoomSettledFrame(benchmark::State &state)
{
    TMapFrames frames;
    TKVMapControl &map = frames.Control();
    bool in = true;
    for (auto _ : state) {
        map.SetZoom(in ? 1.24 : 1);
        in = !in;
        map.repaint();
    }
}

void BM_SelectFrame(benchmark::State &state)
{
    TMapFrames frames;
    TKVMapControl &map = frames.Control();
    TKVDocument &document = frames.Document();
    TJSONObject *buildings = GetObj(document.Root(), "buildings", false);
    int building = 0;
    // The scene is read anew at the selection, no longer at the paint.
    for (auto _ : state) {
        building = (building + 1) % buildings->Count();
        document.Select(*document.SelectionOf(buildings->ValueAt(building)));
        map.repaint();
    }
}

// The file of the crowded mod that a user dragged the map of.
TJSONObject *BigDocument()
{
    static const std::unique_ptr<TJSONObject> document = MakeBigGameDocument();
    return document.get();
}

void SendMouse(TKVMapControl &map, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, map.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&map, &event);
}

// A drag with the left button through the control's own mouse events: 600
// pixels across in steps of 20, a frame painted after each, then back the
// same way. A frame is one step.
void BM_DragFrame(benchmark::State &state)
{
    TMapFrames frames(BigDocument());
    TKVMapControl &map = frames.Control();
    constexpr int StepPixels = 20;
    constexpr int Steps = 600 / StepPixels;
    QPoint pointer(ViewSize.width() / 2 - Steps * StepPixels / 2, ViewSize.height() / 2);
    int direction = 1;
    int step = 0;
    for (auto _ : state) {
        if (step == 0)
            SendMouse(map, QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton);
        pointer.rx() += direction * StepPixels;
        SendMouse(map, QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton);
        map.repaint();
        if (++step == Steps) {
            SendMouse(map, QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton);
            step = 0;
            direction = -direction;
        }
    }
}

} // namespace

BENCHMARK(BM_PaintMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomSettledFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
