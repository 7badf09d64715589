#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// One recording a drive may hold: where the player opens it, the name the
// window shows, and when the camera started it.
struct DriveRecording {
    QString location;
    QString name;
    QDateTime start;
};

// The recordings that make one drive: a camera cuts a drive into files of
// one to three minutes, so files whose recording times follow each other
// belong together; a pause of more than a minute ends the drive. A file's
// length is not known before it is opened, so each is taken to run for the
// longest a camera records before the next starts.
class DrivePlaylist
{
public:
    static constexpr qint64 LongestRecordingMs = 3 * 60 * 1000;
    static constexpr qint64 LongestGapMs = 60 * 1000;

    // The start a camera writes into the name of a recording
    // ("20240506_070809_001.mp4": date, time, a three-digit number, .mp4);
    // invalid for any other name, such as a clip's or a picture's saved
    // from it ("20240506_070809_001_00-00-00.400_clip.mp4").
    static QDateTime TimeFromName(const QString& fileName);
    // The video files of a folder with a recording time in their names.
    static QVector<DriveRecording> FolderRecordings(const QString& folder);

    // The drive that holds the recording at location, in recording order;
    // a location without a recording time is a drive of its own.
    void Build(QVector<DriveRecording> recordings, const QString& location);

    int Count() const { return m_Drive.size(); }
    int Index() const { return m_Index; }
    const DriveRecording& Current() const { return m_Drive.at(m_Index); }
    const DriveRecording& At(int index) const { return m_Drive.at(index); }
    // -1 when the drive does not hold it.
    int IndexOf(const QString& location) const;
    // The neighbour steps away in the drive; nullptr past either end.
    const DriveRecording* Neighbour(int steps) const;
    // The current recording is now the one at location, if the drive holds it.
    bool MoveTo(const QString& location);

private:
    QVector<DriveRecording> m_Drive;
    int m_Index = 0;
};
