/*
 * Builds the names of the snapshots and clips saved from a recording, from the recording's name
 * and a position, and the Captures subfolder they are saved in.
 */
#include "media/CaptureNames.h"

#include <QDir>
#include <QFileInfo>

QString CaptureFolder(const QString& videoFolder)
{
    return QDir(videoFolder).filePath(QStringLiteral("Captures"));
}

QString CaptureBaseName(const QString& recordingName, qint64 positionMs)
{
    // A negative position counts as 0. Hours are not wrapped: 100 hours gives three digits.
    const qint64 ms = qMax<qint64>(0, positionMs);
    // A URL's query or a folder never belongs in the name.
    const QString base = QFileInfo(recordingName).completeBaseName();
    return QStringLiteral("%1_%2-%3-%4.%5")
        .arg(base)
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString SnapshotFileName(const QString& recordingName, qint64 positionMs)
{
    return CaptureBaseName(recordingName, positionMs) + QStringLiteral(".png");
}

QString ClipFileName(const QString& recordingName, qint64 positionMs, int copy)
{
    // A copy of 1 or less adds no number; copy 3 at 83456 ms of "x.mp4" gives
    // "x_00-01-23.456_clip-3.mp4".
    const QString number = copy > 1 ? QStringLiteral("-%1").arg(copy) : QString();
    return CaptureBaseName(recordingName, positionMs) + QStringLiteral("_clip") + number + QStringLiteral(".mp4");
}
