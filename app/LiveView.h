#pragma once

#include <QObject>

#include "app/LiveWindow.h"

class CameraSession;

// The live window as the main window opens and closes it: one at a time,
// following the session; a blinking GPS mark goes on from what the last
// live window showed, and the camera polls its status again once it closes.
class LiveView : public QObject
{
    Q_OBJECT
public:
    LiveView(LiveWindow::PlayerFactory makePlayer, CameraSession& session, QObject* parent = nullptr);
    ~LiveView() override;

    bool IsOpen() const { return m_Window != nullptr; }
    // The Live Video button asks for the stream the camera's own way
    // (fromButton); the key and the menu stop the status poll first.
    void Open(bool fromButton, int cameraMode);
    // Also when none is open: the camera polls again, and Closed follows.
    void Close();
    void RestartStream();

Q_SIGNALS:
    void Closed();

private:
    LiveWindow::PlayerFactory m_MakePlayer;
    CameraSession& m_Session;
    LiveWindow* m_Window = nullptr;
    bool m_GpsOn = false;
};
