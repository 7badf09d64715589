#include "files/ResumableDownload.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

#include "files/CameraFileName.h"
#include "files/PlatformFile.h"

Q_LOGGING_CATEGORY(lcDownload, "norva.download")

namespace {

// What the reply may hold before it stops reading the socket: memory stays
// the same whatever the size of the file, and a slow disk throttles the
// transfer instead of growing memory.
constexpr qint64 ReplyBufferBytes = 1 << 20;
constexpr qint64 ProgressIntervalMs = 100;

// "bytes first-last/total"; false for any other form.
bool ParseContentRange(const QByteArray& header, qint64& first, qint64& last, qint64& total)
{
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes "))
        return false;
    const QByteArray bounds = text.mid(6).trimmed();
    const int dash = bounds.indexOf('-');
    const int slash = bounds.indexOf('/');
    if (dash <= 0 || slash <= dash)
        return false;
    bool firstOk = false;
    bool lastOk = false;
    bool totalOk = false;
    first = bounds.left(dash).toLongLong(&firstOk);
    last = bounds.mid(dash + 1, slash - dash - 1).toLongLong(&lastOk);
    total = bounds.mid(slash + 1).toLongLong(&totalOk);
    return firstOk && lastOk && totalOk;
}

}  // namespace

ResumableDownload::ResumableDownload(QNetworkAccessManager& manager, QObject* parent)
    : QObject(parent), m_Manager(manager)
{
    qRegisterMetaType<DownloadOutcome>();
    connect(&m_RateTimer, &QTimer::timeout, this, &ResumableDownload::CheckRate);
}

ResumableDownload::~ResumableDownload()
{
    DropReply();
}

void ResumableDownload::SetRateFloor(qint64 bytesPerSecond, int windowMs)
{
    m_MinimumRate = qMax<qint64>(0, bytesPerSecond);
    m_RateWindowMs = qMax(1, windowMs);
}

QString ResumableDownload::PartPath(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/.") + name + QStringLiteral(".part");
}

qint64 ResumableDownload::PartBytes(const QString& folder, const QString& name)
{
    const QFileInfo part(PartPath(folder, name));
    return !part.isSymLink() && part.isFile() ? part.size() : 0;
}

void ResumableDownload::Start(const QUrl& url, const QString& folder, const QString& name, qint64 size,
                              const QDateTime& modified)
{
    if (m_Running) {
        qCDebug(lcDownload) << "A new download ends the running one";
        Abort();
    }
    m_Url = url;
    m_Folder = folder;
    m_Name = name;
    m_Size = size < 0 ? -1 : size;
    m_Modified = modified;
    m_ResumedFrom = 0;
    m_Fetched = 0;
    m_Running = true;
    QMetaObject::invokeMethod(this, &ResumableDownload::Begin, Qt::QueuedConnection);
}

void ResumableDownload::Abort()
{
    if (!m_Running)
        return;
    End(DownloadOutcome::Canceled, QStringLiteral("stopped"));
}

void ResumableDownload::Begin()
{
    // Stopped (or started again) before it began.
    if (!m_Running || m_File.isOpen() || m_Reply != nullptr)
        return;
    if (!IsSafeCameraFileName(m_Name)) {
        End(DownloadOutcome::NoFileName, QStringLiteral("\"%1\" is not a file name that can be saved").arg(m_Name));
        return;
    }
    if (!CheckFolder())
        return;
    const QString finalPath = m_Folder + QLatin1Char('/') + m_Name;
    if (PlatformFile::IsSymbolicLink(finalPath)) {
        Fail(QStringLiteral("a symbolic link is in the way of %1, and it is not replaced").arg(finalPath));
        return;
    }
    if (QFileInfo::exists(finalPath) && !QFileInfo(finalPath).isFile()) {
        Fail(QStringLiteral("something that is not a file has the name %1").arg(finalPath));
        return;
    }
    if (!OpenPart())
        return;
    m_Stored = m_PartLength > 0 ? LoadPartValidator(m_Folder, m_Name) : PartValidator();
    // A part longer than the listed file, or of a file listed without a
    // size, is not known to be a part of it: the answer is compared with it
    // from the start, and replaces it from the first byte that differs.
    m_Replacing = m_Size < 0 || m_PartLength > m_Size;
    if (m_PartLength > 0)
        qCDebug(lcDownload) << "The part of" << m_Name << "holds" << m_PartLength << "bytes";
    Request();
}

