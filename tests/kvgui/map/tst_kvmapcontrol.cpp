// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/map/kvmapcontrol.h"
#include "testimages.h"

#include <QScreen>
#include <QTest>
#include <QUndoStack>

#include <vector>

namespace {

// A pointer offset in pixels from the press point, used for the rows of
// clickNeedsPointerToStayClose.
struct Move
{
    int dx;
    int dy;
};

} // namespace

// The declaration lets a std::vector<Move> be a QTest data column.
Q_DECLARE_METATYPE(std::vector<Move>)

class TestKVMapControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void transformExample();
    void wheelZoomsAboutTheCentreWithinLimits_data();
    void wheelZoomsAboutTheCentreWithinLimits();
    void leftDragPans();
    void dragStopsAtTheWorldEdge();
    void clickNeedsPointerToStayClose_data();
    void clickNeedsPointerToStayClose();
    void rightButtonClicksWithoutDragging();
    void mouseDownComesFirst();
    void aSceneThatDoesNotReadFailsItsStepOnce();
    void framesMatchAWholeRepaint_data();
    void framesMatchAWholeRepaint();
    void wheelStepShowsAStandInUntilTheWheelRests();
    void pointerIsReported();
    void keysPanAndZoom_data();
    void keysPanAndZoom();
    void focusIsDrawn();

private:
    // Sends one vertical wheel event at (100, 100); 120 is one notch in, -120 one notch out.
    void Wheel(int delta);
    QImage Shown() const;
    void SelectBuilding(int index, int position);
    QImage WholeRepaint(const QImage &terrain);
    // The map is built on *m_document, so cleanup resets the map before the document it was given.
    std::unique_ptr<TKVDocument> m_document;
    std::unique_ptr<TKVMapControl> m_map;
    // Every MapClick the control emits is stored here; init clears it for each test.
    QList<TMapMouseEvent> m_clicks;
};

void TestKVMapControl::init()
{
    m_document = std::make_unique<TKVDocument>();
    m_map = std::make_unique<TKVMapControl>(*m_document);
    // At this 400 × 300 size the view centre falls on pixel (200, 150), which the worked numbers
    // in the tests depend on.
    m_map->resize(400, 300);
    connect(m_map.get(), &TKVMapControl::MapClick, this,
            [this](const TMapMouseEvent &event) { m_clicks.append(event); });
    m_clicks.clear();
    m_map->show();
    // Grabs and synthetic mouse events need the window to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
}

void TestKVMapControl::cleanup()
{
    m_map.reset();
    m_document.reset();
}

void TestKVMapControl::Wheel(int delta)
{
    const QPointF pos(100, 100);
    QWheelEvent event(pos, m_map->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so the new zoom can be read as soon as Wheel returns.
    QApplication::sendEvent(m_map.get(), &event);
}

// What the screen shows, without painting anew.
QImage TestKVMapControl::Shown() const
{
    return m_map->screen()->grabWindow(m_map->winId()).toImage();
}

void TestKVMapControl::SelectBuilding(int index, int position)
{
    // Copies the building's current selection, changes only which of its positions is current, and
    // selects that, so the point at that position is drawn as the current one.
    TSelection building = *m_document->SelectionOf(GetObj(m_document->Root(), "buildings", false)->ValueAt(index));
    building.Position = position;
    m_document->Select(building);
}

// A fresh control's picture of the test map's view.
QImage TestKVMapControl::WholeRepaint(const QImage &terrain)
{
    // A second control on the same document, with the same size, zoom, centre and terrain, painted
    // in one pass, is the reference that incremental frames must match.
    TKVMapControl whole(*m_document);
    whole.resize(m_map->size());
    whole.SetZoom(m_map->Zoom());
    whole.SetViewCenter(0, m_map->ViewCenter(0));
    whole.SetViewCenter(1, m_map->ViewCenter(1));
    whole.MapImage = &terrain;
    return whole.grab().toImage();
}

void TestKVMapControl::transformExample()
{
    // A new control starts at zoom 0.3 with the view centred on the world origin.
    QCOMPARE(m_map->Zoom(), 0.3);
    QCOMPARE(m_map->ViewCenter(0), 0.0);
    m_map->SetZoom(1);
    // At zoom 1 with centre (0, 0), screen x = 200 − z·zoom and screen y = 150 − x·zoom, so world
    // (10, 20) lands at (200 − 20, 150 − 10) = (180, 140).
    QCOMPARE(m_map->WorldToScreen({10, 20}), QPoint(180, 140));
    const TWorldPoint world = m_map->ScreenToWorld(QPoint(180, 140));
    // ScreenToWorld inverts the transform exactly, so the comparison needs no tolerance.
    QCOMPARE(world.x, 10.0);
    QCOMPARE(world.z, 20.0);
}

void TestKVMapControl::wheelZoomsAboutTheCentreWithinLimits_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("zoom");
    // Each notch in multiplies the zoom by 1.24 and each notch out by 0.76, starting from the
    // default 0.3.
    QTest::newRow("one notch in") << QList<int>{120} << 0.3 * 1.24;
    QTest::newRow("in, in and out") << QList<int>{120, 120, -120} << 0.3 * 1.24 * 1.24 * 0.76;
    // 0.3 is the minimum, so 0.3 × 0.76 = 0.228 is raised back to 0.3.
    QTest::newRow("below the minimum") << QList<int>{-120} << 0.3;
    // Thirty notches in would give far more than 10, which is the maximum the zoom is held to.
    QTest::newRow("above the maximum") << QList<int>(30, 120) << 10.0;
}

