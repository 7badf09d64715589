#include "files/HttpDownload.h"

#include "files/CameraFileName.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcDownload, "norva.download")

namespace {

// The reply stops reading from the socket once this much waits unread, so a
// slow disk throttles the transfer instead of growing memory.
constexpr qint64 ReadBufferBytes = 1024 * 1024;

// The camera's name for the file: the last segment of the path. The path is
// split while still encoded, so an encoded '/' ends up inside the name, where
// the safety check refuses it, instead of silently shortening it.
QString CameraFileNameOf(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1());
}

} // namespace

HttpDownload::HttpDownload(QObject* parent)
    : QObject(parent)
{
}

HttpDownload::~HttpDownload()
{
    StopTransfer();
}

void HttpDownload::SetExpectedSize(qint64 bytes)
{
    m_NextExpectedSize = bytes < 0 ? -1 : bytes;
}

void HttpDownload::SetStallTimeout(int ms)
{
    m_StallTimeoutMs = ms;
}

void HttpDownload::StartDownload(const QString& folder, int mode)
{
    if (m_Reply != nullptr) {
        qCDebug(lcDownload) << "HttpDownload: a new download cancels the running one";
        Abort();
    }
    m_Mode = mode;
    m_ExpectedSize = m_NextExpectedSize;
    m_NextExpectedSize = -1;
    m_Written = 0;
    m_ErrorText.clear();

    // Without a name a save has nowhere to go; a temporary copy still has one.
    const QString cameraName = CameraFileNameOf(m_Url);
    const bool nameless = cameraName.isEmpty();
    if ((nameless && mode == DL_MODE_SAVE) || (!nameless && !IsSafeCameraFileName(cameraName))) {
        qCDebug(lcDownload) << "HttpDownload: no usable file name in" << m_Url.toString();
        m_ErrorText = tr("The camera's address \"%1\" names no file that can be saved.").arg(m_Url.toString());
        Q_EMIT SendStatusSignal(DL_NO_FILE_NAME);
        return;
    }

    const QString name = mode == DL_MODE_TEMP ? QLatin1String(TempFilePrefix) + cameraName : cameraName;
    if (!OpenTarget(folder, name)) {
        qCDebug(lcDownload) << "HttpDownload:" << m_ErrorText;
        Q_EMIT SendStatusSignal(DL_OPEN_FAILED);
        return;
    }

    m_Aborted = false;
    StartRequest(m_Url);
}

bool HttpDownload::OpenTarget(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo target(path);
    const QFileInfo folderInfo(folder);
    QString reason;
    // QSaveFile writes through a symbolic link to wherever it points; the
    // file that arrives must be a file of its own in the folder, so a link
    // in its place is left alone and the download refused.
    if (target.isSymLink())
        reason = tr("a symbolic link has that name, and it is not replaced");
    else if (target.exists() && !target.isFile())
        reason = tr("something that is not a file has that name");
    else if (!folderInfo.exists())
        reason = tr("the folder \"%1\" does not exist").arg(folder);
    else if (!folderInfo.isDir())
        reason = tr("\"%1\" is a file, not a folder").arg(folder);
    if (reason.isEmpty()) {
        m_File = std::make_unique<QSaveFile>(path);
        if (m_File->open(QIODevice::WriteOnly))
            return true;
        reason = folderInfo.isWritable() ? m_File->errorString()
                                         : tr("there is no permission to write in the folder \"%1\"").arg(folder);
        m_File.reset();
    }
    m_ErrorText = tr("Cannot save \"%1\": %2.").arg(path, reason);
    return false;
}

void HttpDownload::Abort()
{
    StopTransfer();
    Q_EMIT SendStatusSignal(DL_CANCELED);
}

void HttpDownload::StartRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // The file as it is on the card: an encoded answer could inflate to any
    // size, and its length could not be checked against the listing.
    request.setRawHeader("Accept-Encoding", "identity");
    // Aborts the transfer once no byte has come, header or body, for so long.
    request.setTransferTimeout(m_StallTimeoutMs);
    m_Manager = new QNetworkAccessManager(this);
    m_Reply = m_Manager->get(request);
    m_Reply->setReadBufferSize(ReadBufferBytes);
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, &HttpDownload::HttpHeadersArrived);
    connect(m_Reply, &QNetworkReply::readyRead, this, &HttpDownload::HttpReadyRead);
    connect(m_Reply, &QNetworkReply::downloadProgress, this, &HttpDownload::UpdateDownloadProgress);
    connect(m_Reply, &QNetworkReply::finished, this, &HttpDownload::HttpDownloadFinished);
}

void HttpDownload::HttpHeadersArrived()
{
    // An error answer is reported by its code once it ends; only the file's
    // own answer is held to the listing.
    if (!IsFileAnswer())
        return;
    const QByteArray encoding = m_Reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        FailTransfer(tr("the camera sent it encoded (%1)").arg(QString::fromLatin1(encoding)));
        return;
    }
    const QVariant lengthHeader = m_Reply->header(QNetworkRequest::ContentLengthHeader);
    if (!lengthHeader.isValid())
        return;
    const qint64 length = lengthHeader.toLongLong();
    if (m_ExpectedSize >= 0 && length != m_ExpectedSize)
        FailTransfer(tr("the camera sends %1 bytes where it listed %2").arg(length).arg(m_ExpectedSize));
    else if (length > MaxUnlistedBytes)
        FailTransfer(tr("the camera announces %1 bytes, more than any file it holds").arg(length));
}

