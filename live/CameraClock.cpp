#include "live/CameraClock.h"

namespace {

// A reading older than this is shown advanced by its age...
constexpr qint64 ClockAdvanceMs = 1500;
// ...and one older than this is no reading at all.
constexpr qint64 ClockStaleMs = 10000;

CameraClock::Face FaceOf(const QDateTime& dateTime)
{
    return {dateTime.toString(QStringLiteral("yyyy/MM/dd")), dateTime.toString(QStringLiteral("HH:mm:ss"))};
}

}  // namespace

bool CameraClock::Read(int year, int month, int day, int hour, int minute, int second, qint64 nowMs)
{
    const QDateTime reading(QDate(year, month, day), QTime(hour, minute, second));
    if (!reading.isValid())
        return false;
    m_Reading = reading;
    m_ReadAtMs = nowMs;
    return true;
}

CameraClock::Face CameraClock::FaceAt(qint64 nowMs) const
{
    if (m_ReadAtMs < 0)
        return NoReading();
    const qint64 age = nowMs - m_ReadAtMs;
    if (age > ClockStaleMs)
        return NoReading();
    // A second's worth of age is within what the poll promises anyway.
    return FaceOf(age > ClockAdvanceMs ? m_Reading.addMSecs(age) : m_Reading);
}

CameraClock::Face CameraClock::NoReading()
{
    return {QStringLiteral("----/--/--"), QStringLiteral("--:--:--")};
}