bool ResumableDownload::CheckFolder()
{
    const QFileInfo folder(m_Folder);
    QString reason;
    if (!folder.exists())
        reason = QStringLiteral("the folder \"%1\" does not exist").arg(m_Folder);
    else if (!folder.isDir())
        reason = QStringLiteral("\"%1\" is a file, not a folder").arg(m_Folder);
    else if (!folder.isWritable())
        reason = QStringLiteral("there is no permission to write in the folder \"%1\"").arg(m_Folder);
    if (reason.isEmpty())
        return true;
    End(DownloadOutcome::FolderUnusable, QStringLiteral("cannot save %1: %2").arg(m_Name, reason));
    return false;
}

bool ResumableDownload::OpenPart()
{
    const QString path = PartPath(m_Folder, m_Name);
    QString error;
    switch (PlatformFile::OpenForWriting(path, m_File, &error)) {
    case PlatformFile::OpenResult::Opened:
        break;
    case PlatformFile::OpenResult::SymbolicLink:
        Fail(QStringLiteral("a symbolic link is in the way of %1").arg(path));
        return false;
    case PlatformFile::OpenResult::NotRegularFile:
        Fail(QStringLiteral("%1 is not a regular file").arg(path));
        return false;
    case PlatformFile::OpenResult::Failed:
        Fail(QStringLiteral("cannot write %1: %2").arg(path, error));
        return false;
    }
    m_PartLength = m_File.size();
    return true;
}

void ResumableDownload::Request()
{
    const bool resume = !m_Replacing && m_PartLength > 0;
    m_AskedFrom = resume ? qMax<qint64>(0, m_PartLength - m_Overlap) : -1;
    m_Position = 0;
    m_WrittenFrom = -1;
    m_Announced = -1;
    m_Answered = PartValidator();
    m_ResumedFrom = 0;
    m_AnswerChecked = false;
    QNetworkRequest request(m_Url);
    // The listed size counts the file's own bytes; a compressed answer
    // could inflate to any size and could not be checked against it.
    request.setRawHeader("Accept-Encoding", "identity");
    // What a redirect carries is not the file.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (resume) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_AskedFrom) + '-');
        // A camera that knows its file is no longer that version sends it
        // whole instead.
        if (!m_Stored.IsEmpty())
            request.setRawHeader("If-Range", m_Stored.value);
    }
    // Ends the transfer once no byte has come, header or body, for so long;
    // kept by the network stack, it costs nothing per chunk.
    request.setTransferTimeout(m_StallTimeoutMs);
    qCDebug(lcDownload) << "GET" << m_Url.toString() << "from byte" << qMax<qint64>(0, m_AskedFrom);
    m_Reply = m_Manager.get(request);
    m_Reply->setReadBufferSize(ReplyBufferBytes);
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_AnswerChecked)
            AcceptAnswer();
    });
    connect(m_Reply, &QNetworkReply::readyRead, this, &ResumableDownload::ReadBody);
    connect(m_Reply, &QNetworkReply::finished, this, &ResumableDownload::ReplyFinished);
    m_SinceProgress.invalidate();
    if (m_MinimumRate > 0) {
        m_FetchedAtWindow = m_Fetched;
        m_RateTimer.start(m_RateWindowMs);
    }
}

// Nothing here touches the part: a wrong answer must not cost the bytes
// already there.
bool ResumableDownload::AcceptAnswer()
{
    m_AnswerChecked = true;
    const int status = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray encoding = m_Reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        Fail(QStringLiteral("the camera sent the file encoded (%1)").arg(QString::fromLatin1(encoding.left(40))));
        return false;
    }
    m_Answered = PartValidator::FromHeaders(m_Reply->rawHeader("ETag"), m_Reply->rawHeader("Last-Modified"));
    const bool ranged = m_AskedFrom >= 0;
    if (ranged && status == 416) {
        StartOver(QStringLiteral("the camera has no byte %1").arg(m_AskedFrom));
        return false;
    }
    const bool partial = ranged && status == 206;
    if (partial && !RangeContinuesPart()) {
        StartOver(QStringLiteral("the camera answered a range from byte %1 with \"%2\"")
                      .arg(m_AskedFrom)
                      .arg(QString::fromLatin1(m_Reply->rawHeader("Content-Range").left(80))));
        return false;
    }
    if (status != 200 && !partial) {
        Fail(QStringLiteral("HTTP status %1").arg(status));
        return false;
    }
    if (m_Answered.Contradicts(m_Stored)) {
        if (partial) {
            StartOver(QStringLiteral("the file changed on the camera"));
            return false;
        }
        // The whole file, of another version than the part's.
        m_Replacing = true;
    }
    const qint64 from = partial ? m_AskedFrom : 0;
    const QVariant lengthHeader = m_Reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 length = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    if (m_Size >= 0 && length >= 0 && length != m_Size - from) {
        Fail(QStringLiteral("the camera announced %1 bytes where %2 were expected").arg(length).arg(m_Size - from));
        return false;
    }
    if (length > MaxUnlistedBytes) {
        Fail(QStringLiteral("the camera announced %1 bytes, more than any file it holds").arg(length));
        return false;
    }
    m_Announced = length >= 0 ? from + length : -1;
    m_Position = from;
    m_ResumedFrom = partial ? m_PartLength : 0;
    return true;
}

