#pragma once

#include "media/ClipLength.h"
#include "media/ClipMarks.h"
#include "media/DrivePlaylist.h"
#include "media/MediaPlayer.h"
#include "media/SnapshotWriter.h"

#include <QImage>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class ClipExporter;

// What the File Player does, without its window: it plays one recording,
// from the local disk or from the camera, and the drive it belongs to,
// keeps the play/pause/stop state, tells a camera lost while playing from
// a bad file, keeps the clip's marks and exports the clip, saves the
// picture shown, and says through its signals what the window should show.
// It opens no box and words nothing: the window does.
class PlaybackController : public QObject
{
    Q_OBJECT
public:
    // Where the recordings come from.
    enum class Origin { LocalFile, Camera };
    Q_ENUM(Origin)
    // What the Stop/Play and Pause/Continue buttons offer follows from this.
    enum class State { Playing, Paused, Stopped };
    Q_ENUM(State)
    // Why the recording did not play: None while it has not failed since it
    // was opened or played again.
    enum class Failure { None, BadFile, SourceLost, SourceRefused };
    Q_ENUM(Failure)
    // Why something asked for was not done.
    enum class Refusal { NoPictureToSave, NoPictureToMark, NoClipMarks, ClipEndBeforeStart };
    Q_ENUM(Refusal)

    // Takes the player over; without one it plays with GStreamer.
    explicit PlaybackController(MediaPlayer* player = nullptr, QObject* parent = nullptr);

    // The recordings of the file's folder (a local file) or of the drive
    // candidates (the camera) that belong to its drive play on after it.
    // The clip's marks go.
    void Play(const QString& location, Origin origin);
    // The camera's recordings a location on the camera may belong to a drive of.
    void SetDriveCandidates(const QVector<DriveRecording>& recordings) { m_Candidates = recordings; }
    // The video folder: pictures and clips are saved into its capture
    // folder (CaptureFolder).
    void SetSaveFolder(const QString& folder) { m_SaveFolder = folder; }

    MediaPlayer* Player() const { return m_Player; }
    bool IsOnline() const { return m_Origin == Origin::Camera; }
    State CurrentState() const { return m_State; }
    Failure CurrentFailure() const;
    double Rate() const { return m_Player->Rate(); }
    // The drive; its current recording is the one playing (none before Play).
    const DrivePlaylist& Drive() const { return m_Drive; }
    bool HasNeighbour(int steps) const { return m_Drive.Neighbour(steps) != nullptr; }
    // The clip's stretch in the recording playing (ClipMarks::StretchOf).
    QPair<qint64, qint64> MarksShown() const { return m_Clip.StretchOf(m_Drive, m_Drive.Index()); }
    bool Exporting() const;
    // Where the clip exported last really starts when that is before its
    // start mark (a copy starts at a key frame), in its first recording's
    // milliseconds; -1 otherwise.
    qint64 ExportStartBeforeMark() const { return m_ExportStartBeforeMarkMs; }

    // The speeds offered, slowest first.
    static const QVector<double>& Speeds();

public Q_SLOTS:
    // Space: pause or continue; after a stop or the end, play.
    void TogglePause();
    // Nothing while stopped: Play starts again.
    void PauseOrContinue();
    // Stop shows the start, paused; Play goes on from where the bar stands,
    // from the start after the end, and through a new pipeline after a
    // failure.
    void StopOrPlay();
    void SeekBy(qint64 deltaMs);
    void SeekToStart();
    // The last picture, not the end itself: that would end the recording.
    void SeekToLastPicture();
    // While paused only: playing, the next picture is moments away.
    void StepFrame(bool forward);
    // Steps through Speeds(), held at either end.
    void ChangeSpeed(int steps);
    // The previous (negative) or next recording of the drive, if it has one.
    void GoToFile(int steps);
    // The picture shown, at its full size, named after its own time.
    void SaveSnapshot();
    // I and O (local files): the clip's start or end at the picture shown.
    void MarkClipStart();
    void MarkClipEnd();
    void ExportClip();
    void CancelExport();
    // The window closes: no more sound, no unfinished clip.
    void Close();

Q_SIGNALS:
    void StateChanged(PlaybackController::State state);
    void RateChanged(double rate);
    // Another recording of the drive plays: opened, or taken over in the
    // same pipeline when the one before ended.
    void RecordingChanged();
    // The clip's stretch in the recording playing (MarksShown).
    void MarksChanged(qint64 fromMs, qint64 toMs);
    // The recording (the drive's last, or a single one) played to its end.
    void Finished();
    // Once for each opening, however many failures follow.
    void Failed(PlaybackController::Failure failure);
    void Refused(PlaybackController::Refusal refusal);
    void SnapshotSaved(const QString& path, SnapshotWriter::Outcome outcome);
    void ExportStarted(const QString& folder);
    void ExportProgress(int percent);
    void ExportSaved(const QString& path, const ClipLength& length);
    void ExportFailed(const QString& reason);
    void ExportCancelled();

private:
    void OpenCurrent();
    void OfferNext();
    void SetState(State state);
    void ShowMarks();
    void SetMark(bool start);
    void KeepPicture(const QImage& frame, qint64 frameMs);
    void FollowSource(const QString& location);
    void OnEnded();
    void OnFailed(const QString& reason);
    void ReportFailure(const QString& reason);
    bool StoppedBeforeEnd() const;

    MediaPlayer* m_Player;
    ClipExporter* m_Exporter;
    SnapshotWriter* m_Snapshots;
    Origin m_Origin = Origin::LocalFile;
    State m_State = State::Playing;
    bool m_FailureReported = false;
    bool m_PictureSeen = false;
    bool m_SourceLost = false;
    DrivePlaylist m_Drive;
    QVector<DriveRecording> m_Candidates;
    QString m_SaveFolder;
    // The picture shown and its own time: marks and snapshots take these,
    // never a position asked for, which may already tell where a seek goes.
    QImage m_ShownPicture;
    qint64 m_ShownMs = -1;
    ClipMarks m_Clip;
    qint64 m_ExportMarkMs = -1;
    qint64 m_ExportStartBeforeMarkMs = -1;
};
