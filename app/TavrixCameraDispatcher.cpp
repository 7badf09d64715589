// The main window's reply dispatcher: every message from the camera arrives
// in ReadedData and is routed by the receive state, because replies carry no
// request id of their own.

#include <QDebug>
#include <QHash>
#include <QThread>

#include "app/TavrixCamera.h"
#include "protocol/Protocol.h"
#include "link/SecretMask.h"
#include "link/TcpClient.h"
#include "link/WifiCommand.h"

namespace {

const int kReadPauseMs = 20;
const int kDialogPauseMs = 100;

bool StartsWith(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix));
}

}  // namespace

void TavrixCamera::ReadedData(QByteArray data, int descriptor)
{
    Q_UNUSED(descriptor);
    const int zero = data.indexOf('\0');
    const QString text = QString::fromUtf8(zero >= 0 ? data.left(zero) : data);
    qDebug() << "------ m_ReceiveType = " << m_ReceiveType;

    // A reply that the network split is delivered in pieces; a piece that
    // does not start a message answers nothing and must not be taken for a
    // reply of the current sequence (it could pass an SD check or repeat a
    // delete).
    // What is still delivered from a burst after the link was closed (a
    // failed device check closes it mid-burst) answers nothing any more.
    if (!m_IsConnected) {
        qDebug() << "Dropped after disconnect:" << MaskSecrets(text.left(64));
        return;
    }
    if (!StartsWith(text, Protocol::MessagePrefix)) {
        qDebug() << "Dropped fragment:" << MaskSecrets(text.left(64));
        return;
    }
    if (HandleAnyStateReply(text))
        return;

    using Handler = void (TavrixCamera::*)(const QString&);
    static const QHash<int, Handler> handlers = {
        {RCV_SD_CHECK, &TavrixCamera::HandleSdCheckReply},
        {RCV_FILE_LIST, &TavrixCamera::HandleFileListReply},
        {RCV_PICTURE_LIST, &TavrixCamera::HandleFileListReply},
        {RCV_DELETE, &TavrixCamera::HandleDeleteReply},
        {RCV_CAMERA_SETTING, &TavrixCamera::HandleCameraSettingReply},
        {RCV_RECORD_STATUS, &TavrixCamera::HandleRecordStatusReply},
        {RCV_SETTING_DIALOG, &TavrixCamera::HandleSettingDialogReply},
    };
    // In any other state (idle) the camera's unasked reports were taken
    // above; a photo notice is for the live view; the rest is ignored.
    const Handler handler = handlers.value(m_ReceiveType, nullptr);
    if (handler != nullptr)
        (this->*handler)(text);
}

// Replies that can arrive in any state and never change it: the camera's
// clock and GPS (asked for by the live view) and the camera's identity and
// passwords, which it reports unasked right after a connection and which
// must not be lost to whatever sequence happens to be running.
bool TavrixCamera::HandleAnyStateReply(const QString& text)
{
    if (StartsWith(text, Protocol::AckCurrentDateTime) || StartsWith(text, Protocol::AckGpsStatus))
        return true;
    if (StartsWith(text, Protocol::AckProductId)) {
        StoreProductId(text.mid(int(qstrlen(Protocol::AckProductId))));
        return true;
    }
    if (StartsWith(text, Protocol::AckGetAdminPassword)) {
        m_AdminPassword = text.mid(int(qstrlen(Protocol::AckGetAdminPassword)));
        m_WifiCommand->SetDevicePassword(m_AdminPassword, false);
        qDebug() << "\nAdminPW = " << "***";
        return true;
    }
    if (StartsWith(text, Protocol::AckGetMaintPassword)) {
        m_MaintPassword = text.mid(int(qstrlen(Protocol::AckGetMaintPassword)));
        m_WifiCommand->SetDevicePassword(m_MaintPassword, true);
        m_LoginResult.clear();
        m_MaintPasswordReceived = true;
        if (m_ProductIdReceived)
            RunDeviceCheck();
        return true;
    }
    return false;
}

void TavrixCamera::StoreProductId(const QString& productId)
{
    m_ProductId = productId;
    const bool hVariant = m_ProductId.size() > 6 && m_ProductId.at(6) == QLatin1Char('H');
    m_WifiCommand->m_HVariant = hVariant;
    qDebug() << "Get product id:" << m_ProductId;
    m_ProductIdReceived = true;
    if (m_MaintPasswordReceived && !m_DeviceChecked)
        RunDeviceCheck();
}