// Exactly the range asked for, of a file of the listed size: anything else
// would put bytes at the wrong place.
bool ResumableDownload::RangeContinuesPart() const
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
    return ParseContentRange(m_Reply->rawHeader("Content-Range"), first, last, total) && first == m_AskedFrom &&
           last == m_Size - 1 && total == m_Size;
}

// The part is not shown to continue on the camera: the file is asked for
// from its start, once, and that answer decides where the part is kept.
void ResumableDownload::StartOver(const QString& why)
{
    qCDebug(lcDownload).noquote() << why + QStringLiteral("; asking for") << m_Name << "from its start";
    DropReply();
    m_Replacing = true;
    Request();
}

qint64 ResumableDownload::Limit() const
{
    return m_Size >= 0 ? m_Size : MaxUnlistedBytes;
}

void ResumableDownload::ReadBody()
{
    if (!m_AnswerChecked && !AcceptAnswer())
        return;
    const qint64 limit = Limit();
    while (m_Reply->bytesAvailable() > 0) {
        // The reply hands over its buffered pieces whole, without a copy.
        const QByteArray piece = m_Reply->readAll();
        if (piece.isEmpty())
            break;
        m_Fetched += piece.size();
        if (piece.size() > limit - m_Position) {
            // Not the listed file: what this answer wrote goes with it, what
            // the part held before it stays.
            if (m_WrittenFrom >= 0 && !CutPart(m_WrittenFrom))
                return;
            Fail(QStringLiteral("the camera sent more than the %1 bytes listed").arg(limit));
            return;
        }
        // False when the download ended or asked again.
        if (!TakePiece(piece))
            return;
    }
    ReportProgress(false);
}

bool ResumableDownload::TakePiece(const QByteArray& piece)
{
    const char* bytes = piece.constData();
    qint64 count = piece.size();
    // What the part holds already is compared, not written again.
    if (m_Position < m_PartLength) {
        const qint64 held = qMin(count, m_PartLength - m_Position);
        const qint64 same = FirstDifference(bytes, held);
        if (same < 0)
            return false;
        m_Position += same;
        bytes += same;
        count -= same;
        if (same < held) {
            if (!m_Replacing) {
                StartOver(QStringLiteral("byte %1 from the camera differs from the part's").arg(m_Position));
                return false;
            }
            // From here on the part is not this file's.
            if (!CutPart(m_Position))
                return false;
        }
    }
    return count == 0 || Append(bytes, count);
}

// How many of bytes the part holds alike at the answer's position; -1,
// after Fail, when the part cannot be read.
qint64 ResumableDownload::FirstDifference(const char* bytes, qint64 count)
{
    m_PartBytes.resize(int(count));
    if (!m_File.seek(m_Position) || m_File.read(m_PartBytes.data(), count) != count) {
        Fail(QStringLiteral("cannot read the part of %1: %2").arg(m_Name, m_File.errorString()));
        return -1;
    }
    return std::mismatch(bytes, bytes + count, m_PartBytes.constData()).first - bytes;
}

bool ResumableDownload::Append(const char* bytes, qint64 count)
{
    if (m_WrittenFrom < 0) {
        m_WrittenFrom = m_PartLength;
        KeepValidator();
    }
    if ((m_File.pos() != m_PartLength && !m_File.seek(m_PartLength)) || m_File.write(bytes, count) != count) {
        Fail(QStringLiteral("cannot write the part of %1: %2").arg(m_Name, m_File.errorString()));
        return false;
    }
    m_PartLength += count;
    m_Position += count;
    return true;
}

bool ResumableDownload::CutPart(qint64 length)
{
    if (!m_File.resize(length)) {
        Fail(QStringLiteral("cannot shorten the part of %1: %2").arg(m_Name, m_File.errorString()));
        return false;
    }
    m_PartLength = length;
    return true;
}

// The part now takes bytes of the version the answer named. A part that
// goes on from its earlier bytes keeps their version when the answer names
// none.
void ResumableDownload::KeepValidator()
{
    const bool continues = !m_Replacing && m_PartLength > 0;
    if (m_Answered == m_Stored || (continues && m_Answered.IsEmpty()))
        return;
    QString error;
    if (!StorePartValidator(m_Folder, m_Name, m_Answered, &error)) {
        // The next resume then rests on its overlap alone.
        qCDebug(lcDownload).noquote() << "The version of" << m_Name << "is not kept:" << error;
        RemovePartValidator(m_Folder, m_Name);
    }
    m_Stored = m_Answered;
}

