#pragma once

#include <QTimer>

#include "media/MediaPlayer.h"

#include <QMutex>

#include <atomic>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
typedef struct _GstSample GstSample;

// Plays one source with GStreamer's playbin3 (a recording, whose decoder
// stays from one file of a drive to the next) or playbin (the live stream).
// Pictures leave the pipeline through an appsink that keeps only the newest frame; GStreamer's threads
// never touch this object beyond handing that frame and the bus messages
// over to the thread the player lives on, where the pipeline is driven.
// A pipeline is taken down on a thread of its own (PipelineTeardown), so no
// call waits for a source that hangs on the network.
class GstMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit GstMediaPlayer(QObject* parent = nullptr);
    ~GstMediaPlayer() override;

    void Open(const QString& location, Source source, const LiveOptions& live = LiveOptions()) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Restart() override;
    qint64 Position() const override;
    qint64 Length() const override;
    // Accurate: the picture shown is the one at the position asked for, not
    // the key frame before it. The camera's recordings have short groups of
    // pictures, so decoding up to the position costs little.
    void Seek(qint64 positionMs) override;
    // Forward a step event of one picture; back an accurate seek into the
    // picture before the one shown.
    void StepFrame(bool forward) override;
    // Playing, at once; paused, from Resume on: the picture shown stays.
    void SetRate(double rate) override;
    double Rate() const override { return m_Rate; }
    // Through the playbin's about-to-finish: the next uri goes into the same
    // pipeline, so its first picture follows the last one without a gap.
    void SetNext(const QString& location) override;

    // How long an HTTP source may deliver nothing before it fails (no
    // retries); takes effect at the next Open.
    void SetNetworkTimeout(int seconds);
    static constexpr int DefaultNetworkTimeoutSeconds = 30;

private:
    using MessagePtr = std::shared_ptr<GstMessage>;
    struct Link;

    void Release();
    // Hands the pipeline to a teardown thread; its callbacks reach nobody
    // from here on.
    void ReleasePipeline();
    // Called once no streaming thread runs any more.
    void DropQueuedReports();
    void FailSoon(const QString& reason);
    void FailNow(const QString& reason);
    // An HTTP source whose picture stands still for the time-out while it
    // should move has failed.
    void CheckForStall();
    void HandleMessage(const MessagePtr& message, quint64 generation);
    void HandleError(GstMessage* message);
    void HandleBuffering(GstMessage* message);
    // PLAYING or PAUSED, as Pause, Resume and buffering want it.
    void ApplyWantedState();
    // PLAYING rather than PAUSED.
    bool PlayingWanted() const { return m_WantPlaying && !m_Buffering; }
    // Once GStreamer has finished a change: the state wanted, then a seek
    // and steps asked for meanwhile.
    void CarryOn();
    void UpdateLength();
    void SendPendingSeek();
    // Nanoseconds, so that a step back lands inside the picture before.
    void SeekNs(qint64 targetNs);
    // Where the picture shown starts, or where the seek on its way goes.
    qint64 ShownOrDueNs() const;
    // The stream time the sample's picture starts at; -1 when it has none.
    qint64 FrameTimeNs(GstSample* sample);
    void SendPendingSteps();
    void TakeOverNext();
    void DeliverNewestFrame(quint64 generation);
    void KeepFrame(GstSample* sample);

    // GStreamer's callbacks, with the signatures GStreamer wants.
    friend struct GstPlayerCallbacks;

    GstElement* m_Pipeline = nullptr;
    std::shared_ptr<Link> m_Link;
    // Applies the wanted state again while an asynchronous change runs.
    QTimer m_StateRetry;
    QTimer m_StallCheck;
    qint64 m_ProgressPositionMs = -1;
    qint64 m_ProgressAtMs = 0;
    QString m_Location;
    Source m_Source = Source::LocalFile;
    LiveOptions m_Live;
    int m_NetworkTimeoutSeconds = DefaultNetworkTimeoutSeconds;
    qint64 m_LengthMs = -1;
    mutable qint64 m_LastPositionMs = -1;
    // A seek asked for and not sent yet, in nanoseconds; -1 for none.
    qint64 m_PendingSeekNs = -1;
    double m_Rate = 1.0;
    // The stream time and length of the picture shown last (-1 while a seek
    // has not brought its picture yet): paused, it is the position.
    qint64 m_FrameNs = -1;
    qint64 m_FrameDurationNs = 40 * 1000 * 1000;
    // Where the last seek went, in nanoseconds.
    qint64 m_SeekNs = 0;
    // The speed the pipeline plays at since the last seek sent.
    double m_SegmentRate = 1.0;
    int m_PendingSteps = 0;
    bool m_Prerolled = false;
    bool m_WantPlaying = false;
    bool m_Buffering = false;
    bool m_FirstFrameSent = false;
    // Bumped at every teardown: what GStreamer posted for an earlier
    // pipeline is recognised and dropped when it arrives late.
    std::atomic<quint64> m_Generation{0};

    // Shared with the streaming thread that renders frames.
    QMutex m_FrameMutex;
    GstSample* m_NewestFrame = nullptr;
    bool m_FrameDeliveryPosted = false;
};
