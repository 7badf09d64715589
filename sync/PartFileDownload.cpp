#include "sync/PartFileDownload.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPartDownload, "norva.sync.download")

namespace {

// What the reply may hold before it stops reading the socket: memory stays
// the same whatever the size of the file.
constexpr qint64 ReplyBufferBytes = 4 << 20;
constexpr size_t ChunkBytes = 1 << 20;

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool IsSymlink(const QString& path)
{
    struct stat info;
    return ::lstat(NativePath(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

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

// A rename survives a power cut only once the folder is on disk as well.
// The file itself is complete either way, so a failure here is not one of
// the download.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PartFileDownload::PartFileDownload(QNetworkAccessManager& manager, int stallTimeoutMs, QObject* parent)
    : QObject(parent), m_Manager(manager), m_Buffer(ChunkBytes), m_StallTimeoutMs(stallTimeoutMs)
{
    m_StallTimer.setSingleShot(true);
    connect(&m_StallTimer, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("no data from the camera for %1 s").arg(m_StallTimeoutMs / 1000.0), false);
    });
}

PartFileDownload::~PartFileDownload()
{
    DropReply();
}

QString PartFileDownload::PartPath(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/.") + name + QStringLiteral(".part");
}

void PartFileDownload::Start(const QUrl& url, const QString& folder, const QString& name, qint64 size,
                             const QDateTime& modified)
{
    m_Url = url;
    m_Folder = folder;
    m_Name = name;
    m_Size = size;
    m_Modified = modified;
    m_ResumedFrom = 0;
    m_Fetched = 0;
    QMetaObject::invokeMethod(this, &PartFileDownload::Begin, Qt::QueuedConnection);
}

void PartFileDownload::Begin()
{
    if (IsSymlink(m_Folder + QLatin1Char('/') + m_Name)) {
        Fail(QStringLiteral("a symbolic link is in the way of %1").arg(m_Name), false);
        return;
    }
    if (!OpenPart())
        return;
    // A part as long as the file was complete when the last run stopped
    // short of putting it in place.
    if (m_Size > 0 && m_Written == m_Size) {
        m_ResumedFrom = m_Written;
        Complete();
        return;
    }
    Request();
}

bool PartFileDownload::OpenPart()
{
    const QString path = PartPath(m_Folder, m_Name);
    // No following a link planted at the part's name; non-blocking so that
    // a pipe there cannot hang the run (it is refused below).
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(errno == ELOOP ? QStringLiteral("a symbolic link is in the way of %1").arg(path)
                            : QStringLiteral("cannot write %1: %2").arg(path, SystemError()),
             false);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(QStringLiteral("%1 is not a regular file").arg(path), false);
        return false;
    }
    if (!m_File.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(QStringLiteral("cannot write %1: %2").arg(path, m_File.errorString()), false);
        return false;
    }
    m_Written = info.st_size;
    // Longer than the listed file: not a part of this file.
    if (m_Written > m_Size) {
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

void PartFileDownload::Request()
{
    m_RequestedFrom = m_Written;
    m_ResumedFrom = m_Written;
    m_AnswerChecked = false;
    QNetworkRequest request(m_Url);
    // The listed size counts the file's own bytes; a compressed answer
    // could not be checked against it.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (m_RequestedFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_RequestedFrom) + '-');
    qCDebug(lcPartDownload) << "GET" << m_Url.toString() << "from byte" << m_RequestedFrom;
    m_Reply = m_Manager.get(request);
    m_Reply->setReadBufferSize(ReplyBufferBytes);
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_AnswerChecked)
            AcceptAnswer();
    });
    connect(m_Reply, &QNetworkReply::readyRead, this, &PartFileDownload::ReadBody);
    connect(m_Reply, &QNetworkReply::finished, this, &PartFileDownload::ReplyFinished);
    m_StallTimer.start(m_StallTimeoutMs);
}

