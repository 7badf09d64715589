// The main window's side of the camera link: the Connect button, the status
// line that follows the link, the login, the settings read.

#include <QLoggingCategory>
#include <QTimer>

#include "app/ClientWording.h"
#include "app/FileBrowser.h"
#include "app/LiveView.h"
#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "link/SecretMask.h"
#include "ui_TavrixCamera.h"
#include "widgets/MessageBox.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace {
// After the settings dialog ends normally the camera needs a moment before
// it takes new requests from the buttons.
const int kButtonsBackMs = 500;
}  // namespace

void TavrixCamera::WireLink()
{
    // The client hears the session first: its state is current when these
    // run.
    connect(m_Session, &CameraSession::LinkConnected, this, &TavrixCamera::Connected);
    connect(m_Session, &CameraSession::LinkDisconnected, this, &TavrixCamera::Disconnected);
    connect(m_Session, &CameraSession::ConnectTimedOut, this, &TavrixCamera::ConnectTimedOut);
    connect(m_Session, &CameraSession::RecordingStatusChanged, this, &TavrixCamera::RecordingStatusChanged);
    connect(m_Client, &CameraClient::LinkChanged, this, &TavrixCamera::UpdateControls);
    connect(m_Client, &CameraClient::ActivityChanged, this, &TavrixCamera::UpdateControls);
    connect(m_Client, &CameraClient::Starting, this, &TavrixCamera::ClearLastOutcome);
    connect(m_Client, &CameraClient::Asked, this,
            [this](const ClientQuestion& question) { m_Client->Answer(ClientWording::Ask(this, question)); });
    connect(m_Client, &CameraClient::NotConnected, this, &TavrixCamera::ShowNotConnected);
    connect(m_Client, &CameraClient::NotIdentified, this, [this] {
        ShowMessageBox(this, tr("The camera has not identified itself yet. Please wait a moment and try again."));
    });
    // Windows and questions come after the reply that raised them has been
    // handled, never from inside it.
    connect(m_Session, &CameraSession::LoginWanted, &m_LoginDlg, &LoginDlg::ShowLogin, Qt::QueuedConnection);
    connect(m_Client, &CameraClient::LoginWanted, &m_LoginDlg, &LoginDlg::ShowLogin);
    connect(m_Session, &CameraSession::DeviceRejected, this, &TavrixCamera::DeviceRejected);
    connect(m_Session, &CameraSession::OperationTimedOut, this, &TavrixCamera::OperationTimedOut,
            Qt::QueuedConnection);
}

void TavrixCamera::WireSettings()
{
    connect(m_Client, &CameraClient::SettingsReady, this, [this] {
        m_CameraSettingDlg->SetHVariant(m_Session->IsHVariant());
        m_CameraSettingDlg->OpenSettings(m_Session, m_Session->Settings(), m_Session->Endpoint().host,
                                        m_Session->Endpoint().uploadPort);
    });
    connect(m_Client, &CameraClient::SettingsReadBack, this, &TavrixCamera::ReportSettingsReadBack);
    connect(&m_Client->Firmware(), &FirmwareUpload::Judged, this, &TavrixCamera::FirmwareVerdict,
            Qt::QueuedConnection);
}

void TavrixCamera::on_pushButton_Connect_clicked()
{
    if (m_Session->IsConnected()) {
        DisconnectFromCamera();
        return;
    }
    ConnectToCamera();
    m_StatusLine->SetLinkField(QT_TR_NOOP("Connecting..."));
    m_StatusLine->Show(QString());
    m_WarnOnDisconnect = true;
}

void TavrixCamera::ConnectToCamera()
{
    m_Client->Connect();
}

void TavrixCamera::DisconnectFromCamera()
{
    m_CameraMode = 1;
    m_WarnOnDisconnect = false;
    m_Client->Disconnect();
}

void TavrixCamera::ConnectTimedOut()
{
    m_StatusLine->SetLinkField(QT_TR_NOOP("Connect timeout..."));
    m_StatusLine->Show(QString());
}

