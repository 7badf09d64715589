#pragma once

#include "live/CameraClock.h"
#include "live/LiveKeys.h"
#include "live/LiveStreamSupervisor.h"
#include "media/MediaPlayer.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class CameraSession;
class CommandChannel;

// The waits of the live view, those of its stream's supervision among
// them. The defaults are the product's; tests shorten them and read the
// time from a clock of their own.
struct LiveTiming : LiveStreamTiming {
    int tickMs = 1000;             // clock and GPS poll
    int snapshotTimeoutMs = 10000; // the keys come back when the photo notice does not
    // Monotonic milliseconds; empty means the system's steady clock.
    std::function<qint64()> now;
};

// What the live view does while the camera's picture is watched: it plays
// the camera's stream and builds a new player when the stream fails, polls
// the camera's clock and GPS state, sends what the keys, record and snapshot
// ask for, and says through its signals what the view should show.
class LiveController : public QObject
{
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    enum class GpsState { Unknown, On, Off };
    Q_ENUM(GpsState)
    // The camera's recording as the view shows it.
    enum class Recording { Idle, Manual, Continuous, Motion, Busy };
    Q_ENUM(Recording)
    // What the title says besides the window's name.
    enum class Title { Plain, Photo, PhotoUnconfirmed };
    Q_ENUM(Title)

    explicit LiveController(PlayerFactory makePlayer, LiveTiming timing = LiveTiming(), QObject* parent = nullptr);
    ~LiveController() override;

    // level 0 leaves the camera's controls disabled; the picture plays anyway.
    void Start(CommandChannel* link, const QString& streamUrl, int level);
    // What opening the live view asks of the camera before the window
    // comes: the Live Video button also selects the live picture, the
    // menu action only starts the stream.
    static void AskForStream(CommandChannel& link, bool selectLivePicture);
    // The view closes: the camera stops streaming, nothing is rebuilt or polled.
    void Stop();
    // Takes the camera's clock, GPS, photo and recording reports from now on.
    void Follow(const CameraSession* session);
    // What the GPS indicator showed last, in an earlier live view: a
    // blinking GPS goes on from there.
    void AssumeGpsShown(bool on) { m_GpsOn = on; }

    bool IsEnabled(LiveControl control) const;
    KeyMode Mode() const { return m_Mode; }
    const CameraClock::Face& Clock() const { return m_ClockFace; }

public Q_SLOTS:
    // The one-second beat: elapsed time, the clock carried forward, the poll.
    void Tick();
    void SetMode(KeyMode mode);
    void ClickKey(LiveControl key);
    void PressKey(LiveControl key);
    void ReleaseKey(LiveControl key);
    void ToggleRecording();
    void TakeSnapshot();
    void RestartStream();

    void OnCameraClock(int year, int month, int day, int hour, int minute, int second);
    // "ON", "OFF" or "FLASH" in any case; FLASH turns the indicator the other way.
    void OnGpsReport(const QString& value);
    void ShowGps(bool on);
    void OnPhotoNotice(const QString& notice);
    void OnRecordingStatus(bool isRecording, int recType);
    void ShowRecording(bool isRecording, int type);

Q_SIGNALS:
    void ClockChanged();
    void ElapsedChanged(const QString& text);
    void GpsChanged(LiveController::GpsState state);
    void RecordingChanged(LiveController::Recording recording);
    // Mode or enabled state of a control changed.
    void ControlsChanged();
    void TitleChanged(LiveController::Title title, const QString& photoName);
    void FrameReady(const QImage& frame);
    void StreamNotAnsweringChanged(bool notAnswering);

private:
    qint64 Now() const;
    void Send(const char* command);
    void SetSnapshotPending(bool pending);
    void ShowClock(const CameraClock::Face& face);
    void UpdateElapsed();
    void OnSnapshotTimeout();
    void SendStopPair();
    void BuildPlayer();
    void OpenStream();
    void DiscardPlayer();
    void TearDownStream();
    void RebuildStream();

    PlayerFactory m_MakePlayer;
    LiveTiming m_Timing;
    LiveStreamSupervisor m_Supervisor;
    QTimer m_TickTimer;
    QTimer m_SnapshotTimer;
    std::unique_ptr<MediaPlayer> m_Player;
    CommandChannel* m_Link = nullptr;
    QString m_StreamUrl;
    bool m_HasControl = false;
    KeyMode m_Mode = KeyMode::Menu;
    bool m_SnapshotPending = false;
    bool m_IsRecording = false;
    int m_RecordType = -1;
    bool m_GpsOn = false;
    CameraClock m_Clock;
    CameraClock::Face m_ClockFace = CameraClock::NoReading();
    qint64 m_LiveStartMs = -1; // Now() when the stream was opened; -1 before
};
