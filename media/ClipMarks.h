#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <limits>

#include "media/ClipPiece.h"
#include "media/DrivePlaylist.h"

// The start and end of a clip, set with I and O: each in one recording of a
// drive, so a clip may run across files.
class ClipMarks
{
public:
    // A stretch that goes on past the recording's end.
    static constexpr qint64 ToEnd = std::numeric_limits<qint64>::max();

    void SetIn(const QString& location, qint64 ms) { m_In = {location, ms}; }
    void SetOut(const QString& location, qint64 ms) { m_Out = {location, ms}; }
    void Clear() { m_In = m_Out = Mark(); }
    bool BothSet() const { return m_In.ms >= 0 && m_Out.ms >= 0; }
    qint64 InMs() const { return m_In.ms; }
    const QString& InLocation() const { return m_In.location; }

    // From the start's recording to the end's; empty unless both lie in
    // the drive with the end after the start.
    QVector<ClipPiece> Pieces(const DrivePlaylist& drive) const;
    // What the drive's recording at index holds of the clip, in its own
    // milliseconds (ToEnd past its end): -1 for a mark it does not have.
    QPair<qint64, qint64> StretchOf(const DrivePlaylist& drive, int index) const;

private:
    struct Mark {
        QString location;
        qint64 ms = -1;
    };
    bool Ordered(const DrivePlaylist& drive) const;

    Mark m_In;
    Mark m_Out;
};