void TavrixCamera::Connected()
{
    m_CameraMode = 1;
    m_StatusLine->SetLinkField(QT_TR_NOOP("Connected..."));
    m_StatusLine->Show(QString());
    m_CameraSettingDlg->SetListedFileCount(-1);
}

void TavrixCamera::Disconnected()
{
    m_StatusLine->SetLinkField(QT_TR_NOOP("Disonnected..."));
    m_StatusLine->SetCameraField(QT_TR_NOOP("Unknown..."));
    m_StatusLine->Show(QString());
    m_Files->Thumbnails().Cancel();
    if (m_Live->IsOpen())
        m_Live->Close();
    m_LoginDlg.close();
    if (m_CameraSettingDlg->IsOpen())
        m_CameraSettingDlg->close();
    UpdateControls();
    // From inside the socket's own signal: the box waits for the event loop.
    if (m_WarnOnDisconnect)
        m_Posted->Post(tr("Connection getting lost !!!"));
}

void TavrixCamera::RecordingStatusChanged(bool isRecording, int recType)
{
    m_StatusLine->SetCameraField(isRecording ? QT_TR_NOOP("Recording...") : QT_TR_NOOP("Idle..."));
    // Every second: only the recording field changes, whatever the line
    // says after it (a download's progress, a note) stays.
    m_StatusLine->Reword();
    Q_EMIT recordingStatusChanged(isRecording, recType);
}

void TavrixCamera::DeviceRejected()
{
    // As the user's own disconnect: the closing link raises no message of
    // its own. The message waits until the reply has been handled.
    DisconnectFromCamera();
    QTimer::singleShot(0, this, [this] { ShowMessageBox(this, tr("The Device is not matched!")); });
}

void TavrixCamera::OperationTimedOut()
{
    // The client has let go of the camera already.
    m_StatusLine->Show(QString());
    ShowMessageBox(this, tr("The camera did not answer. The operation was stopped; please try again."));
}

void TavrixCamera::on_pushButton_Send_clicked()
{
    const QString text = ui->lineEdit_Message->text();
    m_Session->SendCommand(text);
    qCDebug(lcWindow) << "Send message : " << MaskSecrets(text);
}

void TavrixCamera::on_actionCamera_Setting_triggered()
{
    m_Client->OpenSettings();
}

void TavrixCamera::on_pushButton_CameraSetup_clicked()
{
    m_Client->OpenSettings();
}

void TavrixCamera::ReportSettingsReadBack()
{
    const QString notTaken = m_CameraSettingDlg->NotTakenReport(m_Session->Settings());
    if (!notTaken.isEmpty()) {
        ShowMessageBox(this, notTaken);
        return;
    }
    m_StatusLine->Show(tr("The camera took the new settings."));
}

void TavrixCamera::FirmwareVerdict(bool accepted)
{
    // The session has told the camera to apply an accepted image already.
    m_CameraSettingDlg->FirmwareVerdictReceived();
    ShowMessageBox(nullptr, accepted ? tr("Firmware Update successed, Please re-connect to DVR while booted...")
                                  : tr("Firmware Update Failed..."));
}

void TavrixCamera::CameraSetupDialogClosed(SettingsOutcomes outcome)
{
    if (outcome == SettingsOutcomes(SettingsOutcome::Accepted)) {
        m_Client->FinishSettings(m_CameraSettingDlg->SentChanges(), kButtonsBackMs);
    } else if (outcome.testFlag(SettingsOutcome::NetworkChanged)) {
        ShowMessageBox(this, tr("Network setting is changed, please re-run this App!"));
        m_WarnOnDisconnect = true;
        Q_EMIT QuitRequested();
    } else if (outcome.testFlag(SettingsOutcome::ResolutionChanged)) {
        m_Live->RestartStream();
        ShowMessageBox(this, tr("Resolution setting is changed, Live View will restart."));
        // The link may have gone while the message was up.
        m_Client->FinishSettings(m_CameraSettingDlg->SentChanges(), 0);
    } else {
        m_WarnOnDisconnect = false;
    }
}
