/*
 * Drives one MediaPlayer through a drive's recordings and turns its reports into the window's
 * states, failures and refusals. Play builds the DrivePlaylist, and OpenCurrent opens its current
 * recording and offers the next one so the player can run on without a gap. FollowSource moves the
 * playlist along when the player reports that take-over. Frames arriving through KeepPicture
 * supply the only time that snapshots and clip marks use. End and failure reports pass through
 * OnEnded and OnFailed, which judge online sources by how far short of their length they stopped,
 * and ReportFailure lets one failure through per opening.
 */
#include "media/PlaybackController.h"

#include "media/CaptureNames.h"
#include "media/ClipExporter.h"
#include "media/GstMediaPlayer.h"
#include "media/MediaLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A recording from the camera that stops this far before its known length
// was cut off (the camera went away or out of reach); a little short of the
// end is only the last frame's duration or a rounding of the length.
constexpr qint64 LostShortfallMs = 2000;
constexpr qint64 LostShortfallPercent = 10;

}  // namespace

PlaybackController::PlaybackController(MediaPlayer* player, QObject* parent)
    : QObject(parent),
      m_Player(player ? player : new GstMediaPlayer),
      m_Exporter(new ClipExporter(this)),
      m_Snapshots(new SnapshotWriter(this))
{
    // The reports may be queued by a listener.
    qRegisterMetaType<State>();
    qRegisterMetaType<Failure>();
    qRegisterMetaType<Refusal>();
    qRegisterMetaType<SnapshotWriter::Outcome>();
    // Parenting makes the controller own a player handed in as well as one it made.
    m_Player->setParent(this);
    connect(m_Player, &MediaPlayer::Ended, this, &PlaybackController::OnEnded);
    connect(m_Player, &MediaPlayer::Failed, this, &PlaybackController::OnFailed);
    // Reset by OpenCurrent and by a restart in StopOrPlay; OnEnded and OnFailed use it to tell a
    // lost camera from a source that never showed a picture.
    connect(m_Player, &MediaPlayer::FirstFrame, this, [this] { m_PictureSeen = true; });
    // Every frame, not only the first, replaces the picture and time kept for snapshots and marks.
    connect(m_Player, &MediaPlayer::FrameReady, this, &PlaybackController::KeepPicture);
    connect(m_Player, &MediaPlayer::SourceChanged, this, &PlaybackController::FollowSource);
    connect(m_Exporter, &ClipExporter::StartFound, this, [this](qint64 startMs) {
        // Only a start earlier than the mark is kept; otherwise ExportStartBeforeMark stays at the
        // -1 set by ExportClip.
        if (startMs < m_ExportMarkMs)
            m_ExportStartBeforeMarkMs = startMs;
    });
    connect(m_Exporter, &ClipExporter::Progress, this, &PlaybackController::ExportProgress);
    connect(m_Exporter, &ClipExporter::Finished, this, &PlaybackController::ExportSaved);
    connect(m_Exporter, &ClipExporter::Failed, this, &PlaybackController::ExportFailed);
    connect(m_Exporter, &ClipExporter::Cancelled, this, &PlaybackController::ExportCancelled);
    connect(m_Snapshots, &SnapshotWriter::Finished, this, &PlaybackController::SnapshotSaved);
}

const QVector<double>& PlaybackController::Speeds()
{
    // Slowest first; ChangeSpeed depends on this order to find the current step.
    static const QVector<double> speeds{0.25, 0.5, 1.0, 2.0, 4.0};
    return speeds;
}

void PlaybackController::Play(const QString& location, Origin origin)
{
    m_Origin = origin;
    // Marks never carry over from one Play to the next.
    m_Clip.Clear();
    if (IsOnline()) {
        // The candidates are those set last by SetDriveCandidates, empty if none was set.
        m_Drive.Build(m_Candidates, location);
    } else {
        const QFileInfo file(location);
        // Locally the drive is formed from the recordings of the file's folder, with the file
        // given by its absolute path.
        m_Drive.Build(DrivePlaylist::FolderRecordings(file.absolutePath()), file.absoluteFilePath());
    }
    OpenCurrent();
}

void PlaybackController::OpenCurrent()
{
    const QString& location = m_Drive.Current().location;
    MediaPlayer::Source source = MediaPlayer::Source::LocalFile;
    if (IsOnline())
        source = location.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) ? MediaPlayer::Source::Rtsp
                                                                                      : MediaPlayer::Source::Http;
    // Reset before Open so nothing judged about the previous source carries into the new one.
    m_FailureReported = false;
    m_PictureSeen = false;
    m_SourceLost = false;
    m_Player->Open(location, source);
    OfferNext();
    // Playing at once, before any picture has arrived.
    SetState(State::Playing);
    Q_EMIT RecordingChanged();
    // The marks are emitted again for the new recording, so the bar shows only its stretch.
    ShowMarks();
}

void PlaybackController::OfferNext()
{
    const DriveRecording* next = m_Drive.Neighbour(1);
    // On the drive's last recording the empty location tells the player there is no next source.
    m_Player->SetNext(next ? next->location : QString());
}

