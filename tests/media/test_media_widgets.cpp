/*
 * Tests SeekBar and VideoView by wiring each to a FakeMediaPlayer through SetPlayer, driving the
 * fake with SetTimes, Play, Pause, Seek and ShowPicture, and then reading the widget's child
 * labels and slider or a grab of the view. The seek bar's tests cover SeekBar::TimeText, the order
 * of its labels, how the slider follows the player, and seeks made from the slider. The view's
 * tests cover scaling with the frame's proportions, zooming by wheel, panning by drag and
 * resetting by double-click.
 */
#include "media/widgets/SeekBar.h"
#include "media/widgets/VideoView.h"
#include "tests/common/FakeMediaPlayer.h"

#include <QLabel>
#include <QWheelEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {

// The slider is compared with QTRY while playing, because the bar takes up the player's position
// on a later refresh rather than at once; 2 s bounds that wait.
const int RefreshWaitMs = 2000;

// The pixel of the groove at this fraction of the slider's range.
QPoint PointOnSlider(QSlider* slider, double fraction)
{
    // The option is filled from the slider's own orientation and range so that subControlRect
    // returns the groove the style actually draws; x is then linear across the groove and y is its
    // middle. For example, a groove at left 10 and 380 wide gives x 295 for 0.75.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    return QPoint(groove.left() + int(groove.width() * fraction), groove.center().y());
}

}  // namespace

class TestMediaWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeText_data();
    void timeText();
    void elapsedLabelComesFirst();
    void seekBarFollowsAPlayingPlayer();
    void clickOnTheSliderSeeks();
    void videoViewKeepsTheProportions();
    void videoViewZoomsIntoTheFrame();
};

void TestMediaWidgets::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("withMilliseconds");
    QTest::addColumn<QString>("text");
    // Under an hour the text is mm:ss, and the seconds are cut, not rounded, so 999 ms still reads
    // 00:00.
    QTest::newRow("start") << qint64(0) << false << QStringLiteral("00:00");
    QTest::newRow("under a second") << qint64(999) << false << QStringLiteral("00:00");
    QTest::newRow("last second of the hour") << qint64(3599999) << false << QStringLiteral("59:59");
    QTest::newRow("one hour") << qint64(3600000) << false << QStringLiteral("01:00:00");
    // From the hour on, hours are not wrapped at a day: 90061000 ms is 25 h 1 min 1 s.
    QTest::newRow("over a day") << qint64(90061000) << false << QStringLiteral("25:01:01");
    // A position of -1 reads --:-- whether or not milliseconds are asked for.
    QTest::newRow("unknown") << qint64(-1) << false << QStringLiteral("--:--");
    // With milliseconds, three digits follow a dot: 83456 ms is 1 min 23 s and 456 ms.
    QTest::newRow("a frame, to the millisecond") << qint64(83456) << true << QStringLiteral("01:23.456");
    QTest::newRow("a frame past the hour") << qint64(3600040) << true << QStringLiteral("01:00:00.040");
    QTest::newRow("unknown, paused") << qint64(-1) << true << QStringLiteral("--:--");
}

void TestMediaWidgets::timeText()
{
    QFETCH(qint64, ms);
    QFETCH(bool, withMilliseconds);
    QFETCH(QString, text);
    QCOMPARE(SeekBar::TimeText(ms, withMilliseconds), text);
}

void TestMediaWidgets::elapsedLabelComesFirst()
{
    SeekBar bar;
    FakeMediaPlayer player;
    bar.SetPlayer(&player);
    // 61000 ms is one minute and one second; 3723000 ms is one hour, two minutes and three
    // seconds.
    player.SetTimes(61000, 3723000);
    player.Play();
    const QList<QLabel*> labels = bar.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.first()->text(), QStringLiteral("01:01"));
    QCOMPARE(labels.last()->text(), QStringLiteral("01:02:03"));
}

