#pragma once

#include "tools/camsim/FramePainter.h"

#include <QSize>
#include <QString>

#include <memory>

struct PictureControl;
typedef struct _GstRTSPServer GstRTSPServer;
typedef struct _GstRTSPMountPoints GstRTSPMountPoints;
typedef struct _GstRTSPMediaFactory GstRTSPMediaFactory;
typedef struct _GstRTSPMedia GstRTSPMedia;

// The camera's live stream: an H.264 test picture with a burned-in clock,
// served over RTSP at /stream0 on 127.0.0.1 to any number of clients, who
// share one encoder as they would on the camera. The server lives in glib's
// default main context, which Qt's event loop on Linux iterates, so it needs
// no thread of its own.
class LiveStream
{
public:
    // A start delay longer than this is a typing error, not a slow camera.
    static constexpr int MaxStartDelayMs = 60000;

    explicit LiveStream(const QSize& frameSize);
    ~LiveStream();
    LiveStream(const LiveStream&) = delete;
    LiveStream& operator=(const LiveStream&) = delete;

    // port 0 takes any free port; false with a reason when nothing listens.
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_Port; }

    // Ends the stream for every client and turns new ones away until start().
    void stop();
    void start();
    bool isServing() const { return m_Serving; }
    // A frozen stream keeps its clients but sends them no new pictures.
    void setFrozen(bool frozen);
    bool isFrozen() const;
    int clientCount() const;
    // A stream set up from now on answers the client's DESCRIBE, and sends
    // its first picture, this many milliseconds late; 0 answers at once.
    void setStartDelay(int delayMs);
    int startDelay() const;

    // Paints the next frames of every client one colour. Returns the
    // CLOCK_MONOTONIC time in nanoseconds at which the first painted frame
    // went to the encoder, or -1 when none did within waitMs (no client, or
    // the stream is stopped or frozen).
    qint64 injectMarker(const YuvColour& colour, int waitMs);

private:
    static void configureMedia(GstRTSPMediaFactory* factory, GstRTSPMedia* media, void* self);

    std::shared_ptr<PictureControl> m_Control;
    GstRTSPServer* m_Server = nullptr;
    GstRTSPMountPoints* m_Mounts = nullptr;
    GstRTSPMediaFactory* m_Factory = nullptr;
    unsigned int m_SourceId = 0;
    quint16 m_Port = 0;
    bool m_Serving = false;
};
