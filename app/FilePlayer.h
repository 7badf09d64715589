#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include "media/ClipMarks.h"
#include "media/DrivePlaylist.h"
#include "media/SnapshotWriter.h"

class ClipExporter;
struct ClipLength;
class MediaPlayer;

namespace Ui {
class FilePlayer;
}

// Plays one recording, from the local disk or from the camera's web server,
// with Pause/Continue and Stop/Play, keys to move through it, frame steps
// and speeds. It reports its close, the end of the recording and a failure
// to its owner, which decides what the user sees.
class FilePlayer : public QWidget
{
    Q_OBJECT
public:
    enum Tag_PlayKind { PLAY_LOCAL_FILE = 1, PLAY_NETWORK = 2 };

    // Takes the player over; without one it plays with GStreamer.
    explicit FilePlayer(MediaPlayer* player = nullptr);
    ~FilePlayer() override;

    // kind is a Tag_PlayKind: a local file path, or any other value for a URL.
    // The recordings of the file's folder (local) or of the drive given
    // before (network) that belong to its drive play on after it.
    void Play(const QString& location, int kind);
    // The camera's recordings a network location may belong to a drive of.
    void SetDriveCandidates(const QVector<DriveRecording>& recordings) { m_Candidates = recordings; }
    // The video folder: Ctrl+S saves the picture shown and clips are
    // exported into its capture folder (CaptureFolder).
    void SetSaveFolder(const QString& folder) { m_SaveFolder = folder; }

    // True after an Error() for a network source that stopped well before
    // its end, having shown pictures: the camera went away, the file is
    // not bad.
    bool SourceLost() const { return m_SourceLost; }
    // True after an Error() for a network source the camera refused (an
    // HTTP error status): the file may be fine, the camera would not give it.
    bool SourceRefused() const;

    // The speeds offered, slowest first.
    static const QVector<double>& Speeds();

Q_SIGNALS:
    void WindowClose();
    void PlayFinished();
    void Error();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void PlayToEnd();
    void PlayError(const QString& reason);
    void VideoShown();
    void on_pushButton_PauseContinue_clicked();
    void on_pushButton_StopPlay_clicked();
    // Space: pause and go on, or play after a stop or the end.
    void TogglePause();
    void SeekBy(qint64 deltaMs);
    void StepFrame(bool forward);
    void ChangeSpeed(int steps);
    // Previous or next recording of the drive: Page Up and Page Down.
    void GoToFile(int steps);
    void FollowSource(const QString& location);
    // Ctrl+S: the decoded frame, at its full size, as PNG; the line under
    // the buttons says how it went once it is written.
    void SaveSnapshot();
    void SnapshotSaved(const QString& path, SnapshotWriter::Outcome outcome);
    // I and O (local files): the clip's start or end at the picture shown.
    void SetMark(bool start);
    void ExportClip();
    void ExportStartFound(qint64 startMs);
    void ExportEnded(const QString& message);

private:
    void ReportPlayError(const QString& reason);
    bool IsNetwork() const { return m_Kind != PLAY_LOCAL_FILE; }
    bool StoppedBeforeEnd() const;
    void ShowPlayState();
    void AddKeys();
    void OpenCurrent();
    void OfferNext();
    void ShowTitle();
    void ShowMarks();
    void ShowExporting(bool exporting);
    // Said with a clip that came out shorter than its marks: which
    // recordings end early, and where.
    static QString ShortClipNote(const ClipLength& length);

    Ui::FilePlayer* ui;
    bool m_ErrorReported = false;
    bool m_VideoSeen = false;
    bool m_SourceLost = false;
    // What the Stop/Play and Pause/Continue buttons offer follows from these.
    bool m_Stopped = false;
    bool m_Paused = false;
    int m_Kind = PLAY_LOCAL_FILE;
    DrivePlaylist m_Drive;
    QVector<DriveRecording> m_Candidates;
    QString m_SaveFolder;
    ClipMarks m_Clip;
    ClipExporter* m_Exporter;
    SnapshotWriter* m_Snapshots;
    // Said with the export's result: its start moved back to a key frame.
    QString m_KeyFrameNote;
    MediaPlayer* m_Player;
};
