// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "map/kvmapcontrol.h"

#include <QTest>

#include <vector>

namespace {

struct Move
{
    int dx;
    int dy;
};

} // namespace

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
    void paintErrorIsReportedOnce();

private:
    void Wheel(int delta);
    std::unique_ptr<TKVMapControl> m_map;
    QList<TMapMouseEvent> m_clicks;
};

void TestKVMapControl::init()
{
    m_map = std::make_unique<TKVMapControl>();
    m_map->resize(400, 300);
    m_map->OnMapClick = [this](const TMapMouseEvent &event) { m_clicks.append(event); };
    m_clicks.clear();
    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
}

void TestKVMapControl::cleanup()
{
    m_map.reset();
}

void TestKVMapControl::Wheel(int delta)
{
    const QPointF pos(100, 100);
    QWheelEvent event(pos, m_map->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_map.get(), &event);
}

void TestKVMapControl::transformExample()
{
    QCOMPARE(m_map->Zoom(), 0.3);
    QCOMPARE(m_map->ViewCenter(0), 0.0);
    m_map->SetZoom(1);
    QCOMPARE(m_map->WorldToScreen({10, 20}), QPoint(180, 140));
    const TWorldPoint world = m_map->ScreenToWorld(QPoint(180, 140));
    QCOMPARE(world.x, 10.0);
    QCOMPARE(world.z, 20.0);
}

void TestKVMapControl::wheelZoomsAboutTheCentreWithinLimits_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("zoom");
    QTest::newRow("one notch in") << QList<int>{120} << 0.3 * 1.24;
    QTest::newRow("in, in and out") << QList<int>{120, 120, -120} << 0.3 * 1.24 * 1.24 * 0.76;
    QTest::newRow("below the minimum") << QList<int>{-120} << 0.3;
    QTest::newRow("above the maximum") << QList<int>(30, 120) << 10.0;
}

void TestKVMapControl::wheelZoomsAboutTheCentreWithinLimits()
{
    QFETCH(QList<int>, deltas);
    QFETCH(double, zoom);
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
    QVERIFY(m_map->Dragging());
    QTest::mouseMove(m_map.get(), QPoint(120, 140));
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(120, 140));
    QVERIFY(!m_map->Dragging());
    // Down by 40 pixels moves the centre 20 units up in x; right by 20, 10 units in z.
    QCOMPARE(m_map->ViewCenter(0), 20.0);
    QCOMPARE(m_map->ViewCenter(1), 10.0);
    QVERIFY(m_clicks.isEmpty());
}

void TestKVMapControl::dragStopsAtTheWorldEdge()
{
    m_map->SetViewCenter(0, 500);
    QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(m_map.get(), QPoint(20, 290)); // x: 280 / 0.3 units more, beyond the edge
    QTest::mouseMove(m_map.get(), QPoint(23, 295));
    QCOMPARE(m_map->ViewCenter(0), 1024.0);
    QCOMPARE(m_map->ViewCenter(1), 13 / 0.3);
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(23, 295));
}

void TestKVMapControl::clickNeedsPointerToStayClose_data()
{
    QTest::addColumn<std::vector<Move>>("moves");
    QTest::addColumn<bool>("click");
    QTest::newRow("still") << std::vector<Move>{} << true;
    QTest::newRow("6, 3 is distance 9") << std::vector<Move>{{6, 3}} << true;
    QTest::newRow("6, 4 is distance 10") << std::vector<Move>{{6, 4}} << false;
    QTest::newRow("away and back") << std::vector<Move>{{10, 0}, {0, 0}} << false;
}

void TestKVMapControl::clickNeedsPointerToStayClose()
{
    QFETCH(std::vector<Move>, moves);
    QFETCH(bool, click);
    const QPoint start(200, 150);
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
        QCOMPARE(m_clicks.first().Pos, pos);
    }
}

void TestKVMapControl::rightButtonClicksWithoutDragging()
{
    QTest::mousePress(m_map.get(), Qt::RightButton, {}, QPoint(50, 60));
    QVERIFY(!m_map->Dragging());
    QTest::mouseMove(m_map.get(), QPoint(55, 62));
    QTest::mouseRelease(m_map.get(), Qt::RightButton, {}, QPoint(55, 62));
    QCOMPARE(m_map->ViewCenter(0), 0.0);
    QCOMPARE(m_map->ViewCenter(1), 0.0);
    QCOMPARE(m_clicks.size(), 1);
    QCOMPARE(m_clicks.first().Button, Qt::RightButton);
}

void TestKVMapControl::mouseDownComesFirst()
{
    QStringList order;
    m_map->OnMouseDown = [&](const TMapMouseEvent &event) {
        order.append(QStringLiteral("down dragging=%1").arg(m_map->Dragging()));
        QCOMPARE(event.Pos, QPoint(7, 8));
    };
    QTest::mousePress(m_map.get(), Qt::LeftButton, {}, QPoint(7, 8));
    QCOMPARE(order, QStringList{QStringLiteral("down dragging=0")});
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, {}, QPoint(7, 8));
}

void TestKVMapControl::paintErrorIsReportedOnce()
{
    int paints = 0;
    m_map->OnPaint = [&](QPainter &) {
        ++paints;
        throw std::runtime_error("Invalid type cast");
    };
    DialogAnswerer answerer({QStringLiteral("OK"), QStringLiteral("OK")});
    for (int i = 0; i < 3; ++i) {
        m_map->repaint();
        QTest::qWait(30);
    }
    QTRY_COMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Invalid type cast"));
    QVERIFY(paints >= 3);

    // Once a paint succeeds, the next failure is news again.
    m_map->OnPaint = [](QPainter &) {};
    m_map->repaint();
    m_map->OnPaint = [](QPainter &) { throw std::runtime_error("Invalid type cast"); };
    m_map->repaint();
    QTRY_COMPARE(answerer.Boxes().size(), 2);
}

QTEST_MAIN(TestKVMapControl)
#include "tst_kvmapcontrol.moc"
