#include "files/ResumableDownload.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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
}

ResumableDownload::~ResumableDownload()
{
    DropReply();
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
    m_Announced = -1;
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
        Fail(QStringLiteral("a symbolic link is in the way of %1, and it is not replaced").arg(finalPath), false);
        return;
    }
    if (QFileInfo::exists(finalPath) && !QFileInfo(finalPath).isFile()) {
        Fail(QStringLiteral("something that is not a file has the name %1").arg(finalPath), false);
        return;
    }
    if (!OpenPart())
        return;
    // A part as long as the file was complete when the last try stopped
    // short of putting it in place.
    if (m_Size > 0 && m_Written == m_Size) {
        m_ResumedFrom = m_Written;
        Complete();
        return;
    }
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
        Fail(QStringLiteral("a symbolic link is in the way of %1").arg(path), false);
        return false;
    case PlatformFile::OpenResult::NotRegularFile:
        Fail(QStringLiteral("%1 is not a regular file").arg(path), false);
        return false;
    case PlatformFile::OpenResult::Failed:
        Fail(QStringLiteral("cannot write %1: %2").arg(path, error), false);
        return false;
    }
    m_Written = m_File.size();
    // Longer than the listed file it is not a part of this file; without a
    // listed size nothing says what it is a part of.
    if (m_Size < 0 || m_Written > m_Size) {
        if (m_Written > 0)
            qCDebug(lcDownload) << "The part of" << m_Name << "holds" << m_Written << "bytes; starting over";
        if (!m_File.resize(0)) {
            Fail(QStringLiteral("cannot truncate %1: %2").arg(path, m_File.errorString()), false);
            return false;
        }
        m_Written = 0;
    }
    if (!m_File.seek(m_Written)) {
        Fail(QStringLiteral("cannot write %1: %2").arg(path, m_File.errorString()), false);
        return false;
    }
    return true;
}

void ResumableDownload::Request()
{
    m_RequestedFrom = m_Written;
    m_ResumedFrom = m_Written;
    m_AnswerChecked = false;
    QNetworkRequest request(m_Url);
    // The listed size counts the file's own bytes; a compressed answer
    // could inflate to any size and could not be checked against it.
    request.setRawHeader("Accept-Encoding", "identity");
    // What a redirect carries is not the file.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (m_RequestedFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_RequestedFrom) + '-');
    // Ends the transfer once no byte has come, header or body, for so long;
    // kept by the network stack, it costs nothing per chunk.
    request.setTransferTimeout(m_StallTimeoutMs);
    qCDebug(lcDownload) << "GET" << m_Url.toString() << "from byte" << m_RequestedFrom;
    m_Reply = m_Manager.get(request);
    m_Reply->setReadBufferSize(ReplyBufferBytes);
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_AnswerChecked)
            AcceptAnswer();
    });
    connect(m_Reply, &QNetworkReply::readyRead, this, &ResumableDownload::ReadBody);
    connect(m_Reply, &QNetworkReply::finished, this, &ResumableDownload::ReplyFinished);
    m_SinceProgress.invalidate();
}

bool ResumableDownload::AcceptAnswer()
{
    m_AnswerChecked = true;
    const int status = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray encoding = m_Reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        Fail(QStringLiteral("the camera sent the file encoded (%1)").arg(QString::fromLatin1(encoding.left(40))), false);
        return false;
    }
    const bool resuming = m_RequestedFrom > 0;
    if (resuming && status == 416) {
        StartOver();
        return false;
    }
    const bool partial = resuming && status == 206;
    if (partial && !AcceptPartialAnswer())
        return false;
    if (status != 200 && !partial) {
        Fail(QStringLiteral("HTTP status %1").arg(status), false);
        return false;
    }
    // Checked before the part is touched: a wrong answer must not cost the
    // bytes already there.
    const qint64 from = partial ? m_RequestedFrom : 0;
    const QVariant lengthHeader = m_Reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 length = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    if (m_Size >= 0 && length >= 0 && length != m_Size - from) {
        Fail(QStringLiteral("the camera announced %1 bytes where %2 were expected").arg(length).arg(m_Size - from),
             false);
        return false;
    }
    if (length > MaxUnlistedBytes) {
        Fail(QStringLiteral("the camera announced %1 bytes, more than any file it holds").arg(length), false);
        return false;
    }
    m_Announced = length >= 0 ? from + length : -1;
    // The server ignored the range and sends the whole file.
    if (from == 0 && m_Written > 0) {
        if (!m_File.resize(0) || !m_File.seek(0)) {
            Fail(QStringLiteral("cannot truncate the part of %1: %2").arg(m_Name, m_File.errorString()), false);
            return false;
        }
        m_Written = 0;
        m_ResumedFrom = 0;
    }
    return true;
}

