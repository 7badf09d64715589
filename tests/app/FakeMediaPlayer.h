#pragma once

#include "media/MediaPlayer.h"

#include <QObject>
#include <QPointer>

class FakeMediaPlayer;

// What the fake players of one test did: how many were built and are still
// alive, and the newest one. Built() lets a test wait for a rebuild, or
// for the absence of one.
class FakePlayerLog : public QObject
{
    Q_OBJECT
public:
    int BuiltCount() const { return m_BuiltCount; }
    int AliveCount() const { return m_AliveCount; }
    FakeMediaPlayer* Newest() const { return m_Newest; }

    void NoteBuilt(FakeMediaPlayer* player);
    void NoteDestroyed() { --m_AliveCount; }

Q_SIGNALS:
    void Built();

private:
    int m_BuiltCount = 0;
    int m_AliveCount = 0;
    QPointer<FakeMediaPlayer> m_Newest;
};

// A media player that plays nothing: it remembers what it was told, and
// the test raises its signals (FrameReady, Failed, Ended) itself.
class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(FakePlayerLog& log);
    ~FakeMediaPlayer() override;

    void Open(const QString& location, Source source, const LiveOptions& live) override;
    void Pause() override {}
    void Resume() override {}
    void Stop() override { m_Stopped = true; }
    void Restart() override {}
    qint64 Position() const override { return -1; }
    qint64 Length() const override { return -1; }
    void Seek(qint64) override {}

    int OpenCount() const { return m_OpenCount; }
    const QString& Location() const { return m_Location; }
    Source OpenedSource() const { return m_Source; }
    const LiveOptions& Live() const { return m_Live; }
    bool IsStopped() const { return m_Stopped; }

private:
    FakePlayerLog& m_Log;
    int m_OpenCount = 0;
    QString m_Location;
    Source m_Source = Source::LocalFile;
    LiveOptions m_Live;
    bool m_Stopped = false;
};
