// The live view with the real player against a camera whose RTSP server
// works on one request at a time and needs seconds to answer a DESCRIBE,
// as embedded ones do: a second DESCRIBE before the first picture, on any
// connection, costs that wait once more.

#include "live/LiveController.h"
#include "media/GstMediaPlayer.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/LiveTestValues.h"
#include "tests/common/RecordingCommandChannel.h"
#include "tests/live/OneAtATimeRtspServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace LiveTestValues;

class TestLiveSlowCamera : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneDescribeBeforeTheFirstPicture();
};

void TestLiveSlowCamera::oneDescribeBeforeTheFirstPicture()
{
    // Half the product's first-picture limit per DESCRIBE: one answer fits
    // in it, a second one after it does not.
    const LiveTiming product;
    const int describeMs = product.firstPictureMs / 2;
    CamsimProcess camsim({QStringLiteral("--stream-size"), QStringLiteral("320x180")});
    QVERIFY(camsim.start());
    OneAtATimeRtspServer camera(camsim.rtspPort(), describeMs);
    QVERIFY(camera.Start());

    RecordingCommandChannel link;
    link.SetConnected(true);
    LiveTiming timing;
    timing.tickMs = Never;
    int built = 0;
    LiveController live(
        [&built] {
            ++built;
            return std::make_unique<GstMediaPlayer>();
        },
        timing);
    QElapsedTimer clock;
    qint64 firstPictureMs = -1;
    int describesBeforeIt = -1;
    connect(&live, &LiveController::FrameReady, this, [&] {
        if (firstPictureMs >= 0)
            return;
        firstPictureMs = clock.elapsed();
        describesBeforeIt = camera.DescribeCount();
    });
    QSignalSpy frames(&live, &LiveController::FrameReady);
    clock.start();
    live.Start(&link, camera.Url(), 1);

    QVERIFY(frames.wait(CamsimProcess::scaledTimeout(product.firstPictureMs + 5000)));
    QCOMPARE(describesBeforeIt, 1);
    QCOMPARE(built, 1);
    QVERIFY2(firstPictureMs >= describeMs && firstPictureMs < product.firstPictureMs,
             qPrintable(QString::number(firstPictureMs)));
}

QTEST_GUILESS_MAIN(TestLiveSlowCamera)
#include "test_live_slow_camera.moc"
