#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Fetches one file at a time from the camera's web server into a local
// folder. The outcome of every started download is one status signal; the
// bytes go straight to disk through a QSaveFile, so a download that does not
// complete never replaces or leaves behind anything in the folder.
// Local name of a file fetched only to be shown: this prefix + its name.
inline constexpr char TempFilePrefix[] = "___TMP_";

class HttpDownload : public QObject
{
    Q_OBJECT
public:
    enum Tag_DownloadMode { DL_MODE_SAVE = 1, DL_MODE_TEMP = 3 };
    enum Tag_DownloadStatus {
        DL_NO_FILE_NAME = 1,
        DL_OPEN_FAILED = 2,
        DL_NETWORK_ERROR = 3,
        DL_CANCELED = 4,
        DL_SAVED = 5,
        DL_TEMP_SAVED = 7
    };

    explicit HttpDownload(QObject* parent = nullptr);
    // A download still running is aborted without a status; its partial
    // file is discarded.
    ~HttpDownload() override;

    // Set by the caller before each start.
    QUrl m_Url;

    // Starts fetching m_Url into folder; the outcome arrives through
    // SendStatusSignal, directly from here when nothing was requested.
    void StartDownload(const QString& folder, int mode);
    // Cancels the current download; the status DL_CANCELED is emitted
    // before this returns.
    void Abort();

Q_SIGNALS:
    void SendStatusSignal(int status);
    // Only for DL_MODE_SAVE. total is what the reply reports, <= 0 when the
    // server announced no size; kind is always 1.
    void SendDownloadProgress(qint64 received, qint64 total, int kind);

private Q_SLOTS:
    void HttpReadyRead();
    void UpdateDownloadProgress(qint64 received, qint64 total);
    void HttpDownloadFinished();

private:
    void StartRequest(const QUrl& url);
    void StopTransfer();
    bool TransferSucceeded() const;
    void ReleaseDownload();

    std::unique_ptr<QSaveFile> m_File;
    QNetworkReply* m_Reply = nullptr;
    QNetworkAccessManager* m_Manager = nullptr;
    bool m_Aborted = false;
    int m_Mode = DL_MODE_SAVE;
};
