/*
 * Lets tests count and inspect fake players through a shared log: each constructor counts itself
 * as built and alive and becomes the newest, each destructor lowers the alive count, and Open
 * records its arguments.
 */
#include "tests/app/FakeMediaPlayer.h"

void FakePlayerLog::NoteBuilt(FakeMediaPlayer* player)
{
    ++m_BuiltCount;
    ++m_AliveCount;
    m_Newest = player;
    // Emitted after the counts and the newest player are updated, so a handler sees them current.
    Q_EMIT Built();
}

FakeMediaPlayer::FakeMediaPlayer(FakePlayerLog& log) : m_Log(log)
{
    m_Log.NoteBuilt(this);
}

FakeMediaPlayer::~FakeMediaPlayer()
{
    m_Log.NoteDestroyed();
}

void FakeMediaPlayer::Open(const QString& location, Source source, const LiveOptions& live)
{
    ++m_OpenCount;
    m_Location = location;
    m_Source = source;
    m_Live = live;
}
