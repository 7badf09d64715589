#pragma once

#include <QDateTime>

// When keep-days may trust a date. Age is counted by the camera's clock,
// which dated the recordings, but only while that clock is plausibly right:
// a file is never removed on a date the program itself calls wrong.

// A dash camera's clock before this year has lost its setting (they fall
// back to a factory date), and so have the dates of what it recorded.
constexpr int EarliestPlausibleYear = 2010;
// Clocks of cameras and computers drift and zones differ by hours; a day
// off is a clock that is wrong.
constexpr qint64 ClockToleranceSecs = 24 * 3600;

inline bool IsPlausibleCameraClock(const QDateTime& camera, const QDateTime& computer)
{
    return camera.date().year() >= EarliestPlausibleYear && qAbs(computer.secsTo(camera)) <= ClockToleranceSecs;
}

// A recording time that can tell how old the recording is.
inline bool IsPlausibleRecordingTime(const QDateTime& recorded)
{
    return recorded.isValid() && recorded.date().year() >= EarliestPlausibleYear;
}
