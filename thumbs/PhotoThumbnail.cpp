/*
 * Fetches a photo's thumbnail from a URL in at most two ranged GETs. The first asks for headBytes
 * and decodes them on the ThumbnailWork for an EXIF thumbnail. When that gives none and the listed
 * size allows, the second asks for the rest, appends it to the head, and decodes the whole.
 * Control runs Start, Request, AcceptAnswer on the headers, ReadBody up to m_Cap, PartComplete,
 * the worker, then Decoded, which calls Finish or a second Request. One deadline covers both
 * parts. Finish and Cancel both stop the timer, the worker and the reply, but only Finish emits
 * Done.
 */
#include "thumbs/PhotoThumbnail.h"

#include "thumbs/PhotoPicture.h"
#include "thumbs/ThumbsLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// "bytes FIRST-LAST/TOTAL"; TOTAL may be "*".
bool ParseContentRange(const QByteArray& header, qint64* first, qint64* total)
{
    static const QRegularExpression shape(
        QStringLiteral("^bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)$"));
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return false;
    *first = match.captured(1).toLongLong();
    *total = match.captured(3) == QLatin1String("*") ? -1 : match.captured(3).toLongLong();
    return match.captured(2).toLongLong() >= *first;
}

}  // namespace

PhotoThumbnail::PhotoThumbnail(QNetworkAccessManager* manager, QObject* parent)
    : QObject(parent), m_Manager(manager)
{
    m_Deadline.setSingleShot(true);
    // On timeout the fetch ends with a null image; Finish also cancels the decode and drops the
    // reply.
    connect(&m_Deadline, &QTimer::timeout, this, [this] { Finish(QImage(), "time budget spent"); });
    connect(&m_Decode, &ThumbnailWork::Done, this, &PhotoThumbnail::Decoded);
}

PhotoThumbnail::~PhotoThumbnail()
{
    // DropReply disconnects before aborting, so a reply torn down here cannot call back into a
    // destroyed object.
    DropReply();
}

void PhotoThumbnail::Start(const QUrl& url, qint64 listedSize)
{
    // Any earlier fetch is stopped first, so its reply or decode cannot deliver into the state set
    // below.
    Cancel();
    m_Url = url;
    m_ListedSize = listedSize;
    m_Bytes.clear();
    m_Spent = 0;
    m_Whole = false;
    m_AllThere = false;
    m_Cap = m_Limits.headBytes;
    m_Deadline.start(m_Limits.timeoutMs);
    // The range is inclusive: a head of 65536 bytes asks for bytes=0-65535.
    Request(0, m_Limits.headBytes - 1);
}

void PhotoThumbnail::Cancel()
{
    m_Deadline.stop();
    m_Decode.Cancel();
    DropReply();
}

void PhotoThumbnail::Request(qint64 first, qint64 last)
{
    // Kept so AcceptAnswer can check that the Content-Range starts where this request asked.
    m_First = first;
    QNetworkRequest request(m_Url);
    request.setRawHeader("Range", "bytes=" + QByteArray::number(first) + '-' + QByteArray::number(last));
    // The file's own bytes: a compressed answer could inflate past any bound.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect is not followed. Its status is neither 200 nor 206, so AcceptAnswer refuses it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_Reply = m_Manager->get(request);
    // Qt would otherwise read a whole file that ignores the range into memory.
    m_Reply->setReadBufferSize(qMax<qint64>(16 * 1024, m_Cap - m_Bytes.size()));
    // metaDataChanged comes before the body, so a wrong answer ends the fetch before any of its
    // bytes are kept.
    connect(m_Reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!AcceptAnswer())
            Finish(QImage(), "the server answered with another part");
    });
    connect(m_Reply, &QNetworkReply::readyRead, this, &PhotoThumbnail::ReadBody);
    connect(m_Reply, &QNetworkReply::finished, this, &PhotoThumbnail::BodyEnded);
}

