/*
 * Plays the camera's stream, polls the camera, and turns its reports into signals for the view.
 * The constructor wires the tick and snapshot timers and the supervisor's TearDown and Rebuild
 * signals, and builds a player; Start then supplies the link and URL, opens the stream and starts
 * the tick. Each tick emits the elapsed time and the carried-forward clock face, and asks the
 * camera for its date and GPS state. The camera's answers arrive through the connections Follow
 * makes. Every outgoing command passes through Send, which drops it while there is no connected
 * link.
 */
#include "live/LiveController.h"

#include "link/CameraSession.h"
#include "link/CommandChannel.h"
#include "protocol/Protocol.h"

#include <QTime>

#include <chrono>
#include <iterator>

namespace {

// Elapsed time wraps at a day, because QTime covers only one day: 25 hours shows as 01:00:00.
constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
// The photo notice: its prefix, and the key that ends the file name.
constexpr int NoticePrefixLength = sizeof(Protocol::NoticeCamFileName) - 1;
const QString NoticeTypeKey = QStringLiteral("TYPE:");
// A file name longer than this comes from a confused camera; the title
// shows only its start.
constexpr int MaxShownNameLength = 128;

// Monotonic, so changing the wall clock disturbs neither the elapsed time nor a reading's age.
qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

}  // namespace

// m_Timing is declared before m_Supervisor, so the supervisor is built from the timing that has
// already been moved in.
LiveController::LiveController(PlayerFactory makePlayer, LiveTiming timing, QObject* parent)
    : QObject(parent), m_MakePlayer(std::move(makePlayer)), m_Timing(std::move(timing)), m_Supervisor(m_Timing)
{
    // The reports may cross threads or be queued by a listener.
    qRegisterMetaType<GpsState>();
    qRegisterMetaType<Recording>();
    qRegisterMetaType<Title>();
    connect(&m_TickTimer, &QTimer::timeout, this, &LiveController::Tick);
    connect(&m_Supervisor, &LiveStreamSupervisor::TearDown, this, &LiveController::TearDownStream);
    connect(&m_Supervisor, &LiveStreamSupervisor::Rebuild, this, &LiveController::RebuildStream);
    connect(&m_Supervisor, &LiveStreamSupervisor::NotAnsweringChanged, this,
            &LiveController::StreamNotAnsweringChanged);
    // A photo notice that never comes must not leave the keys dead.
    m_SnapshotTimer.setSingleShot(true);
    m_SnapshotTimer.setInterval(m_Timing.snapshotTimeoutMs);
    connect(&m_SnapshotTimer, &QTimer::timeout, this, &LiveController::OnSnapshotTimeout);
    // The player exists from here on, but nothing is opened until Start gives it a URL.
    BuildPlayer();
}

LiveController::~LiveController()
{
    // Supervision stops before the player goes, and the player is disconnected so nothing it emits
    // while being destroyed reaches this object.
    SendStopPair();
    m_Supervisor.Stop();
    if (m_Player != nullptr) {
        m_Player->disconnect(this);
        m_Player.reset();
    }
}

qint64 LiveController::Now() const
{
    return m_Timing.now ? m_Timing.now() : SteadyMs();
}

void LiveController::Start(CommandChannel* link, const QString& streamUrl, int level)
{
    m_Link = link;
    m_StreamUrl = streamUrl;
    // Any nonzero level grants control; ControlsChanged lets the view re-read IsEnabled.
    m_HasControl = level != 0;
    Q_EMIT ControlsChanged();
    OpenStream();
    m_LiveStartMs = Now();
    // Emits "00:00" at once instead of after the first tick.
    UpdateElapsed();
    m_TickTimer.start(m_Timing.tickMs);
    // The GPS state is asked for at once; the first tick only asks again.
    Send(Protocol::GetGpsStatus);
}

void LiveController::Stop()
{
    SendStopPair();
    m_Supervisor.Stop();
    m_SnapshotTimer.stop();
    m_TickTimer.stop();
}

void LiveController::Follow(const CameraSession* session)
{
    connect(session, &CameraSession::CameraClockReported, this, &LiveController::OnCameraClock);
    connect(session, &CameraSession::GpsStatusReported, this, &LiveController::OnGpsReport);
    connect(session, &CameraSession::PhotoTaken, this, &LiveController::OnPhotoNotice);
    connect(session, &CameraSession::RecordingStatusChanged, this, &LiveController::OnRecordingStatus);
}

void LiveController::Tick()
{
    UpdateElapsed();
    // ShowClock emits only when the face differs, so a tick that changes nothing is silent.
    ShowClock(m_Clock.FaceAt(Now()));
    Send(Protocol::GetCurrentDateTime);
    Send(Protocol::GetGpsStatus);
}