void HttpDownload::HttpReadyRead()
{
    if (!m_File || m_Reply == nullptr || m_Reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray data = m_Reply->readAll();
    // What an error answer carries is not the file: it is read only so that
    // the answer can end.
    if (!IsFileAnswer())
        return;
    const qint64 limit = m_ExpectedSize >= 0 ? m_ExpectedSize : MaxUnlistedBytes;
    if (m_Written + data.size() > limit) {
        FailTransfer(m_ExpectedSize >= 0 ? tr("the camera sends more than the %1 bytes it listed").arg(limit)
                                         : tr("the camera sends more than %1 bytes").arg(limit));
        return;
    }
    if (m_File->write(data) == data.size()) {
        m_Written += data.size();
        return;
    }
    // The disk is full or gone: the file can no longer be completed, so stop
    // fetching.
    FailTransfer(m_File->errorString());
}

void HttpDownload::UpdateDownloadProgress(qint64 received, qint64 total)
{
    if (m_Aborted || m_Mode != DL_MODE_SAVE || m_Reply == nullptr || m_Reply->error() != QNetworkReply::NoError)
        return;
    Q_EMIT SendDownloadProgress(received, total, 1);
}

void HttpDownload::HttpDownloadFinished()
{
    if (m_Aborted) {
        // Abort() reports the cancellation itself.
        ReleaseDownload();
        return;
    }
    HttpReadyRead();
    // The file replaces any older one only here; a failed commit (the last
    // bytes did not fit) leaves the older one as it was.
    const bool saved = TransferSucceeded() && m_File && m_File->commit();
    if (!saved && m_ErrorText.isEmpty() && m_File)
        m_ErrorText = tr("Cannot save \"%1\": %2.").arg(m_File->fileName(), m_File->errorString());
    const int mode = m_Mode;
    ReleaseDownload();
    if (!saved)
        Q_EMIT SendStatusSignal(DL_NETWORK_ERROR);
    else
        Q_EMIT SendStatusSignal(mode == DL_MODE_SAVE ? DL_SAVED : DL_TEMP_SAVED);
}

void HttpDownload::FailTransfer(const QString& reason)
{
    m_ErrorText = tr("Cannot download \"%1\": %2.").arg(m_Url.toString(), reason);
    qCDebug(lcDownload) << "HttpDownload:" << m_ErrorText;
    // Aborting finishes the reply with an error at once, which reports it;
    // a reply that has finished already reports it as it ends.
    if (!m_Reply->isFinished())
        m_Reply->abort();
}

void HttpDownload::StopTransfer()
{
    m_Aborted = true;
    if (m_Reply != nullptr)
        m_Reply->abort();
    ReleaseDownload();
}

bool HttpDownload::TransferSucceeded()
{
    if (!m_ErrorText.isEmpty())
        return false;
    if (m_Reply->error() != QNetworkReply::NoError) {
        // Without an abort of ours, a cancelled transfer is one the stall
        // time-out ended.
        const QString reason = m_Reply->error() == QNetworkReply::OperationCanceledError
            ? tr("the camera sent nothing for %1 seconds").arg(m_StallTimeoutMs / 1000.0)
            : m_Reply->errorString();
        m_ErrorText = tr("Cannot download \"%1\": %2.").arg(m_Url.toString(), reason);
        qCDebug(lcDownload) << "HttpDownload:" << m_ErrorText;
        return false;
    }
    // Redirects are not followed, and what they carry is not the file.
    if (!IsFileAnswer()) {
        const int code = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_ErrorText = tr("Cannot download \"%1\": the camera answered %2.").arg(m_Url.toString()).arg(code);
        qCDebug(lcDownload) << "HttpDownload:" << m_ErrorText;
        return false;
    }
    if (m_ExpectedSize >= 0 && m_Written != m_ExpectedSize) {
        m_ErrorText = tr("Cannot download \"%1\": the camera sent %2 of the %3 bytes it listed.")
                          .arg(m_Url.toString())
                          .arg(m_Written)
                          .arg(m_ExpectedSize);
        qCDebug(lcDownload) << "HttpDownload:" << m_ErrorText;
        return false;
    }
    return true;
}

bool HttpDownload::IsFileAnswer() const
{
    const int code = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 200 && code <= 299;
}

void HttpDownload::ReleaseDownload()
{
    // Deferred: this may run inside one of the reply's own signals.
    if (m_Reply != nullptr) {
        disconnect(m_Reply, nullptr, this, nullptr);
        m_Reply->deleteLater();
        m_Reply = nullptr;
    }
    // A QSaveFile destroyed before commit() discards what it wrote.
    m_File.reset();
    if (m_Manager != nullptr) {
        m_Manager->deleteLater();
        m_Manager = nullptr;
    }
}
