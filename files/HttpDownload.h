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

    // A camera that sends nothing for this long has stalled.
    static constexpr int DefaultStallTimeoutMs = 30000;
    // Without a listed size no answer may grow a file beyond this.
    static constexpr qint64 MaxUnlistedBytes = 64LL << 30;

    explicit HttpDownload(QObject* parent = nullptr);
    // A download still running is aborted without a status; its partial
    // file is discarded.
    ~HttpDownload() override;

    // What the next StartDownload fetches.
    void SetUrl(const QUrl& url) { m_Url = url; }
    const QUrl& Url() const { return m_Url; }

    // The size the camera listed for the next download, -1 when unknown.
    // An answer of another length fails; the setting is used by the next
    // StartDownload only and then goes back to -1.
    void SetExpectedSize(qint64 bytes);
    // How long a transfer may go without a byte before it fails.
    void SetStallTimeout(int ms);

    // Starts fetching m_Url into folder; the outcome arrives through
    // SendStatusSignal, directly from here when nothing was requested.
    void StartDownload(const QString& folder, int mode);
    // Cancels the current download; the status DL_CANCELED is emitted
    // before this returns.
    void Abort();

    // Why the last download failed, naming the file or folder, for the
    // message the caller shows; empty after a success.
    QString ErrorText() const { return m_ErrorText; }

Q_SIGNALS:
    void SendStatusSignal(int status);
    // Only for DL_MODE_SAVE. total is what the reply reports, <= 0 when the
    // server announced no size; kind is always 1.
    void SendDownloadProgress(qint64 received, qint64 total, int kind);

private Q_SLOTS:
    void HttpHeadersArrived();
    void HttpReadyRead();
    void UpdateDownloadProgress(qint64 received, qint64 total);
    void HttpDownloadFinished();

private:
    bool OpenTarget(const QString& folder, const QString& name);
    void StartRequest(const QUrl& url);
    void FailTransfer(const QString& reason);
    void StopTransfer();
    bool TransferSucceeded();
    // The answer carries the file (a 2xx status), not an error page.
    bool IsFileAnswer() const;
    void ReleaseDownload();

    std::unique_ptr<QSaveFile> m_File;
    QNetworkReply* m_Reply = nullptr;
    QNetworkAccessManager* m_Manager = nullptr;
    bool m_Aborted = false;
    int m_Mode = DL_MODE_SAVE;
    qint64 m_NextExpectedSize = -1;
    qint64 m_ExpectedSize = -1;  // of the running download
    qint64 m_Written = 0;
    int m_StallTimeoutMs = DefaultStallTimeoutMs;
    QUrl m_Url;
    QString m_ErrorText;
};
