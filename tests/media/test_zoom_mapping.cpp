/*
 * Checks ZoomMapping, which maps view points to frame points through the Target rectangle and
 * keeps a zoom factor and a visible part of the frame. Each test sets the frame size first, then
 * drives ZoomAt, Pan, Reset or SetFrameSize and reads back Zoom, Visible and ToFrame. Zooming at a
 * pointer must keep the frame point under it, the factor must stay between 1 and MaxZoom, and the
 * visible part must never leave the frame.
 */
#include "media/ZoomMapping.h"

#include <QtTest>

namespace {

// A 1280 x 720 frame painted at half size, 40 pixels from the view's corner.
const QRectF Target(40, 30, 640, 360);

}  // namespace

class TestZoomMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointUnderThePointerStays_data();
    void pointUnderThePointerStays();
    void zoomStaysBetweenWholeAndEightTimes();
    void panningStaysInsideThePicture();
};

void TestZoomMapping::pointUnderThePointerStays_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("factor");
    // (360, 210) is Target's centre: 40 + 320 across and 30 + 180 down.
    QTest::newRow("centre, twice") << QPointF(360, 210) << 2.0;
    QTest::newRow("off centre, a notch") << QPointF(200, 120) << 1.25;
    QTest::newRow("near a corner, to the limit") << QPointF(600, 350) << 8.0;
}

void TestZoomMapping::pointUnderThePointerStays()
{
    QFETCH(QPointF, pointer);
    QFETCH(double, factor);
    ZoomMapping zoom;
    zoom.SetFrameSize(QSizeF(1280, 720));
    const QPointF before = zoom.ToFrame(pointer, Target);
    zoom.ZoomAt(pointer, Target, factor);
    QCOMPARE(zoom.Zoom(), factor);
    const QPointF after = zoom.ToFrame(pointer, Target);
    // The failure message gives the distance the point moved, in frame pixels.
    QVERIFY2(QLineF(before, after).length() < 0.01, qPrintable(QStringLiteral("moved by %1").arg(QLineF(before, after).length())));
    // The part shown is the full frame's own pixels, 1/factor of each side.
    QCOMPARE(zoom.Visible().size(), QSizeF(1280 / factor, 720 / factor));
    // Even near Target's corner at (680, 390), zoomed to the limit, the visible part must lie
    // within the frame.
    QVERIFY(QRectF(0, 0, 1280, 720).contains(zoom.Visible()));
}

void TestZoomMapping::zoomStaysBetweenWholeAndEightTimes()
{
    ZoomMapping zoom;
    zoom.SetFrameSize(QSizeF(1280, 720));
    for (int notch = 0; notch < 20; ++notch)
        zoom.ZoomAt(QPointF(100, 100), Target, 1.25);
    QCOMPARE(zoom.Zoom(), ZoomMapping::MaxZoom);
    QCOMPARE(zoom.Visible().size(), QSizeF(160, 90));
    for (int notch = 0; notch < 20; ++notch)
        zoom.ZoomAt(QPointF(100, 100), Target, 0.8);
    QCOMPARE(zoom.Zoom(), 1.0);
    QCOMPARE(zoom.Visible(), QRectF(0, 0, 1280, 720));

    zoom.ZoomAt(QPointF(100, 100), Target, 4);
    zoom.Reset();
    QCOMPARE(zoom.Visible(), QRectF(0, 0, 1280, 720));
    // Another picture size starts whole.
    zoom.ZoomAt(QPointF(100, 100), Target, 4);
    // Zoomed four times, a new frame size must drop the zoom and show all of the new frame.
    zoom.SetFrameSize(QSizeF(640, 360));
    QCOMPARE(zoom.Visible(), QRectF(0, 0, 640, 360));
}

void TestZoomMapping::panningStaysInsideThePicture()
{
    ZoomMapping zoom;
    zoom.SetFrameSize(QSizeF(1280, 720));
    zoom.ZoomAt(QPointF(360, 210), Target, 2);
    const QPointF grabbed = zoom.ToFrame(QPointF(300, 200), Target);
    // Dragged 20 view pixels right: the same picture point follows the pointer.
    zoom.Pan(QPointF(20, 0), Target);
    QVERIFY(QLineF(zoom.ToFrame(QPointF(320, 200), Target), grabbed).length() < 0.01);
    // Dragged far beyond the edge: stopped at it.
    zoom.Pan(QPointF(10000, 10000), Target);
    QCOMPARE(zoom.Visible().topLeft(), QPointF(0, 0));
    zoom.Pan(QPointF(-10000, -10000), Target);
    QCOMPARE(zoom.Visible().bottomRight(), QPointF(1280, 720));
}

QTEST_GUILESS_MAIN(TestZoomMapping)
#include "test_zoom_mapping.moc"