void LiveController::UpdateElapsed()
{
    if (m_LiveStartMs < 0)
        return;
    // 3,725,000 ms gives 01:02:05 in hh:mm:ss; 65,000 ms gives 01:05 in mm:ss. After the modulo
    // the value is below a day, so it fits in int.
    const QTime elapsed = QTime::fromMSecsSinceStartOfDay(static_cast<int>((Now() - m_LiveStartMs) % DayMs));
    Q_EMIT ElapsedChanged(
        elapsed.toString(elapsed.hour() > 0 ? QStringLiteral("hh:mm:ss") : QStringLiteral("mm:ss")));
}

void LiveController::OnCameraClock(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 now = Now();
    // Fields that form no valid date leave the clock and the shown face unchanged.
    if (m_Clock.Read(year, month, day, hour, minute, second, now))
        ShowClock(m_Clock.FaceAt(now));
}

void LiveController::ShowClock(const CameraClock::Face& face)
{
    if (face == m_ClockFace)
        return;
    m_ClockFace = face;
    Q_EMIT ClockChanged();
}

void LiveController::OnGpsReport(const QString& value)
{
    // Any other value is ignored; FLASH flips m_GpsOn, which AssumeGpsShown may have seeded.
    if (value.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
        ShowGps(false);
    else if (value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
        ShowGps(true);
    else if (value.compare(QLatin1String("FLASH"), Qt::CaseInsensitive) == 0)
        ShowGps(!m_GpsOn);
}

void LiveController::ShowGps(bool on)
{
    m_GpsOn = on;
    Q_EMIT GpsChanged(on ? GpsState::On : GpsState::Off);
}

void LiveController::OnRecordingStatus(bool isRecording, int recType)
{
    qCDebug(lcLive).noquote().nospace() << "LiveWindow received recording update: isRecording="
                                        << TrueFalse(isRecording) << ", recType=" << recType;
    ShowRecording(isRecording, recType);
}

void LiveController::ShowRecording(bool isRecording, int type)
{
    // The camera's type is the index: 0 Manual, 1 Continuous, 2 Motion, 3 Busy.
    static const Recording Looks[] = {Recording::Manual, Recording::Continuous, Recording::Motion, Recording::Busy};
    m_IsRecording = isRecording;
    // -1 marks "not recording"; ToggleRecording reads this pair. An out-of-range type is still
    // stored here.
    m_RecordType = isRecording ? type : -1;
    qCDebug(lcLive).noquote().nospace() << "SetCameraRecordingIcon m_IsRecording = " << TrueFalse(m_IsRecording)
                                        << ", m_record_type = " << m_RecordType;
    // A recording of a type the camera never reported before changes nothing shown.
    if (!isRecording)
        Q_EMIT RecordingChanged(Recording::Idle);
    else if (type >= 0 && type < static_cast<int>(std::size(Looks)))
        Q_EMIT RecordingChanged(Looks[type]);
}

void LiveController::ToggleRecording()
{
    // Only a manual recording (type 0) is turned off; for example, while type 2 (motion) runs, a
    // click sends ControlRecordingOn and sets type 0.
    if (!m_IsRecording || m_RecordType != 0) {
        // Not recording, or the camera records on its own (continuously or
        // on motion): either way the user asks for a manual recording.
        Send(Protocol::ControlRecordingOn);
        // Local state changes at once, so a second click before the answer sends the opposite
        // command.
        m_IsRecording = true;
        m_RecordType = 0;
    } else {
        Send(Protocol::ControlRecordingOff);
        m_IsRecording = false;
        m_RecordType = -1;
    }
    qCDebug(lcLive).noquote().nospace() << "on_toolButton_Record_clicked m_IsRecording = " << TrueFalse(m_IsRecording)
                                        << ", m_record_type = " << m_RecordType;
    // What is shown follows the camera's answer, not the click.
    Send(Protocol::GetControlRecording);
}

void LiveController::TakeSnapshot()
{
    Send(Protocol::ControlPhotograph);
    // The pending flag disables keys through IsEnabled until the notice or the timeout clears it.
    SetSnapshotPending(true);
    m_SnapshotTimer.start();
}

void LiveController::OnPhotoNotice(const QString& notice)
{
    // Stopped first so the timeout cannot override a confirmation. A notice that arrives without a
    // snapshot still sets the title.
    m_SnapshotTimer.stop();
    // The name runs from after the prefix up to "TYPE:" when present. "IMG001.JPGTYPE:..." after
    // the prefix gives "IMG001.JPG".
    const QString rest = notice.mid(NoticePrefixLength);
    const int typeAt = rest.indexOf(NoticeTypeKey);
    Q_EMIT TitleChanged(Title::Photo, (typeAt < 0 ? rest : rest.left(typeAt)).left(MaxShownNameLength));
    SetSnapshotPending(false);
}

void LiveController::OnSnapshotTimeout()
{
    qCDebug(lcLive) << "LiveWindow: no photo notice within" << m_Timing.snapshotTimeoutMs << "ms";
    // Empty name: the view says the photo went unconfirmed.
    Q_EMIT TitleChanged(Title::PhotoUnconfirmed, QString());
    SetSnapshotPending(false);
}

void LiveController::SetSnapshotPending(bool pending)
{
    m_SnapshotPending = pending;
    Q_EMIT ControlsChanged();
}

bool LiveController::IsEnabled(LiveControl control) const
{
    return IsControlEnabled(control, m_Mode, m_HasControl, m_SnapshotPending);
}

void LiveController::SetMode(KeyMode mode)
{
    // Re-selecting the current mode emits nothing.
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    Q_EMIT ControlsChanged();
}

void LiveController::ClickKey(LiveControl key)
{
    // Clicks act only in Menu mode, and presses and releases only in Ptz mode. A null command from
    // the lookup is dropped by Send.
    if (m_Mode == KeyMode::Menu)
        Send(MenuCommand(key));
}

void LiveController::PressKey(LiveControl key)
{
    if (m_Mode == KeyMode::Ptz)
        Send(PtzCommand(key));
}

// PtzReset goes out only for keys that have a PTZ command.
void LiveController::ReleaseKey(LiveControl key)
{
    // Enter never started a movement, so it has none to end.
    if (m_Mode == KeyMode::Ptz && PtzCommand(key) != nullptr)
        Send(Protocol::PtzReset);
}

// A null command is dropped silently, as is any command sent before Start.
void LiveController::Send(const char* command)
{
    // A command sent over a link that is down would be lost anyway.
    if (command != nullptr && m_Link != nullptr && m_Link->IsLinkConnected())
        m_Link->SendCommand(QLatin1String(command));
}

void LiveController::SendStopPair()
{
    // The RTSP transfer is stopped before live streaming.
    Send(Protocol::RtspTransStop);
    Send(Protocol::LiveStop);
}

void LiveController::BuildPlayer()
{
    // An empty factory, or one returning null, leaves no player; every stream step then skips on
    // its null checks.
    m_Player = m_MakePlayer ? m_MakePlayer() : nullptr;
    if (m_Player != nullptr)
        connect(m_Player.get(), &MediaPlayer::FrameReady, this, &LiveController::FrameReady);
}

void LiveController::OpenStream()
{
    // Before Start there is no URL, so a rebuild at that point opens nothing.
    if (m_Player == nullptr || m_StreamUrl.isEmpty())
        return;
    m_Player->Open(m_StreamUrl, MediaPlayer::Source::Rtsp);
    // The supervisor is pointed at each new player.
    m_Supervisor.Watch(m_Player.get());
}

void LiveController::DiscardPlayer()
{
    if (m_Player == nullptr)
        return;
    // The player may be the sender of the signal that brought us here; it
    // goes once that signal has returned, and tells us nothing more.
    m_Player->disconnect(this);
    // Released from the unique_ptr so the player is not deleted at once.
    m_Player.release()->deleteLater();
}

void LiveController::RestartStream()
{
    // A requested restart goes through the supervisor like a failure, so the supervisor decides
    // when teardown and rebuild happen.
    m_Supervisor.Fail(LiveStreamSupervisor::Failure::Requested);
}

void LiveController::TearDownStream()
{
    qCDebug(lcLive) << "RestartStream: full teardown of VLC stack...";
    // The player stops before it is discarded.
    if (m_Player != nullptr)
        m_Player->Stop();
    SendStopPair();
    DiscardPlayer();
}

void LiveController::RebuildStream()
{
    qCDebug(lcLive) << "OnRestartTimeout: rebuilding entire VLC stack...";
    // The camera is asked to resume its RTSP transfer before the new player opens the URL.
    Send(Protocol::RtspTransStart);
    BuildPlayer();
    OpenStream();
    qCDebug(lcLive) << "OnRestartTimeout: full VLC stack rebuilt and stream opened";
}

void LiveController::AskForStream(CommandChannel& link, bool selectLivePicture)
{
    // Unlike Send, this uses the given link directly, without checking whether it is connected.
    if (selectLivePicture)
        link.SendCommand(QLatin1String(Protocol::SetLiveVideo));
    link.SendCommand(QLatin1String(Protocol::RtspTransStart));
}