bool PhotoThumbnail::AcceptAnswer()
{
    const int status = m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 200 sends the file from byte 0, so whatever the buffer held is dropped. m_Cap still bounds
    // what is read. In the second part that cap is the listed size.
    if (status == 200) {
        m_First = 0;
        m_Bytes.clear();
        return true;
    }
    qint64 first = -1;
    qint64 total = -1;
    if (status != 206 || !ParseContentRange(m_Reply->rawHeader("Content-Range"), &first, &total))
        return false;
    // For example, with a listed size of 5000000, "bytes 65536-4999999/5000000" is accepted but a
    // total of 4000000 is refused. A size unknown on either side is not compared.
    return first == m_First && (m_ListedSize <= 0 || total < 0 || total == m_ListedSize);
}

void PhotoThumbnail::ReadBody()
{
    if (!m_Reply)
        return;
    // At most the room left to the cap is read. Anything past it stays in the reply and goes with
    // DropReply.
    const QByteArray bytes = m_Reply->read(m_Cap - m_Bytes.size());
    // Spent bytes add up across both parts and across a 200 that restarted the buffer.
    m_Spent += bytes.size();
    m_Bytes += bytes;
    // Reaching the cap ends the part even if the server goes on sending, which is how an ignored
    // range is cut.
    if (m_Bytes.size() >= m_Cap)
        PartComplete();
}

void PhotoThumbnail::BodyEnded()
{
    if (!m_Reply)
        return;
    if (m_Reply->error() != QNetworkReply::NoError) {
        qCDebug(lcThumbs) << m_Url.path() << m_Reply->errorString();
        Finish(QImage(), "transfer failed");
        return;
    }
    // The last bytes are read after the end. ReadBody may complete the part itself and drop the
    // reply, hence the check after it.
    ReadBody();
    if (m_Reply)
        PartComplete();
}

void PhotoThumbnail::PartComplete()
{
    DropReply();
    // For example, a second part that ends at 2900000 of a listed 3000000 bytes fails.
    if (m_Whole && m_Bytes.size() < m_ListedSize) {
        Finish(QImage(), "the picture came short");
        return;
    }
    // The head is the whole file when it reaches the listed size. When the size is unknown, it is
    // the whole file when the body ended before the cap, as with 30000 bytes against a 64 KiB
    // head.
    m_AllThere = m_Whole || (m_ListedSize > 0 ? m_Bytes.size() >= m_ListedSize : m_Bytes.size() < m_Cap);
    // The whole file is decoded only as a picture, since its head already showed no usable EXIF
    // thumbnail.
    if (m_Whole)
        m_Decode.Run([bytes = m_Bytes] { return ThumbnailImage::FromBytes(bytes); });
    else
        m_Decode.Run([bytes = m_Bytes, whole = m_AllThere] { return PhotoPicture::FromStart(bytes, whole); });
}

void PhotoThumbnail::Decoded(const QImage& image)
{
    if (!image.isNull() || m_AllThere) {
        Finish(image, m_Whole ? "the whole picture" : m_AllThere ? "the whole small picture" : "the EXIF thumbnail");
        return;
    }
    // An unknown size would make the second request open-ended, so it is refused along with sizes
    // over the limit.
    if (m_ListedSize <= 0 || m_ListedSize > m_Limits.wholeFileBytes) {
        Finish(QImage(), "no EXIF thumbnail and too large to fetch");
        return;
    }
    // The second part resumes after the bytes already held. With 65536 held and 2000000 listed, it
    // asks for bytes=65536-1999999.
    m_Whole = true;
    m_Cap = m_ListedSize;
    Request(m_Bytes.size(), m_ListedSize - 1);
}

void PhotoThumbnail::Finish(const QImage& image, const char* why)
{
    m_Deadline.stop();
    m_Decode.Cancel();
    DropReply();
    // The buffer is freed at once. Done reports only m_Spent.
    m_Bytes.clear();
    qCDebug(lcThumbs) << m_Url.path() << (image.isNull() ? "failed:" : "from") << why << m_Spent << "bytes";
    Q_EMIT Done(image, m_Spent);
}

void PhotoThumbnail::DropReply()
{
    if (!m_Reply)
        return;
    // The reply is deleted later, since Finish may be running inside one of that reply's own
    // signals.
    m_Reply->disconnect(this);
    m_Reply->abort();
    m_Reply->deleteLater();
    m_Reply = nullptr;
}
