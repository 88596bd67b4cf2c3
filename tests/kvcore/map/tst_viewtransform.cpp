// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/viewtransform.h"

#include <QTest>

#include <limits>

class TestViewTransform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clamps_data();
    void clamps();
    void worldToScreenRoundsHalfToEven_data();
    void worldToScreenRoundsHalfToEven();
    void worldSquareOnScreen();
};

void TestViewTransform::clamps_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("storedZoom");
    QTest::addColumn<double>("center");
    QTest::addColumn<double>("storedCenter");
    // Rows show the stored ranges: zoom 0.1 is raised to 0.3 and 11 is lowered to 10. A centre of
    // −5000 becomes −1024 and 1024.5 becomes 1024, while values inside are kept exactly.
    QTest::newRow("inside") << 1.5 << 1.5 << -300.25 << -300.25;
    QTest::newRow("below") << 0.1 << 0.3 << -5000.0 << -1024.0;
    QTest::newRow("above") << 11.0 << 10.0 << 1024.5 << 1024.0;
    QTest::newRow("at the limits") << 10.0 << 10.0 << 1024.0 << 1024.0;
    // What is no number leaves the view where it was.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Uses the zoom of a default view, so the non-finite rows expect the zoom untouched and the
    // centre still at its starting 0.
    const double firstZoom = TViewTransform().Zoom();
    QTest::newRow("NaN") << nan << firstZoom << nan << 0.0;
    QTest::newRow("infinity") << infinity << firstZoom << infinity << 0.0;
    QTest::newRow("minus infinity") << -infinity << firstZoom << -infinity << 0.0;
}

void TestViewTransform::clamps()
{
    QFETCH(double, zoom);
    QFETCH(double, storedZoom);
    QFETCH(double, center);
    QFETCH(double, storedCenter);
    TViewTransform view;
    view.SetZoom(zoom);
    // Only axis 1 is set. Axis 0 must stay 0, so clamping one axis may not move the other.
    view.SetViewCenter(1, center);
    QCOMPARE(view.Zoom(), storedZoom);
    QCOMPARE(view.ViewCenter(1), storedCenter);
    QCOMPARE(view.ViewCenter(0), 0.0);
}

void TestViewTransform::worldToScreenRoundsHalfToEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<QPoint>("pixel");
    // Zoom 1 on a 401 × 301 control: the centre is at (200.5, 150.5).
    QTest::newRow("centre, ties go to even") << 0.0 << 0.0 << QPoint(200, 150);
    QTest::newRow("one unit off, ties go to even") << -1.0 << -1.0 << QPoint(202, 152);
    // The rows show z going to screen x and x going to screen y, each subtracted from the centre.
    // Here 200.5 − 20 = 180.5 rounds to the even 180, and 150.5 − 10.25 = 140.25 gives 140.
    QTest::newRow("plain") << 10.25 << 20.0 << QPoint(180, 140);
}

void TestViewTransform::worldToScreenRoundsHalfToEven()
{
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(QPoint, pixel);
    TViewTransform view;
    view.SetZoom(1);
    QCOMPARE(view.WorldToScreen({x, z}, QSize(401, 301)), pixel);
}

void TestViewTransform::worldSquareOnScreen()
{
    TViewTransform view;
    // Pixels are world units times the zoom, so at 0.5 the expected 1024-pixel square stands for
    // 2048 world units centred on world (0, 0).
    view.SetZoom(0.5);
    // Axis 0 moves screen y and axis 1 moves screen x, each by centre × zoom: 150 + 100 × 0.5 =
    // 200 and 200 − 200 × 0.5 = 100.
    view.SetViewCenter(0, 100);
    view.SetViewCenter(1, -200);
    // The pixel of world (0, 0) is (200 - 100, 150 + 50); the square spans 1024 pixels.
    QCOMPARE(view.WorldSquareOnScreen(QSize(400, 300)), QRect(100 - 512, 200 - 512, 1024, 1024));
}

QTEST_GUILESS_MAIN(TestViewTransform)
#include "tst_viewtransform.moc"