void TestKVMapControl::wheelZoomsAboutTheCentreWithinLimits()
{
    QFETCH(QList<int>, deltas);
    QFETCH(double, zoom);
    // The wheel is turned at (100, 100), away from the centre, yet the centre must not move:
    // zooming keeps the view centre fixed and ignores the pointer position.
    m_map->SetViewCenter(0, 12.5);
    for (const int delta : deltas)
        Wheel(delta);
    QCOMPARE(m_map->Zoom(), zoom);
    QCOMPARE(m_map->ViewCenter(0), 12.5);
    QCOMPARE(m_map->ViewCenter(1), 0.0);
}

void TestKVMapControl::leftDragPans()
{
    m_map->SetZoom(2);
    QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(m_map.get(), QPoint(120, 140));
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(120, 140));
    // Once the button is up, the pointer moves over the map without moving it.
    QTest::mouseMove(m_map.get(), QPoint(60, 30));
    // Down by 40 pixels moves the centre 20 units up in x; right by 20, 10 units in z.
    QCOMPARE(m_map->ViewCenter(0), 20.0);
    QCOMPARE(m_map->ViewCenter(1), 10.0);
    // A drag moves the view and emits no MapClick.
    QVERIFY(m_clicks.isEmpty());
}

void TestKVMapControl::dragStopsAtTheWorldEdge()
{
    // The view starts 524 units below the upper bound of 1024 in x.
    m_map->SetViewCenter(0, 500);
    QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(m_map.get(), QPoint(20, 290)); // x: 280 / 0.3 units more, beyond the edge
    // The second move is still beyond the edge: x stays at 1024, while z goes on following the
    // pointer, 13 pixels right in all, divided by zoom 0.3.
    QTest::mouseMove(m_map.get(), QPoint(23, 295));
    QCOMPARE(m_map->ViewCenter(0), 1024.0);
    QCOMPARE(m_map->ViewCenter(1), 13 / 0.3);
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(23, 295));
}

void TestKVMapControl::clickNeedsPointerToStayClose_data()
{
    QTest::addColumn<std::vector<Move>>("moves");
    QTest::addColumn<bool>("click");
    // The rows show that the distance is |dx| + |dy| and that the click survives only while it
    // stays below 10.
    QTest::newRow("still") << std::vector<Move>{} << true;
    QTest::newRow("6, 3 is distance 9") << std::vector<Move>{{6, 3}} << true;
    QTest::newRow("6, 4 is distance 10") << std::vector<Move>{{6, 4}} << false;
    // Once the pointer has strayed 10 away, coming back to the press point does not make the
    // release a click again.
    QTest::newRow("away and back") << std::vector<Move>{{10, 0}, {0, 0}} << false;
}

