// The live stream's supervision without a window: which failures tear the
// stream down, how long the rebuild waits after failures in a row, and when
// the camera counts as not answering.

#include "live/LiveStreamSupervisor.h"
#include "tests/common/FakeMediaPlayer.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using Failure = LiveStreamSupervisor::Failure;

// Long enough never to fire during a test that does not want it to.
constexpr int Never = 3600 * 1000;
// Bound for waits that should succeed; QSignalSpy::wait and QTRY return as soon as the condition
// holds, so a large value only costs time when a test fails.
constexpr int Generous = 5000;

// Rebuilds wait 10 ms, doubling up to 40 ms, so rebuilds come quickly; both watchdogs stay at
// Never unless a test passes a limit.
LiveStreamTiming ShortTiming(int firstPictureMs = Never, int stallMs = Never)
{
    LiveStreamTiming timing;
    timing.rebuildDelayMs = 10;
    timing.maxRebuildDelayMs = 40;
    timing.firstPictureMs = firstPictureMs;
    timing.stallMs = stallMs;
    return timing;
}

// Any valid frame will do: the tests only need the fake player to deliver a picture.
QImage Picture()
{
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::green);
    return picture;
}

}  // namespace

class TestLiveStreamSupervisor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backOffSchedule_data();
    void backOffSchedule();
    void failureTearsDownAndRebuilds_data();
    void failureTearsDownAndRebuilds();
    void slowFirstPictureIsNoStall();
    void oneRebuildForFailuresTogether();
    void notAnsweringFromTheThirdFailureUntilAPicture();
    void stopDropsThePendingRebuild();

private:
    // Watches a fresh player at every rebuild, as the window does.
    void Supervise(LiveStreamSupervisor& supervisor);

    // Owns the player being watched; each rebuild replaces it, destroying the previous player, so
    // raw pointers taken from it hold only until the next Rebuild.
    std::unique_ptr<FakeMediaPlayer> m_Player;
};

void TestLiveStreamSupervisor::Supervise(LiveStreamSupervisor& supervisor)
{
    m_Player = std::make_unique<FakeMediaPlayer>();
    supervisor.Watch(m_Player.get());
    // The lambda captures the local supervisor by reference; the connection ends when that
    // supervisor is destroyed at the end of each test.
    connect(&supervisor, &LiveStreamSupervisor::Rebuild, this, [this, &supervisor] {
        m_Player = std::make_unique<FakeMediaPlayer>();
        supervisor.Watch(m_Player.get());
    });
}

void TestLiveStreamSupervisor::backOffSchedule_data()
{
    QTest::addColumn<int>("baseMs");
    QTest::addColumn<int>("capMs");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("delayMs");
    // The rows follow delay = base × 2^(failures − 1), capped: the third failure gives 500 × 4 =
    // 2000 ms.
    QTest::newRow("first failure") << 500 << 8000 << 1 << 500;
    QTest::newRow("second") << 500 << 8000 << 2 << 1000;
    QTest::newRow("third") << 500 << 8000 << 3 << 2000;
    QTest::newRow("fourth") << 500 << 8000 << 4 << 4000;
    QTest::newRow("fifth reaches the cap") << 500 << 8000 << 5 << 8000;
    QTest::newRow("sixth stays at the cap") << 500 << 8000 << 6 << 8000;
    QTest::newRow("a long outage stays at the cap") << 500 << 8000 << 1000 << 8000;
    // A fourth failure would give 4000 ms, so the 3000 ms cap applies.
    QTest::newRow("cap between two steps") << 500 << 3000 << 4 << 3000;
    // The cap never cuts the wait below the base: 500 × 4 = 2000 is capped at 100, yet 500 is
    // expected.
    QTest::newRow("cap below the first wait") << 500 << 100 << 3 << 500;
    // With zero failures the delay is still the base.
    QTest::newRow("none yet") << 500 << 8000 << 0 << 500;
}

