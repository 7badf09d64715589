// The main window's two player windows: the file player for recordings on
// the local disk and the online player for recordings on the camera.

#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QTimer>

#include "app/FileBrowser.h"
#include "app/FilePlayer.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "media/VideoFileKinds.h"
#include "ui_TavrixCamera.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

FilePlayer* TavrixCamera::OpenPlayerWindow(FilePlayer*& role, void (TavrixCamera::*closed)(),
                                           void (TavrixCamera::*finished)(), void (TavrixCamera::*error)())
{
    if (role == nullptr) {
        role = new FilePlayer(m_MakePlayer().release());
        connect(role, &FilePlayer::WindowClose, this, closed);
        connect(role, &FilePlayer::PlayFinished, this, finished);
        // A failure is told in a message box: never from inside the player's
        // own notification.
        connect(role, &FilePlayer::Error, this, error, Qt::QueuedConnection);
    }
    // The folder may have changed in Local Setup since the window opened.
    role->SetSaveFolder(m_LocalSetting.VideoPath());
    return role;
}

void TavrixCamera::on_pushButton_FilePlayer_clicked()
{
    DoFilePlayer();
}

void TavrixCamera::DoFilePlayer()
{
    // Every container GStreamer plays, not only the camera's own MP4.
    const QString patterns = VideoFilePatterns().join(QLatin1Char(' ')).mid(1);
    const QString path = QFileDialog::getOpenFileName(this, tr("Open file"), QDir::currentPath(),
                                                      tr("Video files(*") + patterns + QStringLiteral(")"));
    if (path.isEmpty())
        return;
    // An open player plays the new choice in its own window.
    FilePlayer* player = OpenPlayerWindow(m_FilePlayer, &TavrixCamera::FilePlayerWindowClosed,
                                          &TavrixCamera::FilePlayerFinished, &TavrixCamera::FilePlayerError);
    player->Play(path, PlaybackController::Origin::LocalFile);
    player->raise();
    player->activateWindow();
    UpdateControls();
}

void TavrixCamera::FilePlayerWindowClosed()
{
    if (m_FilePlayer != nullptr) {
        FilePlayer* player = m_FilePlayer;
        m_FilePlayer = nullptr;
        player->disconnect(this);
        player->close();
        player->deleteLater();
    }
    UpdateControls();
}

void TavrixCamera::FilePlayerFinished()
{
    qCDebug(lcWindow) << "FilePlayerFinished------------------";
}

void TavrixCamera::FilePlayerError()
{
    ReportBadPlay(m_FilePlayer, false);
}

void TavrixCamera::OnlinePlayerWindowClosed()
{
    if (m_OnlinePlayer != nullptr) {
        FilePlayer* player = m_OnlinePlayer;
        m_OnlinePlayer = nullptr;
        player->disconnect(this);
        player->close();
        player->deleteLater();
    }
    // Played, not saved: "Completed" is for files in the video folder.
    m_Files->EndViewing();
    m_Client->EndViewing();
    qCDebug(lcWindow) << "OnlinePlayerFinished------------------";
}

void TavrixCamera::OnlinePlayerFinished()
{
}

void TavrixCamera::OnlinePlayerError()
{
    ReportBadPlay(m_OnlinePlayer, true);
}

void TavrixCamera::ReportBadPlay(FilePlayer* player, bool online)
{
    if (player == nullptr)
        return;
    player->hide();
    // A recording cut off by a lost camera, or one the camera would not
    // give, is not a bad file.
    if (online && player->SourceRefused())
        ShowMessage(this, tr("The camera refused the file."));
    else if (online && player->SourceLost())
        ShowMessage(this, tr("The connection to the camera was lost while playing. Please check the connection "
                             "and try again."));
    else
        ShowMessage(this, tr("Bad video file !!!"));
    QTimer::singleShot(0, player, &QWidget::close);
}
