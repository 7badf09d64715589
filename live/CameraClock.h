#pragma once

#include <QDateTime>
#include <QString>

// The camera's date and time as last read, carried forward between
// readings: the poll answers once a second at best, and a reading that has
// grown old is no reading at all.
class CameraClock
{
public:
    // What the clock shows; dashes while there is no reading.
    struct Face {
        QString day;
        QString time;
        bool operator==(const Face& other) const { return day == other.day && time == other.time; }
    };

    // False, and nothing changes, when the fields are no date and time.
    bool Read(int year, int month, int day, int hour, int minute, int second, qint64 nowMs);
    Face FaceAt(qint64 nowMs) const;

    static Face NoReading();

private:
    QDateTime m_Reading;
    qint64 m_ReadAtMs = -1; // -1 before any reading
};
