#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "files/PartValidator.h"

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
// and the next Start continues it, but only where the camera proves it is
// the same file: the resume asks again for the last bytes the part holds
// (and names the version the part came from, "If-Range", when the camera
// gave one), and the answer must repeat them. When it does not, or names
// another version, the file comes once more from its start, and that answer
// replaces the part from the first byte that differs; bytes it repeats are
// compared, not written again. No answer ever cuts a part before it has
// been accepted, and a part as long as the file is checked the same way
// before it is kept. Neither path is ever followed
// through a symbolic link, and a failure never touches a file already under
// the name.
class ResumableDownload : public QObject
{
    Q_OBJECT
public:
    // A camera that sends nothing for this long has stalled.
    static constexpr int DefaultStallTimeoutMs = 30000;
    // A camera that sends fewer bytes a second than this over a whole window
    // is trickling: it never stalls long enough for the time-out, and at a
    // byte a second a recording would take weeks. The try ends; the part
    // stays.
    static constexpr qint64 DefaultMinimumRate = 16 * 1024;
    static constexpr int DefaultRateWindowMs = 60000;
    // What a resume asks for again before the part's end, to compare.
    static constexpr qint64 DefaultResumeOverlap = 64 * 1024;
    // Without a listed size no answer may grow a file beyond this.
    static constexpr qint64 MaxUnlistedBytes = 64LL << 30;

    explicit ResumableDownload(QNetworkAccessManager& manager, QObject* parent = nullptr);
    // A running download ends without a Finished; its part stays.
    ~ResumableDownload() override;

    void SetStallTimeout(int ms) { m_StallTimeoutMs = ms; }
    // bytesPerSecond 0 takes the floor away.
    void SetRateFloor(qint64 bytesPerSecond, int windowMs = DefaultRateWindowMs);
    void SetResumeOverlap(qint64 bytes) { m_Overlap = qMax<qint64>(1, bytes); }

    // Fetches url into folder/name. size is the listed size (-1 when the
    // listing gave none: a part is then only kept as far as the answer
    // repeats it, and the answer's own length is trusted up to
    // MaxUnlistedBytes); nothing longer is ever written. modified, when
    // valid, becomes the file's modification time. Finished follows, always
    // from the event loop.
    void Start(const QUrl& url, const QString& folder, const QString& name, qint64 size,
               const QDateTime& modified = QDateTime());
    // Ends the running download; Finished(Canceled) is emitted before this
    // returns. The part stays for the next Start.
    void Abort();

    static QString PartPath(const QString& folder, const QString& name);
    // How many bytes of name a part in folder already holds (0 when none,
    // or when the part is not a plain file).
    static qint64 PartBytes(const QString& folder, const QString& name);

    // How many bytes of its part the last download kept and continued
    // after (0: it came from the start), and how many bytes it brought over
    // the network, the repeated ones included.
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
    bool RangeContinuesPart() const;
    void StartOver(const QString& why);
    void ReadBody();
    bool TakePiece(const QByteArray& piece);
    qint64 FirstDifference(const char* bytes, qint64 count);
    bool Append(const char* bytes, qint64 count);
    bool CutPart(qint64 length);
    void KeepValidator();
    void CheckRate();
    void ReplyFinished();
    void ReportProgress(bool force);
    void Complete();
    void Fail(const QString& error);
    void End(DownloadOutcome outcome, const QString& error);
    void DropReply();
    qint64 Limit() const;

    QNetworkAccessManager& m_Manager;
    QNetworkReply* m_Reply = nullptr;
    QFile m_File;
    QByteArray m_PartBytes;  // what is read back from the part to compare
    QElapsedTimer m_SinceProgress;
    QTimer m_RateTimer;
    int m_StallTimeoutMs = DefaultStallTimeoutMs;
    qint64 m_MinimumRate = DefaultMinimumRate;
    int m_RateWindowMs = DefaultRateWindowMs;
    qint64 m_Overlap = DefaultResumeOverlap;

    QUrl m_Url;
    QString m_Folder;
    QString m_Name;
    QDateTime m_Modified;
    qint64 m_Size = -1;        // listed; -1 when unknown
    qint64 m_Announced = -1;   // the whole file's length as the answer announced it
    qint64 m_PartLength = 0;   // bytes of the part on disk
    qint64 m_AskedFrom = 0;    // where the requested range starts; -1 when no range was asked
    qint64 m_Position = 0;     // where in the file the answer's next byte belongs
    qint64 m_WrittenFrom = -1; // where this answer began to write; -1 before it did
    // The answer may replace the part's bytes from the first that differs;
    // otherwise a difference asks for the file from its start once.
    bool m_Replacing = false;
    PartValidator m_Stored;    // the version the part's bytes are of
    PartValidator m_Answered;  // the version the answer named
    qint64 m_ResumedFrom = 0;
    qint64 m_Fetched = 0;
    qint64 m_FetchedAtWindow = 0;
    bool m_AnswerChecked = false;
    bool m_Running = false;
};
