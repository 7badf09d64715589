// The main window's side of the camera link: the Connect button, the status
// line that follows the link, the login, the settings read.

#include <QLoggingCategory>
#include <QTimer>

#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "link/SecretMask.h"
#include "ui_TavrixCamera.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace {
// After the settings dialog ends normally the camera needs a moment before
// it takes new requests from the buttons.
const int kButtonsBackMs = 500;
}  // namespace

void TavrixCamera::WireSession()
{
    connect(m_Session, &CameraSession::LinkConnected, this, &TavrixCamera::Connected);
    connect(m_Session, &CameraSession::LinkDisconnected, this, &TavrixCamera::Disconnected);
    connect(m_Session, &CameraSession::ConnectTimedOut, this, &TavrixCamera::ConnectTimedOut);
    connect(m_Session, &CameraSession::RecordingStatusChanged, this, &TavrixCamera::RecordingStatusChanged);
    // Windows and questions come after the reply that raised them has been
    // handled, never from inside it.
    connect(m_Session, &CameraSession::LoginWanted, &m_LoginDlg, &LoginDlg::ShowLogin, Qt::QueuedConnection);
    connect(m_Session, &CameraSession::DeviceRejected, this, &TavrixCamera::DeviceRejected);
    connect(m_Session, &CameraSession::OperationTimedOut, this, &TavrixCamera::OperationTimedOut,
            Qt::QueuedConnection);
    connect(m_Session, &CameraSession::SettingsRead, this, &TavrixCamera::SettingsRead, Qt::QueuedConnection);
    // The camera's identity is checked: changing it may be offered.
    // A format and an upload outlive the dialog that started them: they
    // take their answers from the session in any state.
    m_CameraSettingDlg.CardFormat().WatchReplies(*m_Session);
    m_CameraSettingDlg.Firmware().WatchVerdict(*m_Session);
    connect(&m_CameraSettingDlg.Firmware(), &FirmwareUpload::Judged, this, &TavrixCamera::FirmwareVerdict,
            Qt::QueuedConnection);
}

void TavrixCamera::on_pushButton_Connect_clicked()
{
    if (m_Session->IsConnected()) {
        DisconnectFromCamera();
        return;
    }
    ConnectToCamera();
    m_WlanStatus = QT_TR_NOOP("Connecting...");
    UpdateStatusLine(QString());
    m_WarnOnDisconnect = true;
}

void TavrixCamera::ConnectToCamera()
{
    m_Connecting = true;
    m_Session->Connect();
    UpdateControls();
}

void TavrixCamera::DisconnectFromCamera()
{
    m_CameraMode = 1;
    m_WarnOnDisconnect = false;
    m_Connecting = false;
    m_Session->Disconnect();
    UpdateControls();
}

void TavrixCamera::ConnectTimedOut()
{
    m_Connecting = false;
    m_WlanStatus = QT_TR_NOOP("Connect timeout...");
    UpdateControls();
    UpdateStatusLine(QString());
}

void TavrixCamera::Connected()
{
    m_CameraMode = 1;
    m_Connecting = false;
    UpdateControls();
    m_WlanStatus = QT_TR_NOOP("Connected...");
    UpdateStatusLine(QString());
    m_CameraSettingDlg.SetListedFileCount(-1);
}

void TavrixCamera::Disconnected(bool operationWasPending)
{
    m_WlanStatus = QT_TR_NOOP("Disonnected...");
    m_CameraStatus = QT_TR_NOOP("Unknown...");
    UpdateStatusLine(QString());
    m_Thumbnails->Cancel();
    if (m_LiveWindow != nullptr)
        LiveWindowClosed();

    // A sequence cut off by the lost link will never be answered: the
    // window must not stay locked.
    if (operationWasPending)
        m_Busy = false;
    m_LoginDlg.close();
    m_ReadingBack = false;
    if (m_CameraSettingDlg.IsOpen())
        m_CameraSettingDlg.close();
    m_SettingOpen = false;
    UpdateControls();
    // From inside the socket's own signal: the box waits for the event loop.
    if (m_WarnOnDisconnect)
        PostMessage(tr("Connection getting lost !!!"));
}

void TavrixCamera::RecordingStatusChanged(bool isRecording, int recType)
{
    m_CameraStatus = isRecording ? QT_TR_NOOP("Recording...") : QT_TR_NOOP("Idle...");
    // Every second: only the recording field changes, whatever the line
    // says after it (a download's progress, a note) stays.
    UpdateStatusLine(m_StatusLineText);
    Q_EMIT recordingStatusChanged(isRecording, recType);
}

void TavrixCamera::DeviceRejected()
{
    // As the user's own disconnect: the closing link raises no message of
    // its own. The message waits until the reply has been handled.
    DisconnectFromCamera();
    QTimer::singleShot(0, this, [this] { ShowMessage(this, tr("The Device is not matched!")); });
}

