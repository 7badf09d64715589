#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// One media source played to the end, as the windows need it: a local file,
// a recording on the camera's web server, or the camera's live stream.
// Everything it reports arrives on the thread that created it (the GUI
// thread); frames come as images for a widget to paint, so the picture looks
// the same on X11, Wayland, Xvfb and the offscreen platform.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum class Source { LocalFile, Http, Rtsp };

    // The live stream's settings: RTSP over TCP, a jitter buffer of this many
    // milliseconds, no clock drift correction that would add delay.
    // (Set in the constructor: member initialisers of a nested struct cannot
    // serve as the default argument of Open below.)
    struct LiveOptions
    {
        LiveOptions() : overTcp(true), latencyMs(180) {}
        bool overTcp;
        int latencyMs;
    };

    // Where playback stands; its number appears in the windows' traces.
    enum class State { Idle, Opening, Playing, Paused, Ended, Failed };
    Q_ENUM(State)

    explicit MediaPlayer(QObject* parent = nullptr) : QObject(parent) { qRegisterMetaType<State>(); }
    ~MediaPlayer() override = default;

    State CurrentState() const { return m_State; }
    // The last failure was the server refusing the source (an HTTP error
    // status), not a fault of the media; cleared by the next Open.
    bool SourceRefused() const { return m_SourceRefused; }
    // The last failure came from the source itself (the connection to the
    // camera broke after its own retries, or stalled), not from the media;
    // cleared by the next Open.
    bool SourceBroke() const { return m_SourceBroke; }

    // Opens the location and starts playing it; what was playing stops.
    virtual void Open(const QString& location, Source source, const LiveOptions& live = LiveOptions()) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops and releases the source; nothing is reported after this.
    virtual void Stop() = 0;
    // Plays the source opened last again from its beginning.
    virtual void Restart() = 0;
    // Milliseconds; -1 while unknown (a live stream has no length).
    virtual qint64 Position() const = 0;
    virtual qint64 Length() const = 0;
    // Also after the end: the picture at the new place is shown, paused,
    // and Resume plays on from there.
    virtual void Seek(qint64 positionMs) = 0;
    // While paused: the next picture, or the one before it, exactly (not
    // the nearest key frame).
    virtual void StepFrame(bool forward) = 0;
    // Playback speed (1 = normal); sound is muted at any other speed.
    virtual void SetRate(double rate) = 0;
    virtual double Rate() const = 0;
    // The source that follows the current one without a gap when it ends
    // (of the same kind); empty for none. Reported by SourceChanged when it
    // starts.
    virtual void SetNext(const QString& location) = 0;

Q_SIGNALS:
    // A decoded picture and its own time in the source, in milliseconds:
    // where the picture starts, read from its buffer's time stamp (-1 when
    // it has none). Everything told about the picture shown takes this time,
    // never a position asked for separately.
    void FrameReady(const QImage& frame, qint64 frameMs);
    // The first picture of the current source was decoded.
    void FirstFrame();
    void LengthKnown(qint64 lengthMs);
    // The source ended normally.
    void Ended();
    void Failed(const QString& reason);
    void StateChanged(MediaPlayer::State state);
    // A seek or a frame step was asked for; the position now tells where.
    void PositionJumped();
    // The source set by SetNext took over; position and length are now its own.
    void SourceChanged(const QString& location);

protected:
    void SetState(State state)
    {
        if (state == m_State)
            return;
        m_State = state;
        Q_EMIT StateChanged(state);
    }

    void SetSourceRefused(bool refused) { m_SourceRefused = refused; }
    void SetSourceBroke(bool broke) { m_SourceBroke = broke; }

private:
    State m_State = State::Idle;
    bool m_SourceRefused = false;
    bool m_SourceBroke = false;
};
