/*
 * Keeps two copies of the settings read: m_OldSettings stays untouched, and m_NewSettings is
 * written by the widget handlers. On OK, the dialog reads the widgets that no handler follows,
 * builds a SettingsPlan from both copies, sends its commands and closes with its outcome.
 * OpenSettings must come first: it resets both copies, the link, the kept plan and the outcome,
 * then refills the widgets, whose change signals write back into m_NewSettings. The clock goes out
 * on each edit, apart from OK. Format and firmware upload run on objects owned elsewhere; the
 * dialog starts them, answers their signals and shows the wait cursor while either runs.
 */
#include "dialogs/CameraSettingDlg.h"

#include "device/Crc32b.h"
#include "device/DeviceLog.h"
#include "link/CommandChannel.h"
#include "protocol/Protocol.h"
#include "widgets/MessageBox.h"
#include "ui_CameraSettingDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QSignalBlocker>

namespace {

// A combo box's index as a settings field: no selection, or one the
// field cannot hold, is "no value".
quint8 ChoiceOf(int index)
{
    // Example: -1 gives NoValue, 3 gives 3, and any index at or above NoValue gives NoValue as
    // well.
    return index < 0 || index >= NoValue ? NoValue : static_cast<quint8>(index);
}

// The default chooser; SetFileChooser can replace it.
QString ChooseWithFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

}  // namespace

CameraSettingDlg::CameraSettingDlg(FormatJob& format, FirmwareUpload& upload, QWidget* parent)
    : QWidget(parent, Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::CameraSettingDlg>()),
      m_FileChooser(ChooseWithFileDialog),
      m_FormatJob(format),
      m_Upload(upload)
{
    ui->setupUi(this);
    // Box i stands for hour i: fill and read both index scheduleHours by the position in this
    // array.
    m_HourBoxes = {ui->checkBox_S00, ui->checkBox_S01, ui->checkBox_S02, ui->checkBox_S03, ui->checkBox_S04,
                   ui->checkBox_S05, ui->checkBox_S06, ui->checkBox_S07, ui->checkBox_S08, ui->checkBox_S09,
                   ui->checkBox_S10, ui->checkBox_S11, ui->checkBox_S12, ui->checkBox_S13, ui->checkBox_S14,
                   ui->checkBox_S15, ui->checkBox_S16, ui->checkBox_S17, ui->checkBox_S18, ui->checkBox_S19,
                   ui->checkBox_S20, ui->checkBox_S21, ui->checkBox_S22, ui->checkBox_S23};
    connect(&m_FormatJob, &FormatJob::Finished, this, &CameraSettingDlg::FormatFinished);
    // With a count of 10 the bar runs from 0 to 9, so a last value of 9 shows it full.
    connect(&m_Upload, &FirmwareUpload::BlocksPlanned, this, [this](int count) {
        ui->progressBar->setRange(0, count - 1);
        ui->progressBar->setValue(0);
    });
    connect(&m_Upload, &FirmwareUpload::BlockSent, ui->progressBar, &QProgressBar::setValue);
    // A failure may be reported from inside the upload socket's own signal:
    // its box opens from the event loop.
    connect(&m_Upload, &FirmwareUpload::Failed, this, &CameraSettingDlg::UploadFailed, Qt::QueuedConnection);
    // The question waits until the summing turn has ended.
    m_Upload.SetConfirmation(true);
    connect(&m_Upload, &FirmwareUpload::Summed, this, &CameraSettingDlg::AskToSendFirmware, Qt::QueuedConnection);
}

CameraSettingDlg::~CameraSettingDlg() = default;

