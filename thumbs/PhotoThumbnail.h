#pragma once

#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbnailWork.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A photo's thumbnail from the camera's web server at little cost: the
// first 64 KiB (where the EXIF block and its thumbnail sit), and only for a
// photo without one that is small enough, the rest of the file, decoded at
// thumbnail size. A server that ignores the range is read to the limit and
// cut; one that answers with another part of the file fails. The pictures
// are decoded on the thumbnails' worker, within its budget.
class PhotoThumbnail : public QObject
{
    Q_OBJECT
public:
    struct Limits {
        qint64 headBytes = 64 * 1024;
        // A photo without an EXIF thumbnail is fetched whole up to this size
        // (a local copy read whole too); no more is ever decoded.
        qint64 wholeFileBytes = ThumbnailImage::MaxEncodedBytes;
        // The whole fetch, both parts, ends within this.
        int timeoutMs = 10000;
    };

    explicit PhotoThumbnail(QNetworkAccessManager* manager, QObject* parent = nullptr);
    ~PhotoThumbnail() override;

    void SetLimits(const Limits& limits) { m_Limits = limits; }
    // listedSize is the size in the camera's listing, <= 0 when unknown.
    // Ends with one Done, never from within this call.
    void Start(const QUrl& url, qint64 listedSize);
    // Stops without a Done.
    void Cancel();

Q_SIGNALS:
    // A null image is a failure. bytesSpent counts the body bytes taken
    // from the server.
    void Done(const QImage& image, qint64 bytesSpent);

private:
    void Request(qint64 first, qint64 last);
    void ReadBody();
    void BodyEnded();
    // The answer is the part asked for: 206 with a matching Content-Range,
    // or 200 with the whole file; a 200 restarts the buffer.
    bool AcceptAnswer();
    // The part asked for is in: decoded on the worker.
    void PartComplete();
    // Its picture, or, from the first part of a photo without a thumbnail
    // that may be fetched whole, the rest is asked for.
    void Decoded(const QImage& image);
    void Finish(const QImage& image, const char* why);
    void DropReply();

    QNetworkAccessManager* m_Manager;
    QNetworkReply* m_Reply = nullptr;
    QTimer m_Deadline;
    ThumbnailWork m_Decode;
    Limits m_Limits;
    QUrl m_Url;
    qint64 m_ListedSize = -1;
    qint64 m_First = 0;  // of the part asked for
    qint64 m_Cap = 0;    // the buffer never grows past this
    bool m_Whole = false; // the buffer is meant to hold the whole file
    bool m_AllThere = false; // it does
    QByteArray m_Bytes;
    qint64 m_Spent = 0;
};