void TestLiveStreamSupervisor::backOffSchedule()
{
    QFETCH(int, baseMs);
    QFETCH(int, capMs);
    QFETCH(int, failures);
    QFETCH(int, delayMs);
    LiveStreamTiming timing;
    timing.rebuildDelayMs = baseMs;
    timing.maxRebuildDelayMs = capMs;
    QCOMPARE(LiveStreamSupervisor::RebuildDelayMs(timing, failures), delayMs);
}

void TestLiveStreamSupervisor::failureTearsDownAndRebuilds_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("player error") << Failure::PlayerError;
    QTest::newRow("end of stream") << Failure::StreamEnded;
    QTest::newRow("no first picture") << Failure::NoFirstPicture;
    QTest::newRow("stall") << Failure::Stalled;
    QTest::newRow("restart asked for") << Failure::Requested;
}

void TestLiveStreamSupervisor::failureTearsDownAndRebuilds()
{
    QFETCH(Failure, failure);
    // Both watchdogs at 50 ms, so the no-first-picture and stall cases fail on their own within
    // the test.
    LiveStreamSupervisor supervisor(ShortTiming(50, 50));
    QSignalSpy tearDowns(&supervisor, &LiveStreamSupervisor::TearDown);
    QSignalSpy rebuilds(&supervisor, &LiveStreamSupervisor::Rebuild);
    QStringList events;
    // Records state at the moment TearDown is emitted: the failure is already counted and the
    // rebuild already scheduled.
    connect(&supervisor, &LiveStreamSupervisor::TearDown, this, [&] {
        events << QStringLiteral("teardown, %1 failure, rebuild %2")
                      .arg(supervisor.FailuresInARow())
                      .arg(supervisor.IsRebuildPending() ? "pending" : "not pending");
    });
    connect(&supervisor, &LiveStreamSupervisor::Rebuild, this, [&] { events << QStringLiteral("rebuild"); });
    Supervise(supervisor);

    switch (failure) {
    case Failure::PlayerError:
        m_Player->Fail(QStringLiteral("broken"));
        break;
    case Failure::StreamEnded:
        m_Player->Finish();
        break;
    case Failure::NoFirstPicture:
        break; // the first-picture limit runs out
    case Failure::Stalled:
        // One picture meets the first-picture limit; with no further pictures the 50 ms stall
        // watchdog fires.
        m_Player->ShowPicture(Picture());
        break;
    case Failure::Requested:
        QVERIFY(supervisor.Fail(Failure::Requested));
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rebuilds.count(), 1, Generous);
    QCOMPARE(tearDowns.count(), 1);
    QCOMPARE(tearDowns.at(0).at(0).value<Failure>(), failure);
    // Exactly one teardown, then exactly one rebuild, in that order.
    QCOMPARE(events, (QStringList{QStringLiteral("teardown, 1 failure, rebuild pending"), QStringLiteral("rebuild")}));
    QVERIFY(!supervisor.IsRebuildPending());
}

void TestLiveStreamSupervisor::slowFirstPictureIsNoStall()
{
    // The first picture comes after several stall periods but within its
    // own limit: no failure, and the stall watchdog runs from then on.
    const int stallMs = 50;
    // The first-picture limit never runs out; the picture arrives after 4 × 50 = 200 ms, which
    // must not count as a stall because the stall watchdog only starts at the first picture.
    LiveStreamSupervisor supervisor(ShortTiming(Never, stallMs));
    QSignalSpy tearDowns(&supervisor, &LiveStreamSupervisor::TearDown);
    Supervise(supervisor);
    FakeMediaPlayer* player = m_Player.get();
    // Using the player as the timer's context drops the call if that player is destroyed first.
    QTimer::singleShot(4 * stallMs, player, [player] { player->ShowPicture(Picture()); });

    QSignalSpy pictures(player, &MediaPlayer::FrameReady);
    QVERIFY(pictures.wait(Generous));
    QCOMPARE(tearDowns.count(), 0);
    // No more pictures follow, so the stall watchdog fires about 50 ms after the first one.
    QVERIFY(tearDowns.wait(Generous));
    QCOMPARE(tearDowns.at(0).at(0).value<Failure>(), Failure::Stalled);
}

