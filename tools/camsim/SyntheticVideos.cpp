/*
 * Derives every synthetic recording from its index alone. Names and times step one minute at a
 * time from a fixed UTC start, and the contents come from one 1 MiB block filled once by an
 * xorshift generator.
 */
#include "tools/camsim/SyntheticVideos.h"

namespace {

const QString NameTimeFormat = QStringLiteral("yyyyMMdd_HHmmss");
// The length of NameTimeFormat: 8 date digits, an underscore and 6 time digits.
constexpr int NameTimeLength = 15;
constexpr int BlockSize = 1 << 20;

// Names are counted in UTC so that no daylight-saving gap or repeat can
// break the one-minute steps; the listing shows the same wall-clock time.
QDateTime firstRecording()
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
}

}  // namespace

SyntheticVideos::SyntheticVideos(int count, qint64 size) : m_Count(count), m_Size(size)
{
    if (m_Count <= 0)
        return;
    m_Block.resize(BlockSize);
    quint32 state = 0x9E3779B9u;
    for (char& byte : m_Block) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
}

QDateTime SyntheticVideos::wallClock(int index) const
{
    return firstRecording().addSecs(60LL * index);
}

QString SyntheticVideos::name(int index) const
{
    // Index 1234 is 1234 minutes after the start, which is 20:34, so its name is
    // 20240101_203400_234.mp4.
    return wallClock(index).toString(NameTimeFormat) + QStringLiteral("_%1.mp4").arg(index % 1000, 3, 10, QLatin1Char('0'));
}

QDateTime SyntheticVideos::recordedAt(int index) const
{
    const QDateTime utc = wallClock(index);
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

int SyntheticVideos::indexOf(const QString& name) const
{
    QDateTime time = QDateTime::fromString(name.left(NameTimeLength), NameTimeFormat);
    if (!time.isValid())
        return -1;
    time.setTimeSpec(Qt::UTC);
    const qint64 minutes = firstRecording().secsTo(time) / 60;
    if (minutes < 0 || minutes >= m_Count)
        return -1;
    const int index = static_cast<int>(minutes);
    // Rebuilding the name rejects strings that parse to a valid minute but differ, such as ones
    // with nonzero seconds or another sequence suffix.
    return this->name(index) == name ? index : -1;
}

const char* SyntheticVideos::bytesAt(qint64 offset, qint64* available) const
{
    const qint64 position = offset % BlockSize;
    *available = BlockSize - position;
    return m_Block.constData() + position;
}
