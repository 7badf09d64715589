/*
 * Watches one media player's picture, failure and end signals, turns them or a silent watchdog
 * into a teardown request, and schedules a rebuild after a back-off. Watch arms the watchdog with
 * the first-picture limit. Each picture re-arms it with the stall limit and clears the count of
 * failures in a row. A failure unwatches the player, starts the rebuild timer and emits TearDown,
 * and the rebuild timer's timeout emits Rebuild directly. The count survives Watch, so the owner
 * passes the rebuilt player to Watch again, and the back-off keeps growing until a picture
 * arrives.
 */
#include "live/LiveStreamSupervisor.h"

#include "media/MediaPlayer.h"

Q_LOGGING_CATEGORY(lcLive, "norva.live")

LiveStreamSupervisor::LiveStreamSupervisor(const LiveStreamTiming& timing, QObject* parent)
    : QObject(parent), m_Timing(timing)
{
    // Single-shot, so each start replaces the previous deadline rather than adding one.
    m_Watchdog.setSingleShot(true);
    connect(&m_Watchdog, &QTimer::timeout, this, &LiveStreamSupervisor::OnWatchdog);
    m_RebuildTimer.setSingleShot(true);
    connect(&m_RebuildTimer, &QTimer::timeout, this, &LiveStreamSupervisor::Rebuild);
}

// With the defaults 500 and 8000: failure 1 waits 500 ms, 2 waits 1000, 3 waits 2000, 5 and later
// wait 8000. The loop stops once the cap is reached, and the final bound uses the larger of the
// two settings, so a cap below the base still gives the base.
int LiveStreamSupervisor::RebuildDelayMs(const LiveStreamTiming& timing, int failuresInARow)
{
    // A camera that is slow to start would be kept from ever starting by a
    // client that asks again every half second; one that is briefly gone
    // should be back within seconds, so the wait stops growing at the cap.
    qint64 delay = timing.rebuildDelayMs;
    for (int failure = 1; failure < failuresInARow && delay < timing.maxRebuildDelayMs; ++failure)
        delay *= 2;
    return static_cast<int>(qMin<qint64>(delay, qMax(timing.rebuildDelayMs, timing.maxRebuildDelayMs)));
}

void LiveStreamSupervisor::Watch(MediaPlayer* player)
{
    // Disconnects the previous player first, so its late signals cannot fail the new one, and
    // drops a rebuild still on its way.
    Unwatch();
    m_RebuildTimer.stop();
    m_Player = player;
    if (player == nullptr)
        return;
    connect(player, &MediaPlayer::FrameReady, this, &LiveStreamSupervisor::OnPicture);
    connect(player, &MediaPlayer::Failed, this, &LiveStreamSupervisor::OnPlayerFailed);
    connect(player, &MediaPlayer::Ended, this, &LiveStreamSupervisor::OnPlayerEnded);
    // A camera may take seconds to set up its stream; the stall watchdog
    // only makes sense once pictures flow.
    m_PictureSeen = false;
    m_Watchdog.start(m_Timing.firstPictureMs);
}

void LiveStreamSupervisor::Unwatch()
{
    m_Watchdog.stop();
    if (m_Player != nullptr)
        m_Player->disconnect(this);
    m_Player = nullptr;
}

void LiveStreamSupervisor::Stop()
{
    Unwatch();
    m_RebuildTimer.stop();
}

bool LiveStreamSupervisor::Fail(Failure why)
{
    // A second failure reported while a rebuild waits is ignored, so the count and the back-off
    // grow once per teardown.
    if (m_RebuildTimer.isActive()) {
        qCDebug(lcLive) << "RestartStream: already restarting, skip";
        return false;
    }
    if (m_Player == nullptr)
        return false;
    Unwatch();
    ++m_FailuresInARow;
    const int delayMs = RebuildDelayMs(m_Timing, m_FailuresInARow);
    qCDebug(lcLive) << "LiveWindow: failure" << m_FailuresInARow << "in a row, rebuild in" << delayMs << "ms";
    m_RebuildTimer.start(delayMs);
    Q_EMIT TearDown(why);
    // Compared with == so the signal goes out once, as the count reaches the threshold; OnPicture
    // sends the matching false.
    if (m_FailuresInARow == NotAnsweringAfter)
        Q_EMIT NotAnsweringChanged(true);
    return true;
}

void LiveStreamSupervisor::OnPicture()
{
    m_PictureSeen = true;
    m_Watchdog.start(m_Timing.stallMs);
    // Without earlier failures nothing has to be reset or signalled.
    if (m_FailuresInARow == 0)
        return;
    const bool wasNotAnswering = IsNotAnswering();
    m_FailuresInARow = 0;
    if (wasNotAnswering)
        Q_EMIT NotAnsweringChanged(false);
}

void LiveStreamSupervisor::OnPlayerFailed(const QString& reason)
{
    qCDebug(lcLive).noquote() << "LiveWindow: VLC player error detected, scheduling restart..." << reason;
    Fail(Failure::PlayerError);
}

void LiveStreamSupervisor::OnPlayerEnded()
{
    qCDebug(lcLive) << "LiveWindow: VLC stream ended, scheduling restart...";
    Fail(Failure::StreamEnded);
}

void LiveStreamSupervisor::OnWatchdog()
{
    // Whether a picture came tells which limit ran out, and so which failure to report.
    if (m_PictureSeen) {
        qCDebug(lcLive) << "LiveWindow: no picture for" << m_Timing.stallMs << "ms, scheduling restart...";
        Fail(Failure::Stalled);
    } else {
        qCDebug(lcLive) << "LiveWindow: no first picture within" << m_Timing.firstPictureMs
                        << "ms, scheduling restart...";
        Fail(Failure::NoFirstPicture);
    }
}