void CameraSettingDlg::OpenSettings(CommandChannel* link, const DeviceSettings& settings, const QString& cameraHost,
                                    int uploadPort)
{
    m_OldSettings = settings;
    m_NewSettings = settings;
    // A close without OK, by Cancel or by the title bar, reports Accepted alone.
    m_Outcome = SettingsOutcome::Accepted;
    m_IsOpen = true;
    m_Link = link;
    m_CameraHost = cameraHost;
    m_UploadPort = uploadPort;
    // Dropping the old plan means SentChanges speaks only of an OK given during this opening.
    m_SentPlan.reset();
    // The bar shows the upload of this opening, not the one before.
    if (!m_Upload.IsRunning()) {
        ui->progressBar->setRange(0, 1);
        ui->progressBar->setValue(0);
    }

    // Clearing and refilling the list moves its index, and the handler writes those passing values
    // into m_NewSettings; FillFromSettings below writes the read ones back.
    ui->comboBox_Resolution->clear();
    ui->comboBox_Resolution->addItems(settings.resolutionNames);
    ui->comboBox_CvbsOut->clear();
    ui->comboBox_CvbsOut->addItem(QStringLiteral("NTSC"));

    // Settings this camera model does not offer: still carried, never shown.
    ui->label_CvbsOut->hide();
    ui->comboBox_CvbsOut->hide();
    ui->checkBox_BootRecord->hide();
    for (QCheckBox* box : m_HourBoxes)
        box->hide();
    ui->label_VideoLength->hide();
    ui->comboBox_VideoLength->hide();
    show();
    // This must follow the refills above, otherwise m_NewSettings would keep the values the clears
    // and additions left in it.
    FillFromSettings(settings);
}

void CameraSettingDlg::FillFromSettings(const DeviceSettings& settings)
{
    // The combo boxes report these through their change handlers, which
    // write the same values back, or "no value" for one they cannot show.
    ui->comboBox_Resolution->setCurrentIndex(settings.frontResolution);
    ui->comboBox_VideoLength->setCurrentIndex(settings.videoLength);
    ui->comboBox_Quality->setCurrentIndex(settings.quality);
    ui->comboBox_FrameRate->setCurrentIndex(settings.frameRate);
    ui->comboBox_MotionSensitivity->setCurrentIndex(settings.motionSensitivity);
    ui->comboBox_Language->setCurrentIndex(settings.language);
    ui->comboBox_CvbsOut->setCurrentIndex(settings.videoOut);

    // A setting the camera did not report shows unchecked; its field keeps
    // "no value" until the user clicks the box.
    ui->checkBox_BootRecord->setChecked(settings.bootRecord != 0 && settings.bootRecord != NoValue);
    ui->checkBox_MotionDetect->setChecked(settings.motionDetection != 0 && settings.motionDetection != NoValue);
    ui->checkBox_Son->setChecked(settings.scheduleMode != 0);
    for (int hour = 0; hour < int(m_HourBoxes.size()); ++hour)
        m_HourBoxes[hour]->setChecked(settings.scheduleHours[hour] != 0);

    {
        // Showing the camera's clock is not a change to send back; only the
        // user's own edits are.
        const QSignalBlocker quiet(ui->dateTimeEdit);
        ui->dateTimeEdit->setDateTime(settings.cameraTime);
    }
    ui->lineEdit_Version->setText(settings.version);
    // The decoded name is for display only; the plan sends the stored bytes.
    ui->lineEdit_DeviceName->setText(CommandText::Decode(settings.wifiName));
    // Empty boxes mean no password change is requested unless the user types again.
    ui->lineEdit_Password->clear();
    ui->lineEdit_NewPassword->clear();
    ui->lineEdit_ConfirmPassword->clear();

    ui->comboBox_Channel->clear();
    ui->comboBox_Channel->addItems(WifiChannelNames);
    // The channel list is rebuilt on every opening; an index outside the table shows the first
    // entry.
    ui->comboBox_Channel->setCurrentIndex(settings.wifiChannel < WifiChannelNames.size() ? settings.wifiChannel : 0);
}