bool ResumableDownload::AcceptPartialAnswer()
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
    const QByteArray range = m_Reply->rawHeader("Content-Range");
    if (ParseContentRange(range, first, last, total) && first == m_RequestedFrom && last == m_Size - 1 &&
        total == m_Size)
        return true;
    // Bytes from anywhere else would be spliced into the part at the wrong
    // place: the part is read again from its start.
    qCDebug(lcDownload) << "Range answered with" << range.left(80) << "; starting" << m_Name << "over";
    StartOver();
    return false;
}

void ResumableDownload::StartOver()
{
    DropReply();
    if (!m_File.resize(0) || !m_File.seek(0)) {
        Fail(QStringLiteral("cannot truncate the part of %1: %2").arg(m_Name, m_File.errorString()), false);
        return;
    }
    m_Written = 0;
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
        const qint64 count = piece.size();
        if (count <= 0)
            break;
        if (count > limit - m_Written) {
            // Not the listed file: its bytes are no part of it either.
            Fail(QStringLiteral("the camera sent more than the %1 bytes listed").arg(limit), true);
            return;
        }
        if (m_File.write(piece.constData(), count) != count) {
            Fail(QStringLiteral("cannot write the part of %1: %2").arg(m_Name, m_File.errorString()), false);
            return;
        }
        m_Written += count;
        m_Fetched += count;
    }
    ReportProgress(false);
}

void ResumableDownload::ReportProgress(bool force)
{
    if (!force && m_SinceProgress.isValid() && m_SinceProgress.elapsed() < ProgressIntervalMs)
        return;
    m_SinceProgress.start();
    Q_EMIT Progress(m_Written, m_Size >= 0 ? m_Size : m_Announced);
}

void ResumableDownload::ReplyFinished()
{
    if (!m_AnswerChecked) {
        // No answer at all: refused, reset or timed out before the headers.
        if (!m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            Fail(m_Reply->error() == QNetworkReply::OperationCanceledError
                     ? QStringLiteral("no data from the camera for %1 s").arg(m_StallTimeoutMs / 1000.0)
                     : m_Reply->errorString(),
                 false);
            return;
        }
        if (!AcceptAnswer())
            return;
    }
    ReadBody();
    if (m_Reply == nullptr)
        return;
    if (m_Reply->error() == QNetworkReply::OperationCanceledError) {
        // Only the transfer time-out cancels a reply that is still ours.
        Fail(QStringLiteral("no data from the camera for %1 s").arg(m_StallTimeoutMs / 1000.0), false);
        return;
    }
    if (m_Reply->error() != QNetworkReply::NoError) {
        Fail(m_Reply->errorString(), false);
        return;
    }
    const qint64 expected = m_Size >= 0 ? m_Size : m_Announced;
    if (expected >= 0 && m_Written != expected) {
        Fail(QStringLiteral("the camera sent %1 of %2 bytes").arg(m_Written).arg(expected), false);
        return;
    }
    DropReply();
    ReportProgress(true);
    Complete();
}

void ResumableDownload::Complete()
{
    const QString partPath = PartPath(m_Folder, m_Name);
    QString error;
    if (!m_File.flush() || !PlatformFile::FlushToDisk(m_File, &error)) {
        Fail(QStringLiteral("cannot write %1: %2").arg(partPath, error.isEmpty() ? m_File.errorString() : error),
             false);
        return;
    }
    // The camera's recording time, so that the folder sorts and ages like the
    // card; a stamp that does not take leaves the download time, no harm.
    if (m_Modified.isValid())
        m_File.setFileTime(m_Modified, QFileDevice::FileModificationTime);
    m_File.close();
    const QString finalPath = m_Folder + QLatin1Char('/') + m_Name;
    if (PlatformFile::IsSymbolicLink(finalPath)) {
        Fail(QStringLiteral("a symbolic link is in the way of %1, and it is not replaced").arg(finalPath), false);
        return;
    }
    if (!PlatformFile::ReplaceFile(partPath, finalPath, &error)) {
        Fail(QStringLiteral("cannot rename %1 to %2: %3").arg(partPath, m_Name, error), false);
        return;
    }
    PlatformFile::SyncFolder(m_Folder);
    End(DownloadOutcome::Saved, QString());
}

void ResumableDownload::Fail(const QString& error, bool discardPart)
{
    End(DownloadOutcome::Failed, error, discardPart);
}

void ResumableDownload::End(DownloadOutcome outcome, const QString& error, bool discardPart)
{
    DropReply();
    if (m_File.isOpen()) {
        m_File.close();
        // Bytes that may belong to some other file go, so that the next try
        // starts clean; an empty part would only litter the folder.
        if (discardPart || m_Written == 0)
            QFile::remove(PartPath(m_Folder, m_Name));
    }
    m_Running = false;
    if (!error.isEmpty())
        qCDebug(lcDownload).noquote() << error;
    Q_EMIT Finished(outcome, error);
}

void ResumableDownload::DropReply()
{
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