void PlaybackController::SetState(State state)
{
    if (state == m_State)
        return;
    m_State = state;
    Q_EMIT StateChanged(state);
}

void PlaybackController::GoToFile(int steps)
{
    // When Neighbour finds no recording that many steps away, nothing changes and playback goes
    // on.
    if (const DriveRecording* recording = m_Drive.Neighbour(steps)) {
        m_Drive.MoveTo(recording->location);
        OpenCurrent();
    }
}

// The player has already moved on by itself, so the playlist only catches up and offers the one
// after; nothing is reopened and the failure flags are not reset.
void PlaybackController::FollowSource(const QString& location)
{
    m_Drive.MoveTo(location);
    OfferNext();
    Q_EMIT RecordingChanged();
    ShowMarks();
}

void PlaybackController::TogglePause()
{
    // PauseOrContinue ignores Stopped, so Space from Stopped goes to StopOrPlay instead.
    if (m_State == State::Stopped)
        StopOrPlay();
    else
        PauseOrContinue();
}

void PlaybackController::PauseOrContinue()
{
    if (m_State == State::Stopped)
        return;
    if (m_State == State::Paused) {
        m_Player->Resume();
        SetState(State::Playing);
    } else {
        m_Player->Pause();
        SetState(State::Paused);
    }
}

void PlaybackController::StopOrPlay()
{
    if (m_State != State::Stopped) {
        // The picture of the start waits for Play, as the bar shows.
        m_Player->Pause();
        // A seek while paused shows the picture at the new place without playing.
        m_Player->Seek(0);
        SetState(State::Stopped);
        return;
    }
    // Coming from Stopped, the player's own state decides how to play again.
    const MediaPlayer::State state = m_Player->CurrentState();
    if (state == MediaPlayer::State::Failed || state == MediaPlayer::State::Idle) {
        // Only a new pipeline brings a failed source back; it is judged anew.
        const qint64 from = qMax<qint64>(0, m_Player->Position());
        m_FailureReported = false;
        m_PictureSeen = false;
        m_SourceLost = false;
        m_Player->Restart();
        // The next recording is offered again for the restarted source.
        OfferNext();
        if (from > 0)
            m_Player->Seek(from);
    } else {
        // After the end the bar stands at the end: play from the start.
        if (state == MediaPlayer::State::Ended)
            m_Player->Seek(0);
        m_Player->Resume();
    }
    SetState(State::Playing);
}

void PlaybackController::SeekBy(qint64 deltaMs)
{
    const qint64 position = qMax<qint64>(0, m_Player->Position());
    // Position -1 counts as 0. At 5000 with delta -10000 the target is 0; with length 60000 at
    // 58000 and delta +10000 it is held at 59999, so a jump never ends the recording. An unknown
    // length sets no upper limit.
    qint64 target = qMax<qint64>(0, position + deltaMs);
    if (m_Player->Length() > 0)
        target = qMin(target, m_Player->Length() - 1);
    m_Player->Seek(target);
}

void PlaybackController::SeekToStart()
{
    m_Player->Seek(0);
}

void PlaybackController::SeekToLastPicture()
{
    // With an unknown length of -1 the target would be -2, so it is held at 0.
    m_Player->Seek(qMax<qint64>(0, m_Player->Length() - 1));
}

void PlaybackController::StepFrame(bool forward)
{
    // The player's own state is asked, so a step happens only when the player reports Paused.
    if (m_Player->CurrentState() == MediaPlayer::State::Paused)
        m_Player->StepFrame(forward);
}

void PlaybackController::ChangeSpeed(int steps)
{
    const QVector<double>& speeds = Speeds();
    int index = 0;
    // Finds the first speed not below the current rate, else the last. At rate 1 with steps +1:
    // index 2, then 3, so 2.0. At 0.75, index 2 (1.0) is found first. At 4.0 with +1 the bound
    // keeps index 4.
    while (index + 1 < speeds.size() && speeds[index] < m_Player->Rate())
        ++index;
    index = qBound(0, index + steps, speeds.size() - 1);
    m_Player->SetRate(speeds[index]);
    // Emits the rate read back from the player, not the one requested.
    Q_EMIT RateChanged(m_Player->Rate());
}

void PlaybackController::KeepPicture(const QImage& frame, qint64 frameMs)
{
    // Shares the player's pixels with the view that shows them.
    m_ShownPicture = frame;
    // May be -1 when the buffer had no time stamp; SetMark refuses such a picture.
    m_ShownMs = frameMs;
}

void PlaybackController::SaveSnapshot()
{
    // Refused only while no frame has arrived at all.
    if (m_ShownPicture.isNull()) {
        Q_EMIT Refused(Refusal::NoPictureToSave);
        return;
    }
    const QString path =
        QDir(CaptureFolder(m_SaveFolder)).absoluteFilePath(SnapshotFileName(m_Drive.Current().name, m_ShownMs));
    // The outcome comes back through SnapshotSaved, relayed from the writer's Finished.
    m_Snapshots->Save(m_ShownPicture, path);
}

void PlaybackController::MarkClipStart()
{
    SetMark(true);
}