void CameraSettingDlg::ReadScheduleAndChannel()
{
    // A checked box becomes mode 1 and an unchecked one mode 0, whatever mode the camera reported.
    m_NewSettings.scheduleMode = ui->checkBox_Son->isChecked() ? 1 : 0;
    for (int hour = 0; hour < int(m_HourBoxes.size()); ++hour)
        m_NewSettings.scheduleHours[hour] = m_HourBoxes[hour]->isChecked() ? 1 : 0;
    m_NewSettings.wifiChannel = ChoiceOf(ui->comboBox_Channel->currentIndex());
}

void CameraSettingDlg::on_pushButton_Okey_clicked()
{
    // Before the first OpenSettings there is no link, and OK does nothing.
    if (m_Link == nullptr)
        return;
    // This must run before Build; no handler has written these fields.
    ReadScheduleAndChannel();
    const PasswordEntry passwords(ui->lineEdit_Password->text(), ui->lineEdit_NewPassword->text(),
                                  ui->lineEdit_ConfirmPassword->text());
    const SettingsPlan plan = SettingsPlan::Build(m_OldSettings, m_NewSettings, passwords, m_HVariant);
    // On a refusal the dialog stays open and nothing is sent.
    if (!plan.IsAccepted()) {
        ShowMessageBox(this, CheckMessage(plan.Check()));
        return;
    }
    // Commands are sent in the plan's order.
    for (const QByteArray& command : plan.Commands())
        m_Link->SendCommandBytes(command);
    // The plan is kept only when it sent something, so an OK without changes asks for no
    // read-back.
    if (!plan.SentFields().isEmpty())
        m_SentPlan = plan;
    m_Outcome = plan.Outcome();
    close();
}

// Only refusals come here; Accepted yields an empty text.
QString CameraSettingDlg::CheckMessage(SettingsCheck check) const
{
    switch (check) {
    case SettingsCheck::CurrentPasswordIncorrect:
        return tr("Current password is incorrect!");
    case SettingsCheck::PasswordLength:
        return tr("The length of password must be 8~63 characters!");
    case SettingsCheck::PasswordCharacters:
        return tr("The password may hold only ASCII letters, digits, spaces and symbols!");
    case SettingsCheck::PasswordMismatch:
        return tr("New password and confirmation do not match!");
    case SettingsCheck::SsidLength:
        return tr("The length of WIFI SSID must be 2~32bytes limit!");
    case SettingsCheck::ReservedText:
        return tr("The WIFI SSID and password must not contain \"CMD_\"!");
    case SettingsCheck::Accepted:
        break;
    }
    return QString();
}

void CameraSettingDlg::on_pushButton_Cancel_clicked()
{
    // Nothing is sent, but clock edits already went out as they were made.
    m_Outcome = SettingsOutcome::Accepted;
    close();
}

void CameraSettingDlg::on_pushButton_ShowPassword_clicked()
{
    // One switch governs all three boxes, so they always show alike.
    m_ShowPassword = !m_ShowPassword;
    const QLineEdit::EchoMode echo = m_ShowPassword ? QLineEdit::Normal : QLineEdit::Password;
    ui->lineEdit_Password->setEchoMode(echo);
    ui->lineEdit_NewPassword->setEchoMode(echo);
    ui->lineEdit_ConfirmPassword->setEchoMode(echo);
    ShowPasswordState();
}

void CameraSettingDlg::ShowPasswordState()
{
    ui->pushButton_ShowPassword->setText(m_ShowPassword ? tr("Hide") : tr("Show"));
}

void CameraSettingDlg::on_dateTimeEdit_dateTimeChanged(const QDateTime& dateTime)
{
    // Each edit sends the clock at once rather than waiting for OK.
    if (m_Link == nullptr)
        return;
    m_NewSettings.cameraTime = dateTime;
    const QString command = DateSetCommand(dateTime);
    m_Link->SendCommand(command);
    qCDebug(lcDevice).noquote() << command;
}

