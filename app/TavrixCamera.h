#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QTranslator>

#include "app/About.h"
#include "config/LoginDlg.h"
#include "files/FileRecord.h"
#include "files/SelectedFile.h"
#include "protocol/CameraEndpoint.h"
#include "local/LocalSetting.h"

class HttpDownload;
class JpgViewer;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTimer;
class TcpClient;
class WifiCommand;

namespace Ui {
class TavrixCamera;
}

// Which reply sequence the dispatcher is in; replies carry no request id,
// so this alone says what a reply answers.
enum Tag_ReceiveType {
    RCV_IDLE = 0,
    RCV_FILE_LIST = 1,
    RCV_SD_CHECK = 2,
    RCV_PICTURE_LIST = 4,
    RCV_CAMERA_SETTING = 7,
    RCV_DELETE = 8,
    RCV_RECORD_STATUS = 9,
    RCV_SETTING_DIALOG = 10,
};

// The file operation that runs once the SD card has been checked.
enum Tag_FileAction {
    ACT_FILE_LIST = 0,
    ACT_DOWNLOAD = 1,
    ACT_ONLINE_PLAY = 2,
    ACT_DELETE = 3,
};

// How the settings dialog ended, as bits.
enum Tag_ReturnCode {
    RET_NULL = 0,
    RET_NORMAL = 1,
    RET_NET_UPDETED = 2,
    RET_RESOLUTION_UPDATED = 4,
    RET_STOP = 255,
};

// The main window: owns every other window, runs the connection with the
// camera, dispatches its replies and drives the file operations.
class TavrixCamera : public QMainWindow
{
    Q_OBJECT
public:
    explicit TavrixCamera(const CameraEndpoint& endpoint = CameraEndpoint(), QWidget* parent = nullptr);
    ~TavrixCamera() override;

    void SetControlsEnabled(bool on);
    void SetCameraButtonsEnabled(bool on);
    void UpdateStatusLine(const QString& text);
    void ApplyLanguageSetting();
    QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    void ConnectToCamera();
    void DisconnectFromCamera();

    void CheckSdStatus(int action);
    void RunPendingAction();
    void RequestFileList();

    // Read-only views for the tests and the benchmarks.
    int receiveType() const { return m_ReceiveType; }
    bool isLoggedIn() const { return m_LoggedIn; }
    const QString& productId() const { return m_ProductId; }
    const WifiCommand* wifiCommand() const { return m_WifiCommand; }

Q_SIGNALS:
    void recordingStatusChanged(bool isRecording, int recType);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void JpgViewerWindowClosed();
    void CameraSetupDialogClosed(quint8 code);
    void Start();
    void Connected();
    void Disconnected();
    void ReadedData(QByteArray data, int descriptor);
    void ConnectTimeout();
    void CameraStatusTimeout();
    void OperationTimeout();
    void LoginSucceeded();
    void HttpDownloadStatus(int status);
    void HttpDownloadProgress(qint64 received, qint64 total, int kind);
    void on_actionCamera_Setting_triggered();
    void on_actionLocal_Setting_triggered();
    void on_actionAbout_triggered();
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
    void DoOnlinePlayer();

private:
    void InitWindow();
    void RetranslateForm();

    // Dispatcher branches, one per receive state (see ReadedData).
    bool HandleAnyStateReply(const QString& text);
    void HandleRecordStatusReply(const QString& text);
    void HandleCameraSettingReply(const QString& text);
    void HandleSettingDialogReply(const QString& text);
    void HandleSdCheckReply(const QString& text);
    void HandleFileListReply(const QString& text);
    void HandleDeleteReply(const QString& text);
    void StoreProductId(const QString& productId);
    void RunDeviceCheck();
    bool RequireLogin();

    // File list.
    void ParseFileEntry(QString message);
    void SortFileList();
    void FillFileTable();
    void LockWindow();
    void UnlockWindow();
    void StartOperationTimer();
    void StopOperationTimer();

    // Download, online play and delete.
    void CollectSelectedFiles();
    void SetRowStatus(int row, int column, const QString& text);
    void StartDownloads();
    void StartCurrentDownload();
    void NextDownload();
    void FinishDownloads();
    void SetDownloadQueueRunning(bool running);
    void StopDownloads();
    void StartDelete();
    void SendDeleteCommand(int index, bool traced);
    void RemoveDeletedRows();
    QString CameraFileUrl(const QString& name) const;
    QString OnlineVideoUrl(const QString& name) const;

    bool m_GpsOn = false;
    bool m_IsRecording = false;
    int m_record_type = -1;
    About m_About;
    LoginDlg m_LoginDlg;
    LocalSetting m_LocalSetting;
    Ui::TavrixCamera* ui;
    QString m_BuildDate;
    WifiCommand* m_WifiCommand = nullptr;
    bool m_IsConnected = false;
    int m_ReceiveType = RCV_IDLE;
    int m_CameraMode = 0;
    QString m_WlanStatusText;
    QString m_CameraStatusText;
    QString m_LoginResult;
    QString m_AdminPassword;
    QString m_MaintPassword;
    QString m_ProductId;
    QTranslator m_EmptyTranslator;
    QTranslator m_EnTranslator;
    QTranslator m_JpTranslator;
    QPushButton* m_ConnectButton = nullptr;
    QPushButton* m_SendButton = nullptr;
    QStatusBar* m_StatusBar = nullptr;
    QTimer* m_StatusTimer = nullptr;
    QTimer* m_ConnectTimer = nullptr;
    TcpClient* m_TcpClient = nullptr;
    CameraEndpoint m_Endpoint;
    QString m_CameraIp;
    int m_CameraPort = 0;
    bool m_WarnOnDisconnect = false;
    quint16 m_DeleteAnswers = 0;
    JpgViewer* m_JpgViewer = nullptr;
    QString m_OnlineTempPath;
    QList<FileRecord>* m_FileList = nullptr;
    QList<SelectedFile> m_SelectedFiles;
    QStandardItemModel* m_FileModel = nullptr;
    HttpDownload* m_HttpDownload = nullptr;
    int m_FilelistCount = 0;
    int m_DeleteCounter = 0;
    int m_DownloadIndex = 0;
    int m_PendingAction = ACT_FILE_LIST;
    QElapsedTimer m_ListingProgressClock;

    // Safety additions: the camera's identity must be checked and a login
    // must succeed before anything may change the camera, and a sequence the
    // camera stops answering must not leave the window locked.
    bool m_ProductIdReceived = false;
    bool m_MaintPasswordReceived = false;
    bool m_DeviceChecked = false;
    bool m_LoggedIn = false;
    QTimer* m_OperationTimer = nullptr;

};