void TestKVMapControl::clickNeedsPointerToStayClose()
{
    QFETCH(std::vector<Move>, moves);
    QFETCH(bool, click);
    const QPoint start(200, 150);
    // Ctrl is held to check that the modifiers of the release are passed on in the click.
    QTest::mousePress(m_map.get(), Qt::LeftButton, Qt::ControlModifier, start);
    QPoint pos = start;
    for (const Move &move : moves) {
        pos = start + QPoint(move.dx, move.dy);
        QTest::mouseMove(m_map.get(), pos);
    }
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, Qt::ControlModifier, pos);
    QCOMPARE(m_clicks.size(), click ? 1 : 0);
    if (click) {
        QCOMPARE(m_clicks.first().Button, Qt::LeftButton);
        QCOMPARE(m_clicks.first().Modifiers, Qt::ControlModifier);
        // The click reports where the button was released, not where it was pressed.
        QCOMPARE(m_clicks.first().Pos, pos);
    }
}

void TestKVMapControl::rightButtonClicksWithoutDragging()
{
    QTest::mousePress(m_map.get(), Qt::RightButton, {}, QPoint(50, 60));
    QTest::mouseMove(m_map.get(), QPoint(55, 62));
    // The pointer moved 5 + 2 = 7 pixels with the right button down: the centre stays put and the
    // release still counts as one right click.
    QTest::mouseRelease(m_map.get(), Qt::RightButton, {}, QPoint(55, 62));
    QCOMPARE(m_map->ViewCenter(0), 0.0);
    QCOMPARE(m_map->ViewCenter(1), 0.0);
    QCOMPARE(m_clicks.size(), 1);
    QCOMPARE(m_clicks.first().Button, Qt::RightButton);
}

void TestKVMapControl::mouseDownComesFirst()
{
    QStringList order;
    // MouseDown is emitted on the press itself, before any release, with the press position.
    connect(m_map.get(), &TKVMapControl::MouseDown, this, [&](const TMapMouseEvent &event) {
        order.append(QStringLiteral("down"));
        QCOMPARE(event.Pos, QPoint(7, 8));
    });
    QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(7, 8));
    QCOMPARE(order, QStringList{QStringLiteral("down")});
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(7, 8));
}

// The map reads the document when it changes, not when it paints: a value it
// cannot read fails the step that brought it, once that step is recorded.
void TestKVMapControl::aSceneThatDoesNotReadFailsItsStepOnce()
{
    // A section of another type: a number of another type is drawn as 0.
    const QByteArray broken = "{\"teleports\" : {\"T\" : {}}, \"hats\" : [\"a\"]}";
    // A checkered terrain makes anything drawn over it visible in the grab.
    const QImage terrain = CheckeredImage();
    m_map->MapImage = &terrain;
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, m_document->ReplaceRoot(ParsedObject(broken)));
    // The failing ReplaceRoot still leaves its step on the undo stack.
    QCOMPARE(m_document->UndoStack()->count(), 1);
    // Nothing is drawn over the terrain of a scene that did not read, and
    // every paint succeeds.
    const QImage empty = m_map->grab().toImage();

    // The same failure once more is no news: a new selection goes through.
    m_document->Select({TItemKind::Hat, GetArr(m_document->Root(), "hats", false)->ItemAt(0), nullptr, 0});
    QCOMPARE(m_document->Selection().Kind, TItemKind::Hat);
    // The new selection changes nothing drawn over the terrain.
    QCOMPARE(m_map->grab().toImage(), empty);

    // Once the document reads, a failure is news again.
    m_document->ReplaceRoot(ParsedObject("{\"teleports\" : [{\"from\" : {\"x\" : 10}}]}"));
    // The readable document draws its teleport, so the picture differs from the empty one.
    QVERIFY(m_map->grab().toImage() != empty);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, m_document->ReplaceRoot(ParsedObject(broken)));
    // Three recorded steps: the first broken root, the readable root and this second broken root.
    QCOMPARE(m_document->UndoStack()->count(), 3);
}

