// The main window's connection controller: connect, time-out, disconnect,
// the once-a-second recording poll, and the start of the settings read.

#include <QApplication>
#include <QDebug>
#include <QPushButton>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "app/TavrixCamera.h"
#include "protocol/Protocol.h"
#include "link/SecretMask.h"
#include "link/TcpClient.h"
#include "ui_TavrixCamera.h"

namespace {
const int kConnectTimeoutMs = 5000;
const int kConnectRetryMs = 500;
const int kStatusPollMs = 1000;
}  // namespace

void TavrixCamera::on_pushButton_Connect_clicked()
{
    if (m_ConnectButton->text() != tr("Connect")) {
        DisconnectFromCamera();
        return;
    }
    ConnectToCamera();
    m_ConnectButton->setText(tr("Connecting..."));
    m_ConnectButton->repaint();
    m_SendButton->setEnabled(true);
    m_WlanStatusText = tr("Connecting...");
    UpdateStatusLine(QString());
    m_ConnectTimer->start(kConnectTimeoutMs);
    m_WarnOnDisconnect = true;
    m_ConnectButton->setEnabled(false);
}

void TavrixCamera::ConnectToCamera()
{
    m_CameraIp = m_Endpoint.host;
    m_CameraPort = m_Endpoint.commandPort;
    m_TcpClient->ConnectToHost(m_CameraIp, m_CameraPort);
}

void TavrixCamera::DisconnectFromCamera()
{
    m_CameraMode = 1;
    m_ConnectButton->setText(tr("Connect"));
    m_ConnectButton->repaint();
    m_SendButton->setEnabled(false);
    m_WarnOnDisconnect = false;
    m_TcpClient->m_Socket->close();
    m_ProductId = QLatin1String(Protocol::ProductIdPlaceholder);
    m_StatusTimer->stop();
    m_ConnectButton->setEnabled(true);
}

void TavrixCamera::ConnectTimeout()
{
    QTcpSocket* socket = m_TcpClient->m_Socket;
    if (socket->isValid() && socket->state() != QAbstractSocket::UnconnectedState) {
        socket->abort();
        m_ConnectTimer->start(kConnectRetryMs);
        return;
    }
    // A refused attempt leaves the socket open but unconnected, and abort()
    // does nothing to such a socket: without closing it here the time-out
    // would retry for ever and never tell the user.
    socket->close();
    m_ConnectTimer->stop();
    m_ConnectButton->setText(tr("Connect"));
    m_SendButton->setEnabled(false);
    m_WlanStatusText = tr("Connect timeout...");
    m_ConnectButton->setEnabled(true);
    UpdateStatusLine(QString());
}

void TavrixCamera::Connected()
{
    // A new connection is a new camera until it proves otherwise: its
    // identity and the user's login are checked afresh.
    m_ProductIdReceived = false;
    m_MaintPasswordReceived = false;
    m_DeviceChecked = false;
    m_LoggedIn = false;

    m_ReceiveType = RCV_IDLE;
    m_TcpClient->SendText(QLatin1String(Protocol::GetProductId));
    Start();
    m_ConnectTimer->stop();
    m_ConnectButton->setText(tr("Disconnect"));
    m_SendButton->setEnabled(true);
    m_WlanStatusText = tr("Connected...");
    m_IsConnected = true;
    UpdateStatusLine(QString());
    m_record_type = -1;
}

void TavrixCamera::Start()
{
    m_CameraMode = 1;
    m_ConnectButton->setEnabled(true);
    m_TcpClient->SendText(QLatin1String(Protocol::GetControlRecording));
    m_ReceiveType = RCV_RECORD_STATUS;
    ui->actionCamera_Setting->setEnabled(true);
    ui->actionLive_video->setEnabled(true);
    m_StatusTimer->start(kStatusPollMs);
    SetCameraButtonsEnabled(true);
}

void TavrixCamera::CameraStatusTimeout()
{
    m_TcpClient->SendText(QLatin1String(Protocol::GetControlRecording));
    m_ReceiveType = RCV_RECORD_STATUS;
}

void TavrixCamera::Disconnected()
{
    m_ConnectButton->setText(tr("Connect"));
    ui->pushButton_LiveVideo->setText(tr("Live Video"));
    m_SendButton->setEnabled(false);
    m_WlanStatusText = tr("Disonnected...");
    m_CameraStatusText = tr("Unknown...");
    UpdateStatusLine(QString());
    m_StatusTimer->stop();

    // A sequence cut off by the lost link will never be answered: end it
    // here so the window does not stay locked.
    if (m_OperationTimer->isActive()) {
        StopOperationTimer();
        m_ReceiveType = RCV_IDLE;
        SetControlsEnabled(true);
    }
    m_LoggedIn = false;
    m_LoginDlg.close();

    m_IsConnected = false;
    SetCameraButtonsEnabled(false);
    m_ConnectButton->setEnabled(true);
    ui->pushButton_LocalSetup->setEnabled(true);
    setCursor(Qt::ArrowCursor);
    if (m_WarnOnDisconnect)
        ShowMessage(this, tr("Connection getting lost !!!"));
}

void TavrixCamera::on_pushButton_Send_clicked()
{
    const QString text = ui->lineEdit_Message->text();
    m_TcpClient->SendText(text);
    qDebug() << "Send message : " << MaskSecrets(text);
}

void TavrixCamera::on_actionCamera_Setting_triggered()
{
    if (!m_IsConnected) {
        ShowMessage(this, tr("Connect lost, please connect to device.\n"), QMessageBox::Ok | QMessageBox::Cancel);
        return;
    }
    if (!RequireLogin())
        return;
    m_StatusTimer->stop();
    m_ReceiveType = RCV_CAMERA_SETTING;
    m_TcpClient->SendText(QLatin1String(Protocol::GetWifi));
    qDebug() << "Camera_Setting ...";
    ui->actionCamera_Setting->setEnabled(false);
    ui->actionLive_video->setEnabled(false);
}

void TavrixCamera::on_pushButton_CameraSetup_clicked()
{
    on_actionCamera_Setting_triggered();
    if (m_ReceiveType == RCV_CAMERA_SETTING)
        SetCameraButtonsEnabled(false);
}

bool TavrixCamera::RequireLogin()
{
    // Watching and downloading are open to anyone on the camera's network;
    // changing the camera needs the password the camera itself reported.
    if (m_LoggedIn)
        return true;
    if (!m_DeviceChecked) {
        ShowMessage(this, tr("The camera has not identified itself yet. Please wait a moment and try again."));
        return false;
    }
    if (ShowMessage(this, tr("Please log in before changing the camera.\nLog in now?"),
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        m_LoginResult.clear();
        m_LoginDlg.ShowLogin(&m_LoginResult, &m_AdminPassword, &m_MaintPassword);
    }
    return false;
}

void TavrixCamera::LoginSucceeded()
{
    m_LoggedIn = true;
}

void TavrixCamera::CameraSetupDialogClosed(quint8 code)
{
    if (code == RET_NORMAL) {
        m_StatusTimer->start(kStatusPollMs);
        QThread::msleep(500);
        SetCameraButtonsEnabled(true);
    } else if (code & RET_NET_UPDETED) {
        ShowMessage(this, tr("Network setting is changed, please re-run this App!"));
        m_WarnOnDisconnect = true;
        QApplication::quit();
    } else if (code & RET_RESOLUTION_UPDATED) {
        ShowMessage(this, tr("Resolution setting is changed, Live View will restart."));
        m_StatusTimer->start(kStatusPollMs);
        SetCameraButtonsEnabled(true);
    } else {
        m_WarnOnDisconnect = false;
    }
}
