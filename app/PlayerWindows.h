#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include "app/LiveWindow.h"
#include "media/DrivePlaylist.h"

class FilePlayer;
class QWidget;

// The main window's two player windows: the file player for recordings on
// this computer and the online player for recordings on the camera. Each
// opens on first use, plays the next choice in the same window, and is gone
// when closed; a failure is told in a box over the main window.
class PlayerWindows : public QObject
{
    Q_OBJECT
public:
    PlayerWindows(LiveWindow::PlayerFactory makePlayer, QWidget* window, QObject* parent = nullptr);
    ~PlayerWindows() override;

    // Asks for a video file on this computer and plays it.
    void OpenLocalFile(const QString& saveFolder);
    // Plays a recording from the camera; the drive it belongs to plays on.
    void PlayOnline(const QString& url, const QVector<DriveRecording>& drive, const QString& saveFolder);
    bool FilePlayerOpen() const { return m_FilePlayer != nullptr; }
    bool OnlinePlayerOpen() const { return m_OnlinePlayer != nullptr; }
    void CloseAll();

Q_SIGNALS:
    void FilePlayerOpenChanged();
    void OnlinePlayerClosed();

private:
    FilePlayer* Open(FilePlayer*& role, const QString& saveFolder);
    void Closed(FilePlayer*& role);
    void ReportBadPlay(FilePlayer* player, bool online);

    LiveWindow::PlayerFactory m_MakePlayer;
    QWidget* m_Window;
    FilePlayer* m_FilePlayer = nullptr;
    FilePlayer* m_OnlinePlayer = nullptr;
};