void TestLiveStreamSupervisor::oneRebuildForFailuresTogether()
{
    LiveStreamSupervisor supervisor(ShortTiming());
    QSignalSpy tearDowns(&supervisor, &LiveStreamSupervisor::TearDown);
    QSignalSpy rebuilds(&supervisor, &LiveStreamSupervisor::Rebuild);
    Supervise(supervisor);

    FakeMediaPlayer* failing = m_Player.get();
    // Three failures from the same player before its rebuild: only the first tears down and
    // counts; Fail returns false while a teardown is already under way.
    failing->Fail(QStringLiteral("broken"));
    failing->Finish();
    QVERIFY(!supervisor.Fail(Failure::Requested));
    QCOMPARE(tearDowns.count(), 1);
    QCOMPARE(supervisor.FailuresInARow(), 1);
    QVERIFY(rebuilds.wait(Generous));
    // Waiting ten times the largest delay shows that no second rebuild follows.
    QVERIFY(!rebuilds.wait(10 * ShortTiming().maxRebuildDelayMs));
    QCOMPARE(rebuilds.count(), 1);
}

void TestLiveStreamSupervisor::notAnsweringFromTheThirdFailureUntilAPicture()
{
    LiveStreamSupervisor supervisor(ShortTiming());
    QSignalSpy tearDowns(&supervisor, &LiveStreamSupervisor::TearDown);
    QSignalSpy rebuilds(&supervisor, &LiveStreamSupervisor::Rebuild);
    QSignalSpy notAnswering(&supervisor, &LiveStreamSupervisor::NotAnsweringChanged);
    Supervise(supervisor);

    // Each pass fails the newest player, since the previous rebuild replaced m_Player;
    // NotAnsweringChanged fires once when the count reaches NotAnsweringAfter and not again on
    // later failures.
    for (int failure = 1; failure <= 4; ++failure) {
        m_Player->Fail(QStringLiteral("refused"));
        QCOMPARE(supervisor.FailuresInARow(), failure);
        QCOMPARE(supervisor.IsNotAnswering(), failure >= LiveStreamSupervisor::NotAnsweringAfter);
        QCOMPARE(notAnswering.count(), failure >= LiveStreamSupervisor::NotAnsweringAfter ? 1 : 0);
        QVERIFY(rebuilds.wait(Generous));
    }
    QCOMPARE(notAnswering.at(0).at(0).toBool(), true);

    // A picture from the rebuilt player clears the count and emits NotAnsweringChanged(false).
    m_Player->ShowPicture(Picture());
    QCOMPARE(notAnswering.count(), 2);
    QCOMPARE(notAnswering.at(1).at(0).toBool(), false);
    QCOMPARE(supervisor.FailuresInARow(), 0);
    // The back-off starts again from its first wait.
    m_Player->Fail(QStringLiteral("refused"));
    // The count restarts at 1, below the threshold, so no signal is emitted.
    QCOMPARE(supervisor.FailuresInARow(), 1);
    QVERIFY(!supervisor.IsNotAnswering());
    QCOMPARE(notAnswering.count(), 2);
}

void TestLiveStreamSupervisor::stopDropsThePendingRebuild()
{
    LiveStreamSupervisor supervisor(ShortTiming(50, 50));
    QSignalSpy tearDowns(&supervisor, &LiveStreamSupervisor::TearDown);
    QSignalSpy rebuilds(&supervisor, &LiveStreamSupervisor::Rebuild);
    Supervise(supervisor);
    m_Player->Fail(QStringLiteral("broken"));
    // Stopping right after the failure cancels the rebuild it scheduled.
    supervisor.Stop();

    QVERIFY(!rebuilds.wait(10 * ShortTiming().maxRebuildDelayMs));
    // After Stop, neither the old player's end of stream nor a requested restart tears down again.
    m_Player->Finish();
    QVERIFY(!supervisor.Fail(Failure::Requested));
    QCOMPARE(tearDowns.count(), 1);
}

// Runs under QCoreApplication, since no window is needed.
QTEST_GUILESS_MAIN(TestLiveStreamSupervisor)
#include "test_live_stream_supervisor.moc"
