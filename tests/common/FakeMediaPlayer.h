#pragma once

#include "media/MediaPlayer.h"

#include <QObject>
#include <QPointer>
#include <QVector>

class FakeMediaPlayer;

// What the fake players built for one test did: how many were built and are
// still alive, and the newest one. Built() lets a test wait for a rebuild,
// or for the absence of one.
class FakePlayerLog : public QObject
{
    Q_OBJECT
public:
    int BuiltCount() const { return m_BuiltCount; }
    int AliveCount() const { return m_AliveCount; }
    FakeMediaPlayer* Newest() const { return m_Newest; }

    inline void NoteBuilt(FakeMediaPlayer* player);
    void NoteDestroyed() { --m_AliveCount; }

Q_SIGNALS:
    void Built();

private:
    int m_BuiltCount = 0;
    int m_AliveCount = 0;
    QPointer<FakeMediaPlayer> m_Newest;
};

// A player that plays nothing: it remembers what it was told, and reports
// what the test makes it report; its position and length are whatever the
// test sets. Given a log, it notes its birth and death there.
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(FakePlayerLog* log = nullptr) : m_Log(log)
    {
        if (m_Log != nullptr)
            m_Log->NoteBuilt(this);
    }
    ~FakeMediaPlayer() override
    {
        if (m_Log != nullptr)
            m_Log->NoteDestroyed();
    }

    void Open(const QString& location, Source source, const LiveOptions& live = LiveOptions()) override
    {
        ++m_OpenCount;
        m_Location = location;
        m_Source = source;
        m_Live = live;
        SetSourceRefused(false);
        SetSourceBroke(false);
        SetState(State::Opening);
    }
    // As a real player's: an ended or failed source no longer pauses.
    void Pause() override
    {
        if (CurrentState() != State::Ended && CurrentState() != State::Failed)
            SetState(State::Paused);
    }
    void Resume() override { SetState(State::Playing); }
    void Stop() override
    {
        m_Stopped = true;
        SetState(State::Idle);
    }
    void Restart() override
    {
        ++m_Restarts;
        SetState(State::Opening);
    }
    qint64 Position() const override { return m_Position; }
    qint64 Length() const override { return m_Length; }
    // After a failure only Restart brings the source back: a seek is lost.
    void Seek(qint64 positionMs) override
    {
        if (CurrentState() == State::Failed)
            return;
        m_Seeks << positionMs;
        m_Position = positionMs;
        if (CurrentState() == State::Ended)
            SetState(State::Paused);
        Q_EMIT PositionJumped();
    }
    void StepFrame(bool forward) override { m_Steps << (forward ? 1 : -1); }
    void SetRate(double rate) override { m_Rate = rate; }
    double Rate() const override { return m_Rate; }
    void SetNext(const QString& location) override { m_Next = location; }

    void SetTimes(qint64 positionMs, qint64 lengthMs)
    {
        m_Position = positionMs;
        m_Length = lengthMs;
    }
    // The picture comes with the position set last as its time.
    void ShowPicture(const QImage& frame)
    {
        SetState(State::Playing);
        Q_EMIT FrameReady(frame, m_Position);
        Q_EMIT FirstFrame();
    }
    void Finish()
    {
        SetState(State::Ended);
        Q_EMIT Ended();
    }
    // What a failure came from: the media, or the source (the camera broke
    // off or stalled; the camera refused the file).
    enum class Cause { Media, SourceBroke, SourceRefused };
    void Fail(const QString& reason, Cause cause = Cause::Media)
    {
        SetSourceBroke(cause == Cause::SourceBroke);
        SetSourceRefused(cause == Cause::SourceRefused);
        SetState(State::Failed);
        Q_EMIT Failed(reason);
    }
    void Play() { SetState(State::Playing); }
    // The next source takes over, as at the end of a file of a drive.
    void GoOnToNext()
    {
        m_Location = m_Next;
        m_Next.clear();
        Q_EMIT SourceChanged(m_Location);
    }

    int OpenCount() const { return m_OpenCount; }
    const QString& Location() const { return m_Location; }
    Source OpenedSource() const { return m_Source; }
    const LiveOptions& Live() const { return m_Live; }
    bool IsStopped() const { return m_Stopped; }
    int Restarts() const { return m_Restarts; }
    const QVector<qint64>& Seeks() const { return m_Seeks; }
    // +1 for each step forward, -1 for each step back.
    const QVector<int>& Steps() const { return m_Steps; }
    const QString& Next() const { return m_Next; }

private:
    FakePlayerLog* m_Log;
    int m_OpenCount = 0;
    QString m_Location;
    Source m_Source = Source::LocalFile;
    LiveOptions m_Live;
    bool m_Stopped = false;
    qint64 m_Position = 0;
    qint64 m_Length = -1;
    int m_Restarts = 0;
    QVector<qint64> m_Seeks;
    QVector<int> m_Steps;
    double m_Rate = 1.0;
    QString m_Next;
};

void FakePlayerLog::NoteBuilt(FakeMediaPlayer* player)
{
    ++m_BuiltCount;
    ++m_AliveCount;
    m_Newest = player;
    Q_EMIT Built();
}
