// The main window's side of the live view: opening and closing the live
// window. The camera's replies go from the session to the window's
// controller directly.

#include <QAction>
#include <QLoggingCategory>
#include <QPushButton>

#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "protocol/CameraUrls.h"
#include "ui_TavrixCamera.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

LiveWindow* TavrixCamera::OpenLiveWindow()
{
    m_LiveWindow = new LiveWindow(m_MakePlayer);
    m_Client->SetLiveOpen(true);
    LiveController& live = m_LiveWindow->Controller();
    live.Follow(m_Session);
    // A blinking GPS goes on from what the last live window showed.
    live.AssumeGpsShown(m_GpsOn);
    connect(&live, &LiveController::GpsChanged, this,
            [this](LiveController::GpsState state) { m_GpsOn = state == LiveController::GpsState::On; });
    m_LiveWindow->StartLive(m_Session, LiveStreamUrl(m_Session->Endpoint()), m_CameraMode);
    connect(m_LiveWindow, &LiveWindow::WindowClose, this, &TavrixCamera::LiveWindowClosed);
    live.ShowRecording(m_Session->IsRecording(), m_Session->RecordType());
    return m_LiveWindow;
}

void TavrixCamera::on_pushButton_LiveVideo_clicked()
{
    if (m_LiveWindow != nullptr || !m_Client->RequireConnection())
        return;
    LiveController::AskForStream(*m_Session, true);
    qCDebug(lcWindow) << " ------   CMD_RTSP_START   ------ ";
    OpenLiveWindow();
    qCDebug(lcWindow) << "Start Live ----- m_ReceiveType = " << static_cast<int>(m_Session->ReceiveType());
    UpdateControls();
}

void TavrixCamera::on_actionLive_video_triggered()
{
    if (!m_Session->IsConnected()) {
        ShowMessage(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        ui->actionLive_video->setChecked(false);
        if (m_LiveWindow != nullptr)
            LiveWindowClosed();
        return;
    }
    if (!ui->actionLive_video->isChecked()) {
        LiveWindowClosed();
        return;
    }
    if (m_LiveWindow != nullptr)
        return;
    m_Session->StopStatusPoll();
    LiveController::AskForStream(*m_Session, false);
    OpenLiveWindow();
    qCDebug(lcWindow) << "Start Live ----- m_ReceiveType = " << static_cast<int>(m_Session->ReceiveType());
    UpdateControls();
}

void TavrixCamera::LiveWindowClosed()
{
    if (m_LiveWindow != nullptr) {
        LiveWindow* live = m_LiveWindow;
        m_LiveWindow = nullptr;
        live->disconnect(this);
        live->close();
        // The window may be reporting its own close right now.
        live->deleteLater();
    }
    m_Client->SetLiveOpen(false);
    ui->actionLive_video->setChecked(false);
    if (m_Session->IsConnected())
        m_Session->StartStatusPoll();
    UpdateControls();
    qCDebug(lcWindow) << "Stop Live";
}
