#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class MediaPlayer;

Q_DECLARE_LOGGING_CATEGORY(lcLive)

// The waits of live supervision. The defaults are the product's.
struct LiveStreamTiming {
    int rebuildDelayMs = 500;     // from the teardown after a first failure to the rebuild
    int maxRebuildDelayMs = 8000; // the wait doubles with each failure in a row up to this
    int firstPictureMs = 10000;   // an opened stream without a picture this long has failed
    int stallMs = 3000;           // a stream that showed pictures and brings no new one this long has failed
};

// Decides when the live stream has failed and when to try again, for
// whoever owns the player: it watches one player at a time, asks for its
// teardown on a failure and for a new one after a back-off, and says when
// the camera has stopped answering. It owns no player and shows nothing.
class LiveStreamSupervisor : public QObject
{
    Q_OBJECT
public:
    enum class Failure { PlayerError, StreamEnded, NoFirstPicture, Stalled, Requested };
    Q_ENUM(Failure)

    // Failures in a row from which the stream counts as not answering.
    static constexpr int NotAnsweringAfter = 3;

    explicit LiveStreamSupervisor(const LiveStreamTiming& timing = LiveStreamTiming(), QObject* parent = nullptr);

    // The wait before the rebuild that follows failure number failuresInARow (from 1).
    static int RebuildDelayMs(const LiveStreamTiming& timing, int failuresInARow);

    // The player has just opened the stream: its first picture is awaited
    // from now on.
    void Watch(MediaPlayer* player);
    // A failure found outside the player (a restart asked for). False when
    // nothing is watched, or a rebuild is already on its way.
    bool Fail(Failure why);
    // Nothing more is decided or asked for; a rebuild on its way is dropped.
    void Stop();

    bool IsRebuildPending() const { return m_RebuildTimer.isActive(); }
    bool IsNotAnswering() const { return m_FailuresInARow >= NotAnsweringAfter; }
    int FailuresInARow() const { return m_FailuresInARow; }

Q_SIGNALS:
    // The watched player must go now; Rebuild follows after the back-off.
    void TearDown(LiveStreamSupervisor::Failure why);
    void Rebuild();
    void NotAnsweringChanged(bool notAnswering);

private:
    void Unwatch();
    void OnPicture();
    void OnPlayerFailed(const QString& reason);
    void OnPlayerEnded();
    void OnWatchdog();

    LiveStreamTiming m_Timing;
    QPointer<MediaPlayer> m_Player;
    // The first-picture limit until a picture came, the stall watchdog after.
    QTimer m_Watchdog;
    QTimer m_RebuildTimer;
    bool m_PictureSeen = false;
    int m_FailuresInARow = 0;
};
