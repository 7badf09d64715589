#include "app/PlayerWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QTimer>

#include "app/FilePlayer.h"
#include "media/VideoFileKinds.h"
#include "widgets/MessageBox.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)


PlayerWindows::PlayerWindows(LiveWindow::PlayerFactory makePlayer, QWidget* window, QObject* parent)
    : QObject(parent), m_MakePlayer(std::move(makePlayer)), m_Window(window)
{
}

PlayerWindows::~PlayerWindows()
{
    delete m_FilePlayer;
    delete m_OnlinePlayer;
}

FilePlayer* PlayerWindows::Open(FilePlayer*& role, const QString& saveFolder)
{
    if (role == nullptr) {
        role = new FilePlayer(m_MakePlayer().release());
        FilePlayer* player = role;
        const bool online = &role == &m_OnlinePlayer;
        connect(player, &FilePlayer::WindowClose, this,
                [this, online] { Closed(online ? m_OnlinePlayer : m_FilePlayer); });
        connect(player, &FilePlayer::PlayFinished, this, [online] {
            if (!online)
                qCDebug(lcWindow) << "FilePlayerFinished------------------";
        });
        // A failure is told in a message box: never from inside the player's
        // own notification.
        connect(player, &FilePlayer::Error, this, [this, online] {
            ReportBadPlay(online ? m_OnlinePlayer : m_FilePlayer, online);
        }, Qt::QueuedConnection);
    }
    // The folder may have changed in Local Setup since the window opened.
    role->SetSaveFolder(saveFolder);
    return role;
}

void PlayerWindows::Closed(FilePlayer*& role)
{
    const bool online = &role == &m_OnlinePlayer;
    if (role != nullptr) {
        FilePlayer* player = role;
        role = nullptr;
        player->disconnect(this);
        player->close();
        player->deleteLater();
    }
    if (online) {
        Q_EMIT OnlinePlayerClosed();
        qCDebug(lcWindow) << "OnlinePlayerFinished------------------";
    } else {
        Q_EMIT FilePlayerOpenChanged();
    }
}

void PlayerWindows::OpenLocalFile(const QString& saveFolder)
{
    // Every container GStreamer plays, not only the camera's own MP4.
    const QString patterns = VideoFilePatterns().join(QLatin1Char(' ')).mid(1);
    const QString caption = QCoreApplication::translate("TavrixCamera", "Open file");
    const QString filter =
        QCoreApplication::translate("TavrixCamera", "Video files(*") + patterns + QStringLiteral(")");
    const QString path = QFileDialog::getOpenFileName(m_Window, caption, QDir::currentPath(), filter);
    if (path.isEmpty())
        return;
    // An open player plays the new choice in its own window.
    FilePlayer* player = Open(m_FilePlayer, saveFolder);
    player->Play(path, PlaybackController::Origin::LocalFile);
    player->raise();
    player->activateWindow();
    Q_EMIT FilePlayerOpenChanged();
}

void PlayerWindows::PlayOnline(const QString& url, const QVector<DriveRecording>& drive, const QString& saveFolder)
{
    FilePlayer* player = Open(m_OnlinePlayer, saveFolder);
    player->SetDriveCandidates(drive);
    player->Play(url, PlaybackController::Origin::Camera);
}

void PlayerWindows::CloseAll()
{
    for (FilePlayer* player : {m_FilePlayer, m_OnlinePlayer}) {
        if (player != nullptr)
            player->close();
    }
}

// The players' boxes are the main window's, and so are their texts.
void PlayerWindows::ReportBadPlay(FilePlayer* player, bool online)
{
    if (player == nullptr)
        return;
    player->hide();
    // A recording cut off by a lost camera, or one the camera would not
    // give, is not a bad file.
    QString text;
    if (online && player->SourceRefused())
        text = QCoreApplication::translate("TavrixCamera", "The camera refused the file.");
    else if (online && player->SourceLost())
        text = QCoreApplication::translate("TavrixCamera", "The connection to the camera was lost while playing. "
                                                           "Please check the connection and try again.");
    else
        text = QCoreApplication::translate("TavrixCamera", "Bad video file !!!");
    ShowMessageBox(m_Window, text);
    QTimer::singleShot(0, player, &QWidget::close);
}