namespace {

// Items around the centre of the 400 × 300 view at zoom 1, a long teleport link across it.
const QByteArray Scene =
    "{\"terrain_modifiers\" : [{\"x\" : -50, \"z\" : 50, \"radius\" : 10}],"
    "\"menubackgrounds\" : [{\"x\" : 50, \"z\" : -50, \"angleH\" : 0.5}],"
    "\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}, {\"x\" : 0, \"z\" : -40}]},"
    "                 \"B\" : {\"position\" : [{\"x\" : 30, \"z\" : 40}, {\"x\" : -70, \"z\" : 120}]}},"
    "\"teleports\" : [{\"from\" : {\"x\" : -60, \"z\" : -60}, \"to\" : {\"x\" : 200, \"z\" : 250},"
    "                  \"visible_range\" : 20}]}";

} // namespace

void TestKVMapControl::framesMatchAWholeRepaint_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("pan") << QStringLiteral("pan");
    QTest::newRow("wheel zoom") << QStringLiteral("zoom");
    QTest::newRow("selection to another building") << QStringLiteral("select");
}

void TestKVMapControl::framesMatchAWholeRepaint()
{
    QFETCH(QString, action);
    m_document->ReplaceRoot(ParsedObject(Scene));
    const QImage terrain = CheckeredImage();
    // Position 1 of building A, at (0, -40), is the current point in the first frame.
    SelectBuilding(0, 1);
    m_map->MapImage = &terrain;
    m_map->SetZoom(1.24);
    // The frame before the action, used to show that the action changed the picture.
    const QImage first = m_map->grab().toImage();

    if (action == QLatin1String("pan")) {
        // A drag of 8 pixels right and 3 up.
        QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(m_map.get(), QPoint(208, 147));
        QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(208, 147));
    } else if (action == QLatin1String("zoom")) {
        Wheel(120);
    } else {
        SelectBuilding(1, 0);
    }
    const QImage expected = WholeRepaint(terrain);
    // Shapes drawn again in pieces land on the very pixels they do drawn whole.
    const auto matches = [&](const QImage &frame) { return LargestChannelDifference(frame, expected) == 0; };
    QImage frame;
    if (action == QLatin1String("zoom")) {
        // The exact picture, once the wheel rests.
        QTRY_VERIFY(matches(frame = Shown()));
    } else {
        frame = m_map->grab().toImage();
        // On failure the message gives the largest channel difference found.
        QVERIFY2(matches(frame), qPrintable(QString::number(LargestChannelDifference(frame, expected))));
    }
    QVERIFY(frame != first);
    if (action == QLatin1String("select")) {
        // The newly current point: large, nearly opaque red over a dark outline's inside.
        const QColor current = frame.pixelColor(m_map->WorldToScreen({30, 40}));
        QVERIFY(current.red() > 200 && current.green() < 80);
        // The previously current point of building A must no longer have that red.
        const QColor old = frame.pixelColor(m_map->WorldToScreen({0, -40}));
        QVERIFY(old.red() < 200 || old.green() > 80);
    }
}

void TestKVMapControl::wheelStepShowsAStandInUntilTheWheelRests()
{
    m_document->ReplaceRoot(ParsedObject(Scene));
    const QImage terrain = CheckeredImage();
    SelectBuilding(1, 0);
    m_map->MapImage = &terrain;
    m_map->SetZoom(1.24);
    // An immediate repaint settles the picture at zoom 1.24 before the wheel step.
    m_map->repaint();

    Wheel(120);
    m_map->repaint();
    const QImage standIn = Shown();
    const QImage expected = WholeRepaint(terrain);
    QVERIFY(LargestChannelDifference(standIn, expected) > 2);
    // Already at the new zoom: the current point's red inside where the exact picture puts it.
    const QPoint current = m_map->WorldToScreen({30, 40});
    QCOMPARE(standIn.pixelColor(current), expected.pixelColor(current));

    // Once the wheel rests, the screen matches the full repaint exactly.
    QTRY_COMPARE(LargestChannelDifference(Shown(), expected), 0);
}