bool PartFileDownload::AcceptAnswer()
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
    const QVariant length = m_Reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != m_Size - from) {
        Fail(QStringLiteral("the camera announced %1 bytes where %2 were expected")
                 .arg(length.toLongLong())
                 .arg(m_Size - from),
             false);
        return false;
    }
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

bool PartFileDownload::AcceptPartialAnswer()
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
    qCDebug(lcPartDownload) << "Range answered with" << range.left(80) << "; starting" << m_Name << "over";
    StartOver();
    return false;
}

void PartFileDownload::StartOver()
{
    DropReply();
    if (!m_File.resize(0) || !m_File.seek(0)) {
        Fail(QStringLiteral("cannot truncate the part of %1: %2").arg(m_Name, m_File.errorString()), false);
        return;
    }
    m_Written = 0;
    Request();
}

void PartFileDownload::ReadBody()
{
    if (!m_AnswerChecked && !AcceptAnswer())
        return;
    m_StallTimer.start(m_StallTimeoutMs);
    while (m_Reply->bytesAvailable() > 0) {
        const qint64 count = m_Reply->read(m_Buffer.data(), qint64(m_Buffer.size()));
        if (count <= 0)
            break;
        if (count > m_Size - m_Written) {
            Fail(QStringLiteral("the camera sent more than the listed %1 bytes").arg(m_Size), true);
            return;
        }
        if (m_File.write(m_Buffer.data(), count) != count) {
            Fail(QStringLiteral("cannot write the part of %1: %2").arg(m_Name, m_File.errorString()), false);
            return;
        }
        m_Written += count;
        m_Fetched += count;
    }
    Q_EMIT Progress(m_Written, m_Size);
}

void PartFileDownload::ReplyFinished()
{
    if (!m_AnswerChecked) {
        // No answer at all: refused, reset or timed out before the headers.
        if (!m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            Fail(m_Reply->errorString(), false);
            return;
        }
        if (!AcceptAnswer())
            return;
    }
    ReadBody();
    if (m_Reply == nullptr)
        return;
    if (m_Reply->error() != QNetworkReply::NoError) {
        Fail(m_Reply->errorString(), false);
        return;
    }
    if (m_Written != m_Size) {
        Fail(QStringLiteral("the camera sent %1 of %2 bytes").arg(m_Written).arg(m_Size), false);
        return;
    }
    DropReply();
    Complete();
}

void PartFileDownload::Complete()
{
    m_StallTimer.stop();
    const QString partPath = PartPath(m_Folder, m_Name);
    if (!m_File.flush()) {
        Fail(QStringLiteral("cannot write %1: %2").arg(partPath, m_File.errorString()), false);
        return;
    }
    // The camera's recording time, so that the folder sorts and ages like the
    // card; a stamp that does not take leaves the download time, no harm.
    if (m_Modified.isValid())
        m_File.setFileTime(m_Modified, QFileDevice::FileModificationTime);
    if (::fsync(m_File.handle()) != 0) {
        Fail(QStringLiteral("cannot flush %1: %2").arg(partPath, SystemError()), false);
        return;
    }
    m_File.close();
    const QString finalPath = m_Folder + QLatin1Char('/') + m_Name;
    if (IsSymlink(finalPath)) {
        Fail(QStringLiteral("a symbolic link is in the way of %1").arg(m_Name), false);
        return;
    }
    if (::rename(NativePath(partPath).constData(), NativePath(finalPath).constData()) != 0) {
        Fail(QStringLiteral("cannot rename %1 to %2: %3").arg(partPath, m_Name, SystemError()), false);
        return;
    }
    SyncFolder(m_Folder);
    Q_EMIT Finished(true, QString());
}

void PartFileDownload::Fail(const QString& error, bool discardPart)
{
    m_StallTimer.stop();
    DropReply();
    if (m_File.isOpen()) {
        m_File.close();
        // Its bytes may belong to some other file: the next try starts clean.
        if (discardPart)
            ::unlink(NativePath(PartPath(m_Folder, m_Name)).constData());
    }
    Q_EMIT Finished(false, error);
}

void PartFileDownload::DropReply()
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