void PlaybackController::MarkClipEnd()
{
    SetMark(false);
}

void PlaybackController::SetMark(bool start)
{
    // Clips are copied from local files only.
    if (IsOnline())
        return;
    // A mark needs both a picture and its time; -1 means the frame had none.
    if (m_ShownPicture.isNull() || m_ShownMs < 0) {
        Q_EMIT Refused(Refusal::NoPictureToMark);
        return;
    }
    // Each mark keeps its recording's location, so start and end can lie in different recordings
    // of the drive.
    const QString& location = m_Drive.Current().location;
    if (start)
        m_Clip.SetIn(location, m_ShownMs);
    else
        m_Clip.SetOut(location, m_ShownMs);
    ShowMarks();
}

void PlaybackController::ShowMarks()
{
    const QPair<qint64, qint64> stretch = MarksShown();
    Q_EMIT MarksChanged(stretch.first, stretch.second);
}

bool PlaybackController::Exporting() const
{
    return m_Exporter->Running();
}

void PlaybackController::ExportClip()
{
    // Online recordings and a second export while one runs are ignored without a Refusal.
    if (IsOnline() || m_Exporter->Running())
        return;
    const QVector<ClipPiece> pieces = m_Clip.Pieces(m_Drive);
    if (pieces.isEmpty()) {
        // No pieces means a missing mark or an end before the start; BothSet tells the two apart.
        Q_EMIT Refused(m_Clip.BothSet() ? Refusal::ClipEndBeforeStart : Refusal::NoClipMarks);
        return;
    }
    // Named once the copy has found its first picture.
    const QString& name = m_Drive.At(m_Drive.IndexOf(m_Clip.InLocation())).name;
    const QString folder = QDir(CaptureFolder(m_SaveFolder)).absolutePath();
    // Remembered so StartFound can tell whether the copy began before it; -1 clears the previous
    // export's report.
    m_ExportMarkMs = m_Clip.InMs();
    m_ExportStartBeforeMarkMs = -1;
    m_Exporter->Start(pieces, folder, name);
    Q_EMIT ExportStarted(folder);
}

void PlaybackController::CancelExport()
{
    m_Exporter->Cancel();
}

void PlaybackController::Close()
{
    m_Player->Stop();
    m_Exporter->Cancel();
}

void PlaybackController::OnEnded()
{
    // Online, an end after a picture was seen but short of the known length is a lost source,
    // reported as a failure instead of Finished.
    if (IsOnline() && m_PictureSeen && m_Player->Length() > 0 && StoppedBeforeEnd()) {
        m_SourceLost = true;
        ReportFailure(QStringLiteral("source lost at %1 of %2 ms").arg(m_Player->Position()).arg(m_Player->Length()));
        return;
    }
    // Any other end is Finished if a picture was seen and a failure otherwise.
    if (m_PictureSeen) {
        SetState(State::Stopped);
        Q_EMIT Finished();
    } else {
        ReportFailure(QStringLiteral("ended without any video output"));
    }
}

void PlaybackController::OnFailed(const QString& reason)
{
    qCDebug(lcPlayer).noquote() << "[FilePlayer] player error:" << reason;
    // A source that broke or stalled is a lost camera however far it got:
    // the HTTP source resumes a broken body a few times before it gives up,
    // so it can fail close to the recording's end.
    if (IsOnline() && m_PictureSeen && (m_Player->SourceBroke() || StoppedBeforeEnd()))
        m_SourceLost = true;
    // The player's reason reaches only the trace above; the failure passed on carries a fixed
    // reason.
    ReportFailure(QStringLiteral("VLC error()"));
}

bool PlaybackController::StoppedBeforeEnd() const
{
    const qint64 length = m_Player->Length();
    const qint64 position = m_Player->Position();
    // An unknown length or position counts as stopped before the end.
    if (length <= 0 || position < 0)
        return true;
    const qint64 shortfall = length - position;
    // Length 60000 at 57500: shortfall 2500 passes 2000. Length 10000 at 8500: 1500 is 15 percent,
    // above 10. At 9500 neither limit is passed.
    return shortfall > LostShortfallMs || shortfall * 100 > length * LostShortfallPercent;
}

void PlaybackController::ReportFailure(const QString& reason)
{
    // Later failures are dropped until OpenCurrent or a restart in StopOrPlay clears the flag.
    if (m_FailureReported)
        return;
    m_FailureReported = true;
    // Whatever the judgement, the trace is the one owners' logs have always
    // had: scripts that read them look for it.
    qCDebug(lcPlayer).noquote() << "[FilePlayer] bad file :" << reason << ", state ="
                                << static_cast<int>(m_Player->CurrentState());
    Q_EMIT Failed(CurrentFailure());
}

PlaybackController::Failure PlaybackController::CurrentFailure() const
{
    if (!m_FailureReported)
        return Failure::None;
    // A camera that would not give the file: the file may be fine.
    if (IsOnline() && m_Player->SourceRefused())
        return Failure::SourceRefused;
    return m_SourceLost ? Failure::SourceLost : Failure::BadFile;
}
