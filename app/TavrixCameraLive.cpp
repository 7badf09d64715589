// The main window's side of the live view: opening and closing the live
// window, and the camera's clock, GPS and photo replies it shows.

#include <QAction>
#include <QLoggingCategory>
#include <QPushButton>

#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "protocol/CameraUrls.h"
#include "protocol/Protocol.h"
#include "ui_TavrixCamera.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

LiveWindow* TavrixCamera::OpenLiveWindow()
{
    m_LiveWindow = new LiveWindow(m_MakePlayer);
    m_LiveWindow->StartLive(m_Session, LiveStreamUrl(m_Session->Endpoint()), m_CameraMode);
    connect(m_LiveWindow, &LiveWindow::WindowClose, this, &TavrixCamera::LiveWindowClosed);
    m_LiveWindow->SetCameraRecordingIcon(m_Session->IsRecording(), m_Session->RecordType());
    return m_LiveWindow;
}

void TavrixCamera::on_pushButton_LiveVideo_clicked()
{
    if (m_LiveWindow != nullptr || !RequireConnection())
        return;
    m_Session->SendCommand(QLatin1String(Protocol::SetLiveVideo));
    m_Session->SendCommand(QLatin1String(Protocol::RtspTransStart));
    qCDebug(lcWindow) << " ------   CMD_RTSP_START   ------ ";
    LiveWindow* live = OpenLiveWindow();
    connect(this, &TavrixCamera::recordingStatusChanged, live, &LiveWindow::OnRecordingStatusChanged);
    qCDebug(lcWindow) << "Start Live ----- m_ReceiveType = " << m_Session->ReceiveType();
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
    m_Session->SendCommand(QLatin1String(Protocol::RtspTransStart));
    OpenLiveWindow();
    qCDebug(lcWindow) << "Start Live ----- m_ReceiveType = " << m_Session->ReceiveType();
    UpdateControls();
}

void TavrixCamera::LiveWindowClosed()
{
    if (m_LiveWindow != nullptr) {
        LiveWindow* live = m_LiveWindow;
        m_LiveWindow = nullptr;
        disconnect(this, &TavrixCamera::recordingStatusChanged, live, nullptr);
        live->disconnect(this);
        live->close();
        // The window may be reporting its own close right now.
        live->deleteLater();
    }
    ui->actionLive_video->setChecked(false);
    if (m_Session->IsConnected())
        m_Session->StartStatusPoll();
    UpdateControls();
    qCDebug(lcWindow) << "Stop Live";
}

void TavrixCamera::ShowCameraClock(int year, int month, int day, int hour, int minute, int second)
{
    if (m_LiveWindow != nullptr)
        m_LiveWindow->SetCameraDateTime(year, month, day, hour, minute, second);
}

void TavrixCamera::ShowGpsStatus(const QString& value)
{
    if (m_LiveWindow == nullptr)
        return;
    // "FLASH" blinks the indicator: each report turns it the other way.
    bool on;
    if (value.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
        on = false;
    else if (value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
        on = true;
    else if (value.compare(QLatin1String("FLASH"), Qt::CaseInsensitive) == 0)
        on = !m_GpsOn;
    else
        return;
    m_GpsOn = on;
    m_LiveWindow->SetGpsStatus(on);
}

void TavrixCamera::ShowSnapshot(const QString& notice)
{
    if (m_LiveWindow != nullptr)
        m_LiveWindow->OnSnapshotTaken(notice);
}
