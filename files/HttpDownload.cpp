#include "files/HttpDownload.h"

#include "files/CameraFileName.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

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

void HttpDownload::StartDownload(const QString& folder, int mode)
{
    if (m_Reply != nullptr) {
        qDebug() << "HttpDownload: a new download cancels the running one";
        Abort();
    }
    m_Mode = mode;

    // Without a name a save has nowhere to go; a temporary copy still has one.
    const QString cameraName = CameraFileNameOf(m_Url);
    const bool nameless = cameraName.isEmpty();
    if ((nameless && mode == DL_MODE_SAVE) || (!nameless && !IsSafeCameraFileName(cameraName))) {
        qDebug() << "HttpDownload: no usable file name in" << m_Url.toString();
        Q_EMIT SendStatusSignal(DL_NO_FILE_NAME);
        return;
    }

    const QString name = mode == DL_MODE_TEMP ? QLatin1String(TempFilePrefix) + cameraName : cameraName;
    m_File = std::make_unique<QSaveFile>(folder + QLatin1Char('/') + name);
    if (!m_File->open(QIODevice::WriteOnly)) {
        qDebug() << "HttpDownload: cannot write" << m_File->fileName() << m_File->errorString();
        m_File.reset();
        Q_EMIT SendStatusSignal(DL_OPEN_FAILED);
        return;
    }

    m_Aborted = false;
    StartRequest(m_Url);
}

void HttpDownload::Abort()
{
    StopTransfer();
    Q_EMIT SendStatusSignal(DL_CANCELED);
}

void HttpDownload::StartRequest(const QUrl& url)
{
    m_Manager = new QNetworkAccessManager(this);
    m_Reply = m_Manager->get(QNetworkRequest(url));
    m_Reply->setReadBufferSize(ReadBufferBytes);
    connect(m_Reply, &QNetworkReply::readyRead, this, &HttpDownload::HttpReadyRead);
    connect(m_Reply, &QNetworkReply::downloadProgress, this, &HttpDownload::UpdateDownloadProgress);
    connect(m_Reply, &QNetworkReply::finished, this, &HttpDownload::HttpDownloadFinished);
}

void HttpDownload::HttpReadyRead()
{
    if (!m_File || m_Reply == nullptr || m_Reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray data = m_Reply->readAll();
    if (m_File->write(data) == data.size())
        return;
    // The disk is full or gone: the file can no longer be completed, so stop
    // fetching. Aborting finishes the reply with an error, which reports it.
    qDebug() << "HttpDownload: cannot write" << m_File->fileName() << m_File->errorString();
    m_Reply->abort();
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
    const int mode = m_Mode;
    ReleaseDownload();
    if (!saved)
        Q_EMIT SendStatusSignal(DL_NETWORK_ERROR);
    else
        Q_EMIT SendStatusSignal(mode == DL_MODE_SAVE ? DL_SAVED : DL_TEMP_SAVED);
}

void HttpDownload::StopTransfer()
{
    m_Aborted = true;
    if (m_Reply != nullptr)
        m_Reply->abort();
    ReleaseDownload();
}

bool HttpDownload::TransferSucceeded() const
{
    if (m_Reply->error() != QNetworkReply::NoError) {
        qDebug() << "HttpDownload: transfer failed" << m_Reply->errorString();
        return false;
    }
    // Redirects are not followed, and what they carry is not the file.
    const int code = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code < 200 || code > 299) {
        qDebug() << "HttpDownload: server answered" << code;
        return false;
    }
    return true;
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
