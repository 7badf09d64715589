#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

#include "media/PlaybackController.h"

struct ClipLength;
class MediaPlayer;

namespace Ui {
class FilePlayer;
}

// Plays one recording, from the local disk or from the camera's web server,
// with Pause/Continue and Stop/Play, keys to move through it, frame steps
// and speeds. What it does is its PlaybackController's; the window shows it
// and passes the user's presses on. It reports its close, the end of the
// recording and a failure to its owner, which decides what the user sees.
class FilePlayer : public QWidget
{
    Q_OBJECT
public:
    // Takes the player over; without one it plays with GStreamer.
    explicit FilePlayer(MediaPlayer* player = nullptr);
    ~FilePlayer() override;

    PlaybackController& Controller() { return m_Controller; }

    // A local file's path, or a URL of the camera's.
    // The recordings of the file's folder (local) or of the drive given
    // before (network) that belong to its drive play on after it.
    void Play(const QString& location, PlaybackController::Origin origin);
    // The camera's recordings a network location may belong to a drive of.
    void SetDriveCandidates(const QVector<DriveRecording>& recordings) { m_Controller.SetDriveCandidates(recordings); }
    // The video folder: Ctrl+S saves the picture shown and clips are
    // exported into its capture folder (CaptureFolder).
    void SetSaveFolder(const QString& folder) { m_Controller.SetSaveFolder(folder); }

    // True after an Error() for a network source that stopped well before
    // its end, having shown pictures: the camera went away, the file is
    // not bad.
    bool SourceLost() const { return m_Controller.CurrentFailure() == PlaybackController::Failure::SourceLost; }
    // True after an Error() for a network source the camera refused (an
    // HTTP error status): the file may be fine, the camera would not give it.
    bool SourceRefused() const { return m_Controller.CurrentFailure() == PlaybackController::Failure::SourceRefused; }

Q_SIGNALS:
    void WindowClose();
    void PlayFinished();
    void Error();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WireButtons();
    void WireController();
    void AddKeys();
    void ShowPlayState();
    void ShowSpeed();
    void ShowTitle();
    void ShowNeighbours();
    void ShowRefusal(PlaybackController::Refusal refusal);
    void ShowSnapshotSaved(const QString& path, SnapshotWriter::Outcome outcome);
    void ShowExportStarted(const QString& folder);
    void ShowExportEnded(const QString& message);
    void ShowExporting(bool exporting);
    // Said with a clip that came out shorter than its marks: which
    // recordings end early, and where.
    static QString ShortClipNote(const ClipLength& length);

    std::unique_ptr<Ui::FilePlayer> ui;
    // Goes, with its player, before the window's widgets: no picture
    // arrives at a widget already gone.
    PlaybackController m_Controller;
};
