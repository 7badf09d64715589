#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include "link/CameraSession.h"
#include "protocol/CameraEndpoint.h"

class CamsimProcess;
class CameraSettingDlg;
class LoginDlg;
class QPushButton;
class TavrixCamera;

// Small steps that window tests take the way a user would: press buttons
// found by their object names, read the status line, log in.
namespace WindowDriver {

CameraEndpoint LoopbackEndpoint(const CamsimProcess& camsim);
QPushButton* Button(TavrixCamera& window, const char* objectName);
QString StatusLine(TavrixCamera& window);
// The account of the last download queue under the table; empty while none
// is shown.
QString DownloadSummary(TavrixCamera& window);
// The window's camera session, which tests observe instead of the window.
CameraSession& Session(TavrixCamera& window);
// The program's window of that class, shown or hidden, or nullptr.
template <typename Window>
Window* TopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            return window;
    }
    return nullptr;
}
LoginDlg* LoginWindow();
CameraSettingDlg* SettingsWindow();
// Waits for the settings dialog that follows a settings read and presses
// one of its buttons (pushButton_Cancel or pushButton_Okey).
bool AnswerSettings(const char* button);
// Presses Connect and waits until the session is connected.
bool Connect(TavrixCamera& window);
// Sends one request the camera answers, behind whatever the window has
// queued, and waits for its answer: all the window sent before it has then
// reached the camera. A test that checks that nothing was sent waits on this.
bool SendSentinel(TavrixCamera& window);
// Waits for the login window, then logs in with the given level (its English
// name, whatever the interface's language) and password.
bool LogIn(const QString& level, const QString& password);
int Timeout(int ms);

}  // namespace WindowDriver
