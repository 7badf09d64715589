/*
 * A MediaPlayer that never plays anything. Its overrides only record what was asked (location,
 * source, restart count, seek positions) and move the state with SetState. The test itself raises
 * the events a real player would, through ShowPicture, Finish and Fail, and sets what Position and
 * Length return with SetTimes.
 */
#pragma once

#include "media/MediaPlayer.h"

#include <QVector>

// A player the test drives by hand: it reports what the test makes it
// report, and its position and length are whatever the test sets.
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    void Open(const QString& location, Source source, const LiveOptions& = LiveOptions()) override
    {
        m_Location = location;
        m_Source = source;
        SetState(State::Opening);
    }
    void Pause() override { SetState(State::Paused); }
    void Resume() override { SetState(State::Playing); }
    void Stop() override { SetState(State::Idle); }
    void Restart() override
    {
        ++m_Restarts;
        SetState(State::Opening);
    }
    qint64 Position() const override { return m_Position; }
    qint64 Length() const override { return m_Length; }
    // Only records the request; Position() does not move.
    void Seek(qint64 positionMs) override { m_Seeks << positionMs; }

    void SetTimes(qint64 positionMs, qint64 lengthMs)
    {
        m_Position = positionMs;
        m_Length = lengthMs;
    }
    // The state becomes Playing before the signals are emitted. FrameReady precedes FirstFrame,
    // and both are emitted on every call, not only on the first.
    void ShowPicture(const QImage& frame)
    {
        SetState(State::Playing);
        Q_EMIT FrameReady(frame);
        Q_EMIT FirstFrame();
    }
    void Finish()
    {
        SetState(State::Ended);
        Q_EMIT Ended();
    }
    void Fail(const QString& reason)
    {
        SetState(State::Failed);
        Q_EMIT Failed(reason);
    }
    void Play() { SetState(State::Playing); }

    QString location() const { return m_Location; }
    Source source() const { return m_Source; }
    int restarts() const { return m_Restarts; }
    QVector<qint64> seeks() const { return m_Seeks; }

private:
    QString m_Location;
    Source m_Source = Source::LocalFile;
    qint64 m_Position = 0;
    // Length() returns -1 until SetTimes is called.
    qint64 m_Length = -1;
    int m_Restarts = 0;
    QVector<qint64> m_Seeks;
};
