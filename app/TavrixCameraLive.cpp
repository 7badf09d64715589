// The main window's side of the live view: its button and its checked
// action. The camera's replies go from the session to the live window's
// controller directly.

#include <QAction>
#include <QPushButton>

#include "app/LiveView.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "ui_TavrixCamera.h"
#include "widgets/MessageBox.h"

void TavrixCamera::on_pushButton_LiveVideo_clicked()
{
    if (m_Live->IsOpen() || !m_Client->RequireConnection())
        return;
    m_Live->Open(true, m_CameraMode);
    m_Client->SetLiveOpen(true);
    UpdateControls();
}

void TavrixCamera::on_actionLive_video_triggered()
{
    if (!m_Session->IsConnected()) {
        ShowMessageBox(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        ui->actionLive_video->setChecked(false);
        if (m_Live->IsOpen())
            m_Live->Close();
        return;
    }
    if (!ui->actionLive_video->isChecked()) {
        m_Live->Close();
        return;
    }
    if (m_Live->IsOpen())
        return;
    m_Live->Open(false, m_CameraMode);
    m_Client->SetLiveOpen(true);
    UpdateControls();
}

void TavrixCamera::LiveWindowClosed()
{
    m_Client->SetLiveOpen(false);
    ui->actionLive_video->setChecked(false);
    UpdateControls();
}