void TestKVMapControl::pointerIsReported()
{
    QList<std::optional<QPoint>> reported;
    // Each pointer move reports its position; an empty optional means the pointer has left the
    // map.
    connect(m_map.get(), &TKVMapControl::PointerMoved, this, [&](std::optional<QPoint> pos) { reported.append(pos); });
    QTest::mouseMove(m_map.get(), QPoint(40, 30));
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.last(), std::optional<QPoint>(QPoint(40, 30)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_map.get(), &leave);
    // Leaving the widget reports an empty optional.
    QCOMPARE(reported.last(), std::optional<QPoint>());
}

void TestKVMapControl::keysPanAndZoom_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("zoom");
    // From x 100, z -50 at zoom 2, where 64 pixels are 32 units; the picture
    // moves as if dragged towards the side the key does not name.
    QTest::newRow("Up") << Qt::Key_Up << 132.0 << -50.0 << 2.0;
    QTest::newRow("Down") << Qt::Key_Down << 68.0 << -50.0 << 2.0;
    // Left adds 32 units to z, so -50 becomes -18.
    QTest::newRow("Left") << Qt::Key_Left << 100.0 << -18.0 << 2.0;
    QTest::newRow("Right") << Qt::Key_Right << 100.0 << -82.0 << 2.0;
    QTest::newRow("+, a wheel notch in") << Qt::Key_Plus << 100.0 << -50.0 << 2 * 1.24;
    QTest::newRow("= where + needs Shift") << Qt::Key_Equal << 100.0 << -50.0 << 2 * 1.24;
    QTest::newRow("-, a wheel notch out") << Qt::Key_Minus << 100.0 << -50.0 << 2 * 0.76;
    // Home moves the centre back to the origin and leaves the zoom at 2.
    QTest::newRow("Home centres") << Qt::Key_Home << 0.0 << 0.0 << 2.0;
}

void TestKVMapControl::keysPanAndZoom()
{
    QFETCH(Qt::Key, key);
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(double, zoom);
    m_map->SetZoom(2);
    m_map->SetViewCenter(0, 100);
    m_map->SetViewCenter(1, -50);
    QTest::keyClick(m_map.get(), key);
    QCOMPARE(m_map->ViewCenter(0), x);
    QCOMPARE(m_map->ViewCenter(1), z);
    QCOMPARE(m_map->Zoom(), zoom);
}

void TestKVMapControl::focusIsDrawn()
{
    const QImage terrain = CheckeredImage();
    m_map->MapImage = &terrain;
    m_map->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_map.get()));
    // The control must be reachable with Tab, the reason used further down to give it focus.
    QVERIFY(m_map->focusPolicy() & Qt::TabFocus);
    m_map->clearFocus();
    // A click gives the focus; the frame waits for the keyboard.
    QTest::mouseClick(m_map.get(), Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(m_map->hasFocus());
    const QImage unfocused = m_map->grab().toImage();
    // After a key press the frame appears, the same picture as focus gained by Tab.
    QTest::keyClick(m_map.get(), Qt::Key_Home);
    const QImage afterKey = m_map->grab().toImage();
    m_map->clearFocus();
    m_map->setFocus(Qt::TabFocusReason);
    QVERIFY(m_map->hasFocus());
    const QImage focused = m_map->grab().toImage();
    QCOMPARE(afterKey, focused);
    // A frame at the edge, nothing over the map inside it.
    const QPoint centre = m_map->rect().center();
    QCOMPARE(focused.pixel(centre), unfocused.pixel(centre));
    bool frame = false;
    for (int x = 0; x < focused.width() && !frame; ++x) {
        // Only the outer three rows at the top and bottom are searched for the frame.
        for (const int y : {0, 1, 2, focused.height() - 3, focused.height() - 2, focused.height() - 1})
            frame = frame || focused.pixel(x, y) != unfocused.pixel(x, y);
    }
    QVERIFY(frame);
}

QTEST_MAIN(TestKVMapControl)
#include "tst_kvmapcontrol.moc"
