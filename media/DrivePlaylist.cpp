/*
 * Groups a camera's recordings into drives by the start time in their names. TimeFromName reads
 * that time, and FolderRecordings keeps the files of a folder that have one. Build sorts them and
 * keeps the run around the given location whose starts follow each other closely. IndexOf,
 * Neighbour and MoveTo then work by index within that run, with m_Index as the current recording.
 */
#include "media/DrivePlaylist.h"

#include "media/VideoFileKinds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QDateTime DrivePlaylist::TimeFromName(const QString& fileName)
{
    // The whole name, as the camera writes it: a clip or a picture saved
    // from a recording begins with its name, and is no recording.
    static const QRegularExpression recording(QStringLiteral("^(\\d{8}_\\d{6})_\\d{3}\\.mp4$"));
    const QRegularExpressionMatch match = recording.match(fileName);
    if (!match.hasMatch())
        return QDateTime();
    // A date or time that cannot exist gives an invalid QDateTime, so that name counts as no
    // recording.
    QDateTime time = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
    // Read as UTC, so the distances that msecsTo measures between starts are not shifted by a
    // local zone's clock changes.
    time.setTimeSpec(Qt::UTC);
    return time;
}

QVector<DriveRecording> DrivePlaylist::FolderRecordings(const QString& folder)
{
    QVector<DriveRecording> recordings;
    const QDir dir(folder);
    // Only readable files that match VideoFilePatterns are listed; one without a time in its name
    // is left out.
    for (const QFileInfo& file : dir.entryInfoList(VideoFilePatterns(), QDir::Files | QDir::Readable)) {
        const QDateTime start = TimeFromName(file.fileName());
        if (start.isValid())
            recordings.append({file.absoluteFilePath(), file.fileName(), start});
    }
    return recordings;
}

void DrivePlaylist::Build(QVector<DriveRecording> recordings, const QString& location)
{
    m_Drive.clear();
    m_Index = 0;
    const auto here = std::find_if(recordings.cbegin(), recordings.cend(),
                                   [&location](const DriveRecording& recording) { return recording.location == location; });
    // An unknown location, or one without a time, becomes a drive of one with index 0. One that is
    // not in the list gets its file name and an invalid start.
    if (here == recordings.cend() || !here->start.isValid()) {
        m_Drive.append(here == recordings.cend() ? DriveRecording{location, QFileInfo(location).fileName(), QDateTime()}
                                                 : *here);
        return;
    }
    // The untimed ones go before sorting, so follows only ever compares valid times.
    recordings.erase(std::remove_if(recordings.begin(), recordings.end(),
                                    [](const DriveRecording& recording) { return !recording.start.isValid(); }),
                     recordings.end());
    // Names break ties: a camera numbers the files it starts in one second.
    std::sort(recordings.begin(), recordings.end(), [](const DriveRecording& a, const DriveRecording& b) {
        return a.start != b.start ? a.start < b.start : a.name < b.name;
    });
    const auto follows = [](const DriveRecording& before, const DriveRecording& after) {
        // The bound is 240000 ms: starts 4 minutes apart are one drive, and starts 4 minutes and 1
        // ms apart are not.
        return before.start.msecsTo(after.start) <= LongestRecordingMs + LongestGapMs;
    };
    // Always found: the entry found above had a valid start, so it survived the filter.
    const int current = int(std::find_if(recordings.cbegin(), recordings.cend(),
                                         [&location](const DriveRecording& recording) {
                                             return recording.location == location;
                                         }) -
                            recordings.cbegin());
    int last = current;
    // Each pair is checked against its neighbour only, so a drive of many files can span far more
    // than the bound.
    while (last + 1 < recordings.size() && follows(recordings[last], recordings[last + 1]))
        ++last;
    int first = current;
    while (first > 0 && follows(recordings[first - 1], recordings[first]))
        --first;
    m_Drive = recordings.mid(first, last - first + 1);
    // The current recording's place within the slice that was kept.
    m_Index = current - first;
}

const DriveRecording* DrivePlaylist::Neighbour(int steps) const
{
    const int index = m_Index + steps;
    // Steps that land before the first recording or past the last give nullptr.
    return index >= 0 && index < m_Drive.size() ? &m_Drive.at(index) : nullptr;
}

int DrivePlaylist::IndexOf(const QString& location) const
{
    // The first recording with that location wins.
    for (int i = 0; i < m_Drive.size(); ++i) {
        if (m_Drive.at(i).location == location)
            return i;
    }
    return -1;
}

bool DrivePlaylist::MoveTo(const QString& location)
{
    const int index = IndexOf(location);
    // An unknown location leaves the current recording as it was.
    if (index >= 0)
        m_Index = index;
    return index >= 0;
}