void ResumableDownload::CheckRate()
{
    const qint64 brought = m_Fetched - m_FetchedAtWindow;
    if (brought * 1000 >= m_MinimumRate * m_RateWindowMs) {
        m_FetchedAtWindow = m_Fetched;
        return;
    }
    Fail(QStringLiteral("the camera sent %1 bytes in %2 s, less than %3 bytes a second")
             .arg(brought)
             .arg(m_RateWindowMs / 1000.0)
             .arg(m_MinimumRate));
}

void ResumableDownload::ReportProgress(bool force)
{
    if (!force && m_SinceProgress.isValid() && m_SinceProgress.elapsed() < ProgressIntervalMs)
        return;
    m_SinceProgress.start();
    // A part being replaced counts only as far as the answer bore it out.
    Q_EMIT Progress(m_Replacing ? m_Position : m_PartLength, m_Size >= 0 ? m_Size : m_Announced);
}

void ResumableDownload::ReplyFinished()
{
    QNetworkReply* const reply = m_Reply;
    // No answer at all: refused, reset or timed out before the headers.
    if (!m_AnswerChecked && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        Fail(reply->error() == QNetworkReply::OperationCanceledError
                 ? QStringLiteral("no data from the camera for %1 s").arg(m_StallTimeoutMs / 1000.0)
                 : reply->errorString());
        return;
    }
    ReadBody();
    // Ended, or asked again.
    if (m_Reply != reply)
        return;
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Only the transfer time-out cancels a reply that is still ours.
        Fail(QStringLiteral("no data from the camera for %1 s").arg(m_StallTimeoutMs / 1000.0));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        Fail(reply->errorString());
        return;
    }
    const qint64 expected = m_Size >= 0 ? m_Size : m_Announced;
    if (expected >= 0 && m_Position != expected) {
        Fail(QStringLiteral("the camera sent %1 of %2 bytes").arg(m_Position).arg(expected));
        return;
    }
    // The whole file came and the part repeated it: what the part holds
    // beyond it was never this file's.
    if (m_PartLength > m_Position && !CutPart(m_Position))
        return;
    DropReply();
    ReportProgress(true);
    Complete();
}

void ResumableDownload::Complete()
{
    const QString partPath = PartPath(m_Folder, m_Name);
    QString error;
    if (!m_File.flush() || !PlatformFile::FlushToDisk(m_File, &error)) {
        Fail(QStringLiteral("cannot write %1: %2").arg(partPath, error.isEmpty() ? m_File.errorString() : error));
        return;
    }
    // The camera's recording time, so that the folder sorts and ages like the
    // card; a stamp that does not take leaves the download time, no harm.
    if (m_Modified.isValid())
        m_File.setFileTime(m_Modified, QFileDevice::FileModificationTime);
    m_File.close();
    const QString finalPath = m_Folder + QLatin1Char('/') + m_Name;
    if (PlatformFile::IsSymbolicLink(finalPath)) {
        Fail(QStringLiteral("a symbolic link is in the way of %1, and it is not replaced").arg(finalPath));
        return;
    }
    if (!PlatformFile::ReplaceFile(partPath, finalPath, &error)) {
        Fail(QStringLiteral("cannot rename %1 to %2: %3").arg(partPath, m_Name, error));
        return;
    }
    RemovePartValidator(m_Folder, m_Name);
    PlatformFile::SyncFolder(m_Folder);
    End(DownloadOutcome::Saved, QString());
}

void ResumableDownload::Fail(const QString& error)
{
    End(DownloadOutcome::Failed, error);
}

void ResumableDownload::End(DownloadOutcome outcome, const QString& error)
{
    DropReply();
    if (m_File.isOpen()) {
        m_File.close();
        // An empty part would only litter the folder.
        if (m_PartLength == 0) {
            QFile::remove(PartPath(m_Folder, m_Name));
            RemovePartValidator(m_Folder, m_Name);
        }
    }
    m_Running = false;
    if (!error.isEmpty())
        qCDebug(lcDownload).noquote() << error;
    Q_EMIT Finished(outcome, error);
}

void ResumableDownload::DropReply()
{
    m_RateTimer.stop();
    if (m_Reply == nullptr)
        return;
    QNetworkReply* reply = m_Reply;
    m_Reply = nullptr;
    reply->disconnect(this);
    // Most drops happen inside one of the reply's own signals, where an
    // abort would make it report a second error: it ends once that returns.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}