void TavrixCamera::RunDeviceCheck()
{
    m_DeviceChecked = true;
    if (m_ProductId.left(2) == QLatin1String(Protocol::DeviceFamilyPrefix)) {
        m_LoggedIn = false;
        m_LoginDlg.ShowLogin(&m_LoginResult, &m_AdminPassword, &m_MaintPassword);
        qDebug() << "\nMaintPW = " << "***";
        return;
    }
    DisconnectFromCamera();
    ShowMessage(this, tr("The Device is not matched!"));
}

void TavrixCamera::HandleRecordStatusReply(const QString& text)
{
    struct RecordingState
    {
        const char* reply;
        bool recording;
        int type;
    };
    static const RecordingState states[] = {
        {Protocol::AckRecordingManual, true, 0}, {Protocol::AckRecordingConti, true, 1},
        {Protocol::AckRecordingMotion, true, 2}, {Protocol::AckRecordingBusy, true, 3},
        {Protocol::AckRecordingIdle, false, -1},
    };
    for (const RecordingState& state : states) {
        if (!text.contains(QLatin1String(state.reply)))
            continue;
        m_CameraStatusText = state.recording ? tr("Recording...") : tr("Idle...");
        m_IsRecording = state.recording;
        m_record_type = state.type;
        UpdateStatusLine(QString());
        Q_EMIT recordingStatusChanged(m_IsRecording, m_record_type);
        m_ReceiveType = RCV_IDLE;
        return;
    }
    qDebug() << "Unknown recording status:" << MaskSecrets(text);
}

void TavrixCamera::HandleCameraSettingReply(const QString& text)
{
    if (StartsWith(text, Protocol::WifiInfo)) {
        m_WifiCommand->ParseWifiInfo(text);
        m_TcpClient->SendText(QLatin1String(Protocol::GetScheduleConfig));
    } else if (StartsWith(text, Protocol::AckScheduleConfig)) {
        m_WifiCommand->ParseScheduleConfig(text);
        m_TcpClient->SendText(QLatin1String(Protocol::GetFrontSettingResolution));
    } else if (StartsWith(text, Protocol::NoticeFrontCamera)) {
        m_WifiCommand->ParseFrontCamera(text);
        m_TcpClient->SendText(QLatin1String(Protocol::GetFrontCameraResolution));
    } else if (StartsWith(text, Protocol::AckFrontCameraResolution)) {
        m_WifiCommand->ParseResolutionList(text);
        QThread::msleep(kReadPauseMs);
        m_TcpClient->SendText(QLatin1String(Protocol::GetArgSetting));
    } else if (StartsWith(text, Protocol::AckArgSetting)) {
        if (!m_WifiCommand->ParseArgSetting(text))
            return;
        QThread::msleep(kDialogPauseMs);
        m_ReceiveType = RCV_SETTING_DIALOG;
        qDebug() << "Camera settings read";
        // Nothing is open for editing the settings: the window returns to
        // its normal state as when editing ends normally.
        CameraSetupDialogClosed(RET_NORMAL);
    }
}

void TavrixCamera::HandleSettingDialogReply(const QString& text)
{
    if (StartsWith(text, Protocol::AckAdminPassword)) {
        m_AdminPassword = text.mid(int(qstrlen(Protocol::AckAdminPassword)));
        m_WifiCommand->SetDevicePassword(m_AdminPassword, false);
    } else if (StartsWith(text, Protocol::AckMaintPassword)) {
        m_MaintPassword = text.mid(int(qstrlen(Protocol::AckMaintPassword)));
        m_WifiCommand->SetDevicePassword(m_MaintPassword, true);
    } else if (text == QLatin1String(Protocol::AckOtaUploadSuccess)) {
        m_TcpClient->SendText(QLatin1String(Protocol::OtaUpdate));
        ShowMessage(nullptr, tr("Firmware Update successed, Please re-connect to DVR while booted..."));
    } else if (text == QLatin1String(Protocol::AckOtaUploadFault)) {
        ShowMessage(nullptr, tr("Firmware Update Failed..."));
    } else {
        qDebug() << "Others Ack:" << MaskSecrets(text);
    }
}