void CameraSettingDlg::on_pushButton_ComputerTime_clicked()
{
    // To the second, as the camera keeps it; a time the editor already
    // shows raises no change, yet the user asked for it to be set.
    QDateTime now = QDateTime::currentDateTime();
    // Cuts the milliseconds so that equality with the editor is decided to the second.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (ui->dateTimeEdit->dateTime() == now)
        on_dateTimeEdit_dateTimeChanged(now);
    else
        ui->dateTimeEdit->setDateTime(now);
}

void CameraSettingDlg::on_comboBox_Resolution_currentIndexChanged(int index)
{
    // These handlers also fire when OpenSettings clears and fills the boxes, not only on the
    // user's choice.
    m_NewSettings.frontResolution = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_VideoLength_currentIndexChanged(int index)
{
    m_NewSettings.videoLength = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_Quality_currentIndexChanged(int index)
{
    m_NewSettings.quality = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_FrameRate_currentIndexChanged(int index)
{
    m_NewSettings.frameRate = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_MotionSensitivity_currentIndexChanged(int index)
{
    m_NewSettings.motionSensitivity = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_Language_currentIndexChanged(int index)
{
    m_NewSettings.language = ChoiceOf(index);
}

void CameraSettingDlg::on_comboBox_CvbsOut_currentIndexChanged(int index)
{
    m_NewSettings.videoOut = ChoiceOf(index);
}

void CameraSettingDlg::on_checkBox_BootRecord_clicked(bool checked)
{
    // "clicked" fires only on the user's action, not on setChecked, which is why an unreported
    // value stays "no value" until clicked.
    m_NewSettings.bootRecord = checked ? 1 : 0;
}

void CameraSettingDlg::on_checkBox_MotionDetect_clicked(bool checked)
{
    m_NewSettings.motionDetection = checked ? 1 : 0;
}

void CameraSettingDlg::on_pushButton_FormatSD_clicked()
{
    if (m_Link == nullptr)
        return;
    // The detail tells how many files will be lost, as the last file listing counted them.
    if (AskMessageBox(this, tr("Do you really want to format SD?\n"), FormatQuestionDetail()) != QMessageBox::Ok)
        return;
    m_FormatJob.Start(m_Link);
    // The cursor and label are set after Start, so they already see the job running.
    UpdateCursor();
    ShowFormatState();
}

QString CameraSettingDlg::FormatQuestionDetail() const
{
    // -1 is the starting value, kept until the main window passes a listing's count.
    if (m_ListedFiles < 0)
        return tr("No file list was made since connecting, so how many files the card holds is unknown. All of "
                  "them will be erased.");
    return tr("Files on the card at the last file list: %1. All of them will be erased.").arg(m_ListedFiles);
}

void CameraSettingDlg::ShowFormatState()
{
    ui->label_FormatStatus->setText(m_FormatJob.IsRunning() ? tr("Formatting the SD card...") : QString());
}

void CameraSettingDlg::FormatFinished(FormatJob::Outcome outcome)
{
    // The cursor and label are cleared before any message box opens.
    UpdateCursor();
    ShowFormatState();
    switch (outcome) {
    case FormatJob::Outcome::Succeeded:
        // Only success tells the main window the card is empty.
        Q_EMIT CardFormatted();
        ShowMessageBox(nullptr, tr("Format successed."));
        break;
    case FormatJob::Outcome::Failed:
        ShowMessageBox(nullptr, tr("Format failed."));
        break;
    case FormatJob::Outcome::NoAnswer:
        ShowMessageBox(nullptr, tr("The camera stopped answering while formatting the SD card."));
        break;
    case FormatJob::Outcome::Unconfirmed:
        ShowMessageBox(nullptr, tr("The camera never reported formatting the SD card: it may not have been formatted."));
        break;
    }
}

void CameraSettingDlg::on_pushButton_Recovery_clicked()
{
    if (m_Link == nullptr)
        return;
    if (AskMessageBox(this, tr("Do you really want to recovery?\n")) != QMessageBox::Ok)
        return;
    // Nothing waits for an answer: the command goes out and the program is asked to quit.
    m_Link->SendCommand(QLatin1String(Protocol::FactoryReset));
    ShowMessageBox(nullptr, tr("Please re-run this APP while recover successed."));
    Q_EMIT QuitRequested();
}

void CameraSettingDlg::on_pushButton_FirmwareUpdate_clicked()
{
    if (m_Link == nullptr)
        return;
    // The old filter stays, second: it shows every file.
    const QString filters = tr("Firmware images (*.img *.bin)") + QStringLiteral(";;") + tr("img files(*)");
    const QString path = m_FileChooser(this, tr("Open image file"), QDir::homePath(), filters);
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // A false start means the file could not be read or was empty; the button stays enabled.
    if (!m_Upload.Start(m_Link, path, m_CameraHost, m_UploadPort)) {
        const QString shown = QDir::toNativeSeparators(path);
        ShowMessageBox(this, tr("The firmware file cannot be read or is empty:\n%1").arg(shown));
        return;
    }
    m_FirmwarePath = path;
    // The button stays disabled until UploadEnded, which every ending path calls.
    ui->pushButton_FirmwareUpdate->setEnabled(false);
    UpdateCursor();
}

void CameraSettingDlg::AskToSendFirmware(quint32 crc, qint64 bytes)
{
    const QString question = tr("Update the camera with %1 (%2, CRC %3)? Do not switch the camera off.")
                                 .arg(QFileInfo(m_FirmwarePath).fileName(), QLocale().formattedDataSize(bytes),
                                      Crc32b::Text(crc));
    // OK lets the upload go on; any other answer abandons it and re-enables the button.
    if (AskMessageBox(this, question) == QMessageBox::Ok) {
        m_Upload.Confirm();
        return;
    }
    m_Upload.Abandon();
    UploadEnded();
}

void CameraSettingDlg::FirmwareVerdictReceived()
{
    // The dialog closes only if it is still open, so a verdict after closing emits no second
    // WindowClose.
    m_Upload.VerdictReceived();
    UploadEnded();
    if (m_IsOpen)
        close();
}

void CameraSettingDlg::UploadEnded()
{
    ui->pushButton_FirmwareUpdate->setEnabled(true);
    UpdateCursor();
}

void CameraSettingDlg::UpdateCursor()
{
    // A format and an upload may overlap; the wait cursor lasts until both end.
    if (m_FormatJob.IsRunning() || m_Upload.IsRunning())
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void CameraSettingDlg::UploadFailed(FirmwareUpload::Failure failure)
{
    // The button and cursor come back before the failure is shown.
    UploadEnded();
    switch (failure) {
    case FirmwareUpload::Failure::UnreadableFile:
        ShowMessageBox(nullptr, tr("The firmware file could not be read to the end; the update was stopped."));
        break;
    case FirmwareUpload::Failure::ConnectionFailed:
        ShowMessageBox(nullptr, tr("The camera did not accept the firmware upload connection."));
        break;
    case FirmwareUpload::Failure::ConnectionLost:
        ShowMessageBox(nullptr, tr("The firmware upload connection was lost before the whole file was sent."));
        break;
    case FirmwareUpload::Failure::NoVerdict:
        ShowMessageBox(nullptr, tr("The camera did not report whether it accepted the firmware."));
        break;
    }
}

void CameraSettingDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets texts to the form's own, so the Show/Hide button and the format
        // label, which are set in code, are written again.
        ui->retranslateUi(this);
        ShowPasswordState();
        ShowFormatState();
    }
    QWidget::changeEvent(event);
}

void CameraSettingDlg::closeEvent(QCloseEvent* event)
{
    m_IsOpen = false;
    // Every close emits this, whether from OK, Cancel, the firmware verdict or the title bar.
    Q_EMIT WindowClose(m_Outcome);
    event->accept();
}