void TavrixCamera::OperationTimedOut()
{
    // The camera went silent in the middle of a sequence that locks the
    // window (a settings read among them); without this the window would
    // stay locked for good.
    m_Busy = false;
    m_SettingOpen = false;
    m_ReadingBack = false;
    UpdateControls();
    UpdateStatusLine(QString());
    ShowMessage(this, tr("The camera did not answer. The operation was stopped; please try again."));
}

void TavrixCamera::on_pushButton_Send_clicked()
{
    const QString text = ui->lineEdit_Message->text();
    m_Session->SendCommand(text);
    qCDebug(lcWindow) << "Send message : " << MaskSecrets(text);
}

void TavrixCamera::on_actionCamera_Setting_triggered()
{
    OpenCameraSetup();
}

void TavrixCamera::on_pushButton_CameraSetup_clicked()
{
    OpenCameraSetup();
}

void TavrixCamera::OpenCameraSetup()
{
    if (!RequireConnection() || !RequireLogin(AfterLogin::CameraSetup))
        return;
    ClearLastOutcome();
    m_Session->ReadSettings();
    m_SettingOpen = true;
    UpdateControls();
}

bool TavrixCamera::RequireLogin(AfterLogin then)
{
    // Watching and downloading are open to anyone on the camera's network;
    // changing the camera needs the password the camera itself reported.
    if (m_Session->IsLoggedIn())
        return true;
    if (!m_Session->DeviceChecked()) {
        ShowMessage(this, tr("The camera has not identified itself yet. Please wait a moment and try again."));
        return false;
    }
    if (ShowMessage(this, tr("Please log in before changing the camera.\nLog in now?"),
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        m_AfterLogin = then;
        m_LoginDlg.ShowLogin(m_Session->AdminPassword(), m_Session->MaintPassword());
    }
    return false;
}

void TavrixCamera::LoggedIn()
{
    m_Session->SetLoggedIn();
    const AfterLogin then = m_AfterLogin;
    m_AfterLogin = AfterLogin::Nothing;
    // After the login window has closed, and only if the window still
    // offers what the user asked for.
    QTimer::singleShot(0, this, [this, then] {
        const MainWindowControls controls = DeriveControls(State());
        if (then == AfterLogin::CameraSetup && controls.cameraSetup)
            OpenCameraSetup();
        else if (then == AfterLogin::DeleteFiles && controls.deleteFiles)
            DeleteSelectedFiles();
    });
}

void TavrixCamera::SettingsRead()
{
    if (m_ReadingBack) {
        ReportSettingsReadBack();
        return;
    }
    m_CameraSettingDlg.SetHVariant(m_Session->IsHVariant());
    m_CameraSettingDlg.OpenSettings(m_Session, m_Session->Settings(), m_Session->Endpoint().host,
                                    m_Session->Endpoint().uploadPort);
}

void TavrixCamera::ReadSettingsBack()
{
    // The same read the window opens with; the window stays closed.
    m_ReadingBack = true;
    m_Session->ReadSettings();
}

void TavrixCamera::ReportSettingsReadBack()
{
    m_ReadingBack = false;
    const QString notTaken = m_CameraSettingDlg.NotTakenReport(m_Session->Settings());
    m_Session->EndExchange();
    m_SettingOpen = false;
    UpdateControls();
    if (!notTaken.isEmpty()) {
        ShowMessage(this, notTaken);
        return;
    }
    UpdateStatusLine(tr("The camera took the new settings."));
}

void TavrixCamera::FirmwareVerdict(bool accepted)
{
    // The session has told the camera to apply an accepted image already.
    m_CameraSettingDlg.FirmwareVerdictReceived();
    ShowMessage(nullptr, accepted ? tr("Firmware Update successed, Please re-connect to DVR while booted...")
                                  : tr("Firmware Update Failed..."));
}

void TavrixCamera::CameraSetupDialogClosed(SettingsOutcomes outcome)
{
    const bool readBack = m_CameraSettingDlg.SentChanges() && m_Session->IsConnected();
    if (outcome == SettingsOutcomes(SettingsOutcome::Accepted) && readBack) {
        ReadSettingsBack();
    } else if (outcome == SettingsOutcomes(SettingsOutcome::Accepted)) {
        m_Session->StartStatusPoll();
        QTimer::singleShot(kButtonsBackMs, this, [this] {
            m_SettingOpen = false;
            UpdateControls();
        });
    } else if (outcome.testFlag(SettingsOutcome::NetworkChanged)) {
        ShowMessage(this, tr("Network setting is changed, please re-run this App!"));
        m_WarnOnDisconnect = true;
        Q_EMIT QuitRequested();
    } else if (outcome.testFlag(SettingsOutcome::ResolutionChanged)) {
        if (m_LiveWindow != nullptr) {
            qCDebug(lcWindow) << "Resolution changed, restarting Live View stream...";
            m_LiveWindow->RestartStream();
        }
        ShowMessage(this, tr("Resolution setting is changed, Live View will restart."));
        // The link may have gone while the message was up.
        if (readBack && m_Session->IsConnected()) {
            ReadSettingsBack();
            return;
        }
        m_Session->StartStatusPoll();
        m_SettingOpen = false;
        UpdateControls();
    } else {
        m_WarnOnDisconnect = false;
    }
}
