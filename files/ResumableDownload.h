#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Local name of a file fetched only to be shown: this prefix + its name.
inline constexpr char TempFilePrefix[] = "___TMP_";

// How a download ended.
enum class DownloadOutcome {
    Saved,
    NoFileName,    // the local name is not a plain file name; nothing was requested
    FolderUnusable,  // the folder is missing, not a folder, or not writable; nothing was requested
    Failed,        // the camera, the network or the disk failed, or something is in the way
    Canceled,
};
Q_DECLARE_METATYPE(DownloadOutcome)

// Fetches one camera file into a folder so that a file under its own name is
// always complete: the bytes go to ".<name>.part", which becomes <name> only
// once all the listed bytes are flushed to disk. An interrupted part stays
// and the next Start continues it with a byte range; a server that does not
// continue exactly where the part ends is read from the start again.
// Neither path is ever followed through a symbolic link, and a failure
// never touches a file already under the name.
class ResumableDownload : public QObject
{
    Q_OBJECT
public:
    // A camera that sends nothing for this long has stalled.
    static constexpr int DefaultStallTimeoutMs = 30000;
    // Without a listed size no answer may grow a file beyond this.
    static constexpr qint64 MaxUnlistedBytes = 64LL << 30;

    explicit ResumableDownload(QNetworkAccessManager& manager, QObject* parent = nullptr);
    // A running download ends without a Finished; its part stays.
    ~ResumableDownload() override;

    void SetStallTimeout(int ms) { m_StallTimeoutMs = ms; }

    // Fetches url into folder/name. size is the listed size (-1 when the
    // listing gave none: no resume then, and the answer's own length is
    // trusted up to MaxUnlistedBytes); nothing longer is ever written.
    // modified, when valid, becomes the file's modification time. Finished
    // follows, always from the event loop.
    void Start(const QUrl& url, const QString& folder, const QString& name, qint64 size,
               const QDateTime& modified = QDateTime());
    // Ends the running download; Finished(Canceled) is emitted before this
    // returns. The part stays for the next Start.
    void Abort();

    static QString PartPath(const QString& folder, const QString& name);
    // How many bytes of name a part in folder already holds (0 when none,
    // or when the part is not a plain file).
    static qint64 PartBytes(const QString& folder, const QString& name);

    // Where the last transfer began in the file (0: from the start) and how
    // many bytes it brought over the network.
    qint64 ResumedFrom() const { return m_ResumedFrom; }
    qint64 BytesFetched() const { return m_Fetched; }

Q_SIGNALS:
    // received counts the whole file, the resumed part included; total is
    // the listed size, or the announced one when none was listed (<= 0 when
    // neither is known). At most every 100 ms, and once at the end.
    void Progress(qint64 received, qint64 total);
    // error says why, for the trace and the sync report, which name the file.
    void Finished(DownloadOutcome outcome, const QString& error);

private:
    void Begin();
    bool CheckFolder();
    bool OpenPart();
    void Request();
    bool AcceptAnswer();
    bool AcceptPartialAnswer();
    void StartOver();
    void ReadBody();
    void ReplyFinished();
    void ReportProgress(bool force);
    void Complete();
    void Fail(const QString& error, bool discardPart);
    void End(DownloadOutcome outcome, const QString& error, bool discardPart = false);
    void DropReply();
    qint64 Limit() const;

    QNetworkAccessManager& m_Manager;
    QNetworkReply* m_Reply = nullptr;
    QFile m_File;
    QElapsedTimer m_SinceProgress;
    int m_StallTimeoutMs = DefaultStallTimeoutMs;

    QUrl m_Url;
    QString m_Folder;
    QString m_Name;
    QDateTime m_Modified;
    qint64 m_Size = -1;       // listed; -1 when unknown
    qint64 m_Announced = -1;  // the whole file's length as the answer announced it
    qint64 m_Written = 0;     // bytes of the part on disk
    qint64 m_RequestedFrom = 0;
    qint64 m_ResumedFrom = 0;
    qint64 m_Fetched = 0;
    bool m_AnswerChecked = false;
    bool m_Running = false;
};
