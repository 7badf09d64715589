#pragma once

#include "app/LiveWindow.h"
#include "link/CommandChannel.h"

#include <QObject>
#include <QRgb>
#include <QString>

#include <atomic>
#include <vector>

typedef struct _GstElement GstElement;
class VideoView;

// What the live-view benchmarks share: the stream's address on camsim, the
// time base camsim answers markers in, the marker colour, a window's
// painted pictures and the bare pipeline the client is measured against.

// CLOCK_MONOTONIC in nanoseconds, the clock camsim's marker answer uses.
qint64 MonotonicNs();

QString LiveStreamUrl(quint16 rtspPort);

// Orange: nowhere in camsim's test pattern, so a centre pixel of this
// colour can only come from a marker.
extern const char MarkerColourName[];
bool IsMarkerColour(QRgb pixel);

// The live window wants somewhere to send its keys; nothing listens here.
class SilentChannel : public CommandChannel
{
public:
    void SendCommand(const QString&) override {}
    bool IsLinkConnected() const override { return false; }
};

// Reports every paint of a video view that has a picture to paint, with
// the time and the picture's centre pixel.
class PaintProbe : public QObject
{
    Q_OBJECT
public:
    explicit PaintProbe(VideoView* view);

Q_SIGNALS:
    void Painted(qint64 monotonicNs, QRgb centre);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VideoView* m_View;
};

// The client's side of every live benchmark: the live window with the
// client's GStreamer player, without control rights and without a camera
// link, and a probe on its picture.
struct LiveClient {
    LiveClient();
    void Start(const QString& url) { window.StartLive(&link, url, 0); }

    SilentChannel link;
    LiveWindow window;
    PaintProbe probe;
};

// Runs the event loop for this long.
void Pause(int ms);
double Median(std::vector<double> values);

// rtspsrc with the client's live settings, decodebin, videoconvert to the
// client's frame format and an appsink, nothing else. Its signals are sent
// from GStreamer's streaming thread and arrive queued.
class BareRtspPipeline : public QObject
{
    Q_OBJECT
public:
    explicit BareRtspPipeline(const QString& url);
    ~BareRtspPipeline() override;

    bool IsBuilt() const { return m_Pipeline != nullptr; }
    bool Play();
    // The next picture whose centre is the marker colour is reported once.
    void WatchForMarker() { m_Watching = true; }
    // Pictures rendered, the preroll not counted.
    quint64 Samples() const { return m_Samples; }

Q_SIGNALS:
    void FirstSample(qint64 monotonicNs);
    void MarkerSeen(qint64 monotonicNs);

private:
    static int OnPreroll(GstElement* sink, void* self);
    static int OnSample(GstElement* sink, void* self);

    GstElement* m_Pipeline = nullptr;
    std::atomic<quint64> m_Samples{0};
    std::atomic<bool> m_FirstSent{false};
    std::atomic<bool> m_Watching{false};
};
