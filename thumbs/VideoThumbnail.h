#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>

typedef struct _GstElement GstElement;
typedef void (*GCallback)(void);

// A recording's first picture through GStreamer, from the camera's web
// server or a local file. Over HTTP the demuxer asks for the parts it needs
// (the index and the first key frame), so a recording costs a fraction of
// its size (one under 4 MiB it reads through, index at its end or not); a budget of bytes and time bounds what one may cost, and past
// it the thumbnail fails. The pipeline is taken down on a thread of its own.
class VideoThumbnail : public QObject
{
    Q_OBJECT
public:
    struct Budget {
        qint64 bytes = 4 * 1024 * 1024;
        int ms = 5000;
    };

    explicit VideoThumbnail(QObject* parent = nullptr);
    ~VideoThumbnail() override;

    void SetBudget(const Budget& budget) { m_Budget = budget; }
    // An http URL or a local file's URL. Ends with one Done, never from
    // within this call.
    void Start(const QUrl& source);
    // Stops without a Done.
    void Cancel();

Q_SIGNALS:
    // A null image is a failure. bytesSpent counts what the HTTP source
    // took from the server; 0 for a local file.
    void Done(const QImage& image, qint64 bytesSpent);

private:
    struct Link;
    friend struct VideoThumbnailCallbacks;

    // Builds the pipeline for m_Source once GStreamer has started.
    void Begin();
    bool Build(const QUrl& source);
    // A signal of element to callback, holding a share of the link.
    void Connect(GstElement* element, const char* signal, GCallback callback);
    // from names the pipeline whose outcome this is.
    void Finish(const Link* from, const QImage& image, const QString& why);
    void Release();
    qint64 BytesSpent() const;

    Budget m_Budget;
    QTimer m_Deadline;
    // Looks again until GStreamer has started.
    QTimer m_AwaitRuntime;
    GstElement* m_Pipeline = nullptr;
    std::shared_ptr<Link> m_Link;
    QUrl m_Source;
};
