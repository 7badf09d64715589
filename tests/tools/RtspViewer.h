#pragma once

#include <QRgb>
#include <QString>

#include <atomic>
#include <memory>

#include <gst/gst.h>

// A bare RTSP client built from GStreamer elements: it decodes the camera's
// stream over TCP, counts the pictures and keeps the colour at the centre of
// the newest one. GStreamer's threads write what it learns; the test reads
// it, typically in QTRY_* loops.
class RtspViewer
{
public:
    explicit RtspViewer(quint16 port);
    ~RtspViewer();
    RtspViewer(const RtspViewer&) = delete;
    RtspViewer& operator=(const RtspViewer&) = delete;

    // False when the pipeline cannot be built or started.
    bool start();
    int frames() const { return m_State->frames; }
    // The stream failed or ended: refused, closed by the camera, or broken.
    bool stopped() const { return m_State->stopped; }
    QRgb centre() const { return m_State->centre; }

private:
    // Shared with GStreamer's callbacks, which may outlive the viewer by a
    // moment while the pipeline shuts down.
    struct State {
        std::atomic<int> frames{0};
        std::atomic<bool> stopped{false};
        std::atomic<QRgb> centre{0};
    };
    using SharedState = std::shared_ptr<State>;

    static GstPadProbeReturn onPicture(GstPad* pad, GstPadProbeInfo* info, void* data);
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* message, void* data);
    static void releaseState(void* data);

    QString m_Location;
    std::shared_ptr<State> m_State;
    GstElement* m_Pipeline = nullptr;
};
