#pragma once

#include "device/FirmwareUpload.h"
#include "device/FormatJob.h"
#include "device/SettingsPlan.h"
#include "device/SettingsReadBack.h"
#include "link/DeviceSettings.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CommandChannel;
class QCheckBox;
class QComboBox;

namespace Ui {
class CameraSettingDlg;
}

// Shows the camera's settings as last read and, on OK, sends one command
// per changed setting. It also starts the maintenance operations: SD-card
// format, factory reset and firmware upload. Not modal; the main window
// keeps one for its whole life and reopens it after every settings read.
//
// The main window wires it with a few connections: WindowClose to its
// handling of the return code, QuitRequested to quitting, and the upload's
// verdict to FirmwareVerdictReceived. The format job and the upload belong
// to the camera client and watch the camera session themselves.
class CameraSettingDlg : public QWidget
{
    Q_OBJECT
public:
    // Asks for the firmware image: parent, caption, start folder, filter;
    // returns the chosen path, empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    // The format job and the upload are the camera client's: they outlive
    // the dialog's being open, and it only shows them.
    CameraSettingDlg(FormatJob& format, FirmwareUpload& upload, QWidget* parent = nullptr);
    ~CameraSettingDlg() override;

    // link must outlive the dialog's operations; uploadPort is the camera's
    // firmware port on cameraHost.
    void OpenSettings(CommandChannel* link, const DeviceSettings& settings, const QString& cameraHost,
                      int uploadPort);
    bool IsOpen() const { return m_IsOpen; }
    // From the product id: the "H" variant has a single video output.
    void SetHVariant(bool hVariant) { m_HVariant = hVariant; }
    void SetFileChooser(FileChooser chooser) { m_FileChooser = std::move(chooser); }
    // How many files the main window's last listing showed; -1 when none
    // was made on this connection. The format question tells the user.
    void SetListedFileCount(int count) { m_ListedFiles = count; }

    // The last OK sent changes; the camera is read again to see them taken.
    bool SentChanges() const { return m_SentPlan.has_value(); }
    // What of them the camera, read again, does not report, in the window's
    // words; empty when it took them all.
    QString NotTakenReport(const DeviceSettings& reported) const;

    // The maintenance operations, for their time-outs.
    FormatJob& CardFormat() { return m_FormatJob; }
    FirmwareUpload& Firmware() { return m_Upload; }

public Q_SLOTS:
    // The camera has judged the uploaded image. The dialog closes; the
    // main window applies the update and tells the user.
    void FirmwareVerdictReceived();

Q_SIGNALS:
    void WindowClose(SettingsOutcomes outcome);
    // After a factory reset the program must be started again.
    void QuitRequested();
    // A format succeeded: the card holds no files any more.
    void CardFormatted();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void on_pushButton_Okey_clicked();
    void on_pushButton_Cancel_clicked();
    void on_pushButton_ShowPassword_clicked();
    void on_dateTimeEdit_dateTimeChanged(const QDateTime& dateTime);
    void on_comboBox_Resolution_currentIndexChanged(int index);
    void on_comboBox_VideoLength_currentIndexChanged(int index);
    void on_comboBox_Quality_currentIndexChanged(int index);
    void on_comboBox_FrameRate_currentIndexChanged(int index);
    void on_comboBox_MotionSensitivity_currentIndexChanged(int index);
    void on_comboBox_Language_currentIndexChanged(int index);
    void on_comboBox_CvbsOut_currentIndexChanged(int index);
    void on_checkBox_BootRecord_clicked(bool checked);
    void on_checkBox_MotionDetect_clicked(bool checked);
    void on_pushButton_FormatSD_clicked();
    void on_pushButton_Recovery_clicked();
    void on_pushButton_FirmwareUpdate_clicked();
    void on_pushButton_ComputerTime_clicked();

private:
    void FillFromSettings(const DeviceSettings& settings);
    // The widgets whose changes no handler follows: schedule, channel, name.
    void ReadScheduleAndChannel();
    QString CheckMessage(SettingsCheck check) const;
    void ShowPasswordState();
    void FormatFinished(FormatJob::Outcome outcome);
    void UploadEnded();
    void UpdateCursor();
    void ShowFormatState();
    QString FormatQuestionDetail() const;
    void AskToSendFirmware(quint32 crc, qint64 bytes);
    void UploadFailed(FirmwareUpload::Failure failure);
    QString NotTakenLine(const SettingNotTaken& missing) const;
    QString ChoiceText(const QComboBox* box, quint8 index) const;
    QString OnOffText(quint8 value) const;

    std::unique_ptr<Ui::CameraSettingDlg> ui;
    DeviceSettings m_OldSettings;
    DeviceSettings m_NewSettings;
    CommandChannel* m_Link = nullptr;
    bool m_IsOpen = false;
    SettingsOutcomes m_Outcome;
    std::array<QCheckBox*, 24> m_HourBoxes{};
    bool m_HVariant = false;
    bool m_ShowPassword = false;
    QString m_CameraHost;
    int m_UploadPort = 0;
    FileChooser m_FileChooser;
    QString m_FirmwarePath;
    int m_ListedFiles = -1;
    std::optional<SettingsPlan> m_SentPlan;
    FormatJob& m_FormatJob;
    FirmwareUpload& m_Upload;
};
