#pragma once

#include <QMainWindow>
#include <QModelIndex>
#include <QString>

#include <memory>

#include "app/About.h"
#include "app/InterfaceLanguage.h"
#include "app/LiveWindow.h"
#include "app/PostedMessages.h"
#include "app/CameraStatusLine.h"
#include "client/CameraClient.h"
#include "client/MainWindowControls.h"
#include "device/ReturnCode.h"
#include "dialogs/CameraSettingDlg.h"
#include "dialogs/LocalSetting.h"
#include "dialogs/LoginDlg.h"
#include "files/CameraFile.h"
#include "files/DownloadQueue.h"
#include "link/SessionTimings.h"
#include "protocol/CameraEndpoint.h"

class CameraSession;
class DownloadSummaryBar;
class FileBrowser;
class LiveView;
class PlayerWindows;
class JpgViewer;
class QAction;
class QStatusBar;

namespace Ui {
class TavrixCamera;
}

// The main window: owns every other window and wires the camera client to
// its widgets. The client's questions are worded and asked here.
class TavrixCamera : public QMainWindow
{
    Q_OBJECT
public:
    // makePlayer builds the players of the live view and the file players.
    explicit TavrixCamera(const CameraEndpoint& endpoint = CameraEndpoint(),
                          const SessionTimings& timings = SessionTimings(),
                          LiveWindow::PlayerFactory makePlayer = LiveWindow::PlayerFactory(), QWidget* parent = nullptr);
    ~TavrixCamera() override;

    void ApplyLanguageSetting();

    void ConnectToCamera();
    void DisconnectFromCamera();

Q_SIGNALS:
    void recordingStatusChanged(bool isRecording, int recType);
    // The program must end: the camera's network or its whole configuration
    // changed. The program entry quits on it.
    void QuitRequested();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void JpgViewerWindowClosed();
    void CameraSetupDialogClosed(SettingsOutcomes outcome);
    void on_actionCamera_Setting_triggered();
    void on_actionLocal_Setting_triggered();
    void on_actionAbout_triggered();
    void on_actionOpenDownloadFolder_triggered();
    void on_actionDownloadNew_triggered();
    void on_actionChinese_triggered();
    void on_actionEnglish_triggered();
    void on_actionJapanese_triggered();
    void on_pushButton_Connect_clicked();
    void on_pushButton_Send_clicked();
    void on_pushButton_FileList_clicked();
    void on_pushButton_DownloadFile_clicked();
    void on_pushButton_OnlinePlayer_clicked();
    void on_pushButton_DeleteFile_clicked();
    void on_pushButton_CameraSetup_clicked();
    void on_pushButton_LocalSetup_clicked();
    void on_pushButton_About_clicked();
    void on_pushButton_LiveVideo_clicked();
    void on_actionLive_video_triggered();
    void LiveWindowClosed();
    void DoFilePlayer();
    void on_pushButton_FilePlayer_clicked();

private:
    void InitWindow();
    void WireLink();
    void WireSettings();
    void WireListing();
    void WireDownloads();
    void RetranslateForm();
    MainWindowState State() const;
    // Brings every button and action in line with State(); called after
    // each change of it.
    void UpdateControls();
    // What the last operation left to read, the status line's own text and
    // the download summary, goes when the next one starts.
    void ClearLastOutcome();
    void ShowNotConnected();
    void DeleteSelectedFiles();

    // Session events.
    void Connected();
    void Disconnected();
    void ConnectTimedOut();
    void RecordingStatusChanged(bool isRecording, int recType);
    void DeviceRejected();
    void OperationTimedOut();
    // After OK sent changes the settings were read once more, without the
    // window, to tell the user what the camera did not take.
    void ReportSettingsReadBack();
    void FirmwareVerdict(bool accepted);

    // File list.
    void ListingFinished(bool stoppedAtLimit);
    void CardFormatted();
    void WireFileTable();
    void StartThumbnails();

    // Download, online play and delete.
    // A double click or Enter on a row: online play of its file, when the
    // Online Player button could.
    void PlayActivatedRow(const QModelIndex& index);
    // After a queue: what was saved, failed and skipped, and where.
    void ShowQueueSummary(int saved, int failed, int skipped);
    void PlayOnline(const CameraFile& file);

    About m_About;
    LoginDlg m_LoginDlg;
    LocalSetting m_LocalSetting;
    CameraSettingDlg* m_CameraSettingDlg = nullptr;
    Ui::TavrixCamera* ui;
    QString m_BuildDate;
    int m_CameraMode = 0;
    bool m_WarnOnDisconnect = false;
    std::unique_ptr<CameraStatusLine> m_StatusLine;
    PostedMessages* m_Posted = nullptr;
    InterfaceLanguage m_Language;
    QStatusBar* m_StatusBar = nullptr;
    CameraClient* m_Client = nullptr;
    CameraSession* m_Session = nullptr;
    FileBrowser* m_Files = nullptr;
    QAction* m_DeleteAction = nullptr;
    JpgViewer* m_JpgViewer = nullptr;
    LiveWindow::PlayerFactory m_MakePlayer;
    LiveView* m_Live = nullptr;
    PlayerWindows* m_Players = nullptr;
    DownloadSummaryBar* m_DownloadSummary = nullptr;
};