void TestMediaWidgets::seekBarFollowsAPlayingPlayer()
{
    SeekBar bar;
    FakeMediaPlayer player;
    bar.SetPlayer(&player);
    auto* slider = bar.findChild<QSlider*>();
    QLabel* elapsed = bar.findChildren<QLabel*>().first();
    player.SetTimes(0, 10000);
    player.Play();
    QVERIFY(slider->isEnabled());
    // The slider's maximum is the length in milliseconds, so its value is the position in
    // milliseconds.
    QCOMPARE(slider->maximum(), 10000);

    player.SetTimes(4000, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 4000, RefreshWaitMs);
    QCOMPARE(elapsed->text(), QStringLiteral("00:04"));

    // Paused, the picture's time is told to the millisecond, and a seek
    // moves the bar at once.
    player.Pause();
    // Unlike the playing case, no QTRY: a paused seek must reach the slider and the label before
    // Seek returns.
    player.Seek(6040);
    QCOMPARE(slider->value(), 6040);
    QCOMPARE(elapsed->text(), QStringLiteral("00:06.040"));

    // A live stream has no length: nothing to seek in.
    player.SetTimes(5000, -1);
    player.Play();
    QVERIFY(!slider->isEnabled());
    QCOMPARE(elapsed->text(), QStringLiteral("00:05"));
}

void TestMediaWidgets::clickOnTheSliderSeeks()
{
    SeekBar bar;
    // At 400 pixels, the 500 ms tolerance below is 5 % of the 10000 ms range, leaving room for the
    // style's margins around the groove.
    bar.resize(400, 40);
    FakeMediaPlayer player;
    bar.SetPlayer(&player);
    player.SetTimes(0, 10000);
    player.Play();
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto* slider = bar.findChild<QSlider*>();

    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, PointOnSlider(slider, 0.75));
    QCOMPARE(player.Seeks().size(), 1);
    QVERIFY(qAbs(player.Seeks().first() - 7500) < 500);

    // A page step is also sent to the player as a seek, starting from the value the click left on
    // the slider.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(player.Seeks().size(), 2);
    QCOMPARE(player.Seeks().last(), player.Seeks().first() - slider->pageStep());
}

void TestMediaWidgets::videoViewKeepsTheProportions()
{
    VideoView view;
    view.resize(200, 200);
    FakeMediaPlayer player;
    view.SetPlayer(&player);
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(Qt::red);
    player.ShowPicture(frame);

    // 2:1 in a square: scaled to 200 x 100, with bars of 50 above and below.
    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(5, 55), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(100, 20), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(100, 180), QColor(Qt::black));
}

void TestMediaWidgets::videoViewZoomsIntoTheFrame()
{
    VideoView view;
    view.resize(200, 200);
    FakeMediaPlayer player;
    view.SetPlayer(&player);
    // Four quarters: red, green above; blue, white below.
    QImage frame(40, 40, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            frame.setPixelColor(x, y, x < 20 ? Qt::red : Qt::green);
    }
    for (int y = 20; y < 40; ++y) {
        for (int x = 0; x < 20; ++x)
            frame.setPixelColor(x, y, Qt::blue);
    }
    player.ShowPicture(frame);
    // Unzoomed, the 40 x 40 frame fills the view at scale 5, so (150, 150) lies in the white
    // quarter.
    QCOMPARE(view.grab().toImage().pixelColor(150, 150), QColor(Qt::white));

    // Eight notches over the red quarter: all of the view is red.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 8 * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    QVERIFY(view.Zoom().Zoom() > 5);
    const QImage zoomed = view.grab().toImage();
    QCOMPARE(zoomed.pixelColor(50, 50), QColor(Qt::red));
    QCOMPARE(zoomed.pixelColor(150, 150), QColor(Qt::red));

    // Two drags to the upper left bring the white quarter into the view.
    for (int drag = 0; drag < 2; ++drag) {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(190, 190));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    QCOMPARE(view.grab().toImage().pixelColor(150, 150), QColor(Qt::white));

    // A double-click brings the zoom back to 1, and the whole frame is shown again with each
    // quarter in its first place.
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(view.Zoom().Zoom(), 1.0);
    QCOMPARE(view.grab().toImage().pixelColor(150, 150), QColor(Qt::white));
    QCOMPARE(view.grab().toImage().pixelColor(50, 50), QColor(Qt::red));
}

QTEST_MAIN(TestMediaWidgets)
#include "test_media_widgets.moc"
