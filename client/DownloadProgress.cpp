/*
 * Turns a download queue's progress reports into a status line. Start resets the samples for the
 * queue's sizes. Update records bytes done across the whole queue in a sliding window of samples.
 * It takes the speed from the oldest and newest samples and the time left from BytesLeft, and
 * DurationText formats that time.
 */
#include "client/DownloadProgress.h"

#include <QLocale>

namespace {

// The speed is measured over this much of the recent past.
const qint64 SpeedWindowMs = 5000;
// Within one file the text is recomposed at most this often.
const qint64 TextIntervalMs = 500;
// Reports closer together than this update the newest sample in place.
const qint64 SampleSpacingMs = 100;
// Bounds the samples kept however often progress is reported.
const int MaxSamples = 64;

}  // namespace

QString DurationText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds.rightJustified(5, QLatin1Char('0')));
}

void DownloadProgress::Start(const QList<qint64>& sizes, qint64 nowMs)
{
    m_Sizes = sizes;
    m_Samples = {{nowMs, 0}};
    m_FinishedBytes = 0;
    m_Index = -1;
    m_TextAtMs = nowMs;
    m_Text.clear();
}

qint64 DownloadProgress::BytesLeft(int index, qint64 received, qint64 total) const
{
    // An unknown total for this file, or an unknown size of any later file, returns -1, and the
    // text then shows no time left.
    if (total <= 0)
        return -1;
    qint64 left = qMax<qint64>(total - received, 0);
    for (int later = index + 1; later < m_Sizes.size(); ++later) {
        if (m_Sizes.at(later) < 0)
            return -1;
        left += m_Sizes.at(later);
    }
    return left;
}

QString DownloadProgress::Update(int index, qint64 received, qint64 total, qint64 nowMs, qint64 resumedFrom)
{
    if (index < 0 || index >= m_Sizes.size())
        return m_Text;
    const bool newFile = index != m_Index;
    if (newFile) {
        // Whatever the files before this one brought counts as done: a file
        // that failed half-way still took its time.
        if (m_Index >= 0 && m_Index < m_Sizes.size())
            m_FinishedBytes = m_Samples.constLast().doneBytes;
        m_Index = index;
    }
    // Example: a file resumed from 40 MB that has now received 50 MB adds 10 MB to the bytes done.
    const Sample sample{nowMs, m_FinishedBytes + qMax<qint64>(received - qMax<qint64>(resumedFrom, 0), 0)};
    // The newest sample is replaced while it lies within 100 ms of the one before it, so frequent
    // reports do not crowd the window.
    if (m_Samples.size() >= 2 && nowMs - m_Samples.at(m_Samples.size() - 2).atMs < SampleSpacingMs)
        m_Samples.last() = sample;
    else
        m_Samples.append(sample);
    // Old samples drop while there are more than 64, or while the second is already outside the
    // window; at least two stay, so a span remains.
    while (m_Samples.size() > MaxSamples ||
           (m_Samples.size() > 2 && nowMs - m_Samples.at(1).atMs >= SpeedWindowMs))
        m_Samples.removeFirst();
    if (!newFile && nowMs - m_TextAtMs < TextIntervalMs)
        return m_Text;
    m_TextAtMs = nowMs;

    const QString file = QString::number(index + 1);
    const QString count = QString::number(m_Sizes.size());
    const Sample& oldest = m_Samples.constFirst();
    const Sample& newest = m_Samples.constLast();
    const qint64 spanMs = newest.atMs - oldest.atMs;
    // Example: 5,000,000 bytes over 2500 ms gives 2,000,000 bytes per second.
    const qint64 bytesPerSecond = spanMs > 0 ? (newest.doneBytes - oldest.doneBytes) * 1000 / spanMs : 0;
    if (bytesPerSecond <= 0) {
        m_Text = tr("File %1 of %2").arg(file, count);
        return m_Text;
    }
    const QString speed = QLocale().formattedDataSize(bytesPerSecond, 1, QLocale::DataSizeSIFormat);
    const qint64 left = BytesLeft(index, received, total);
    if (left < 0) {
        m_Text = tr("File %1 of %2  %3/s").arg(file, count, speed);
        return m_Text;
    }
    // Rounds up: 4,500,000 bytes left at 2,000,000 bytes per second shows 3 seconds.
    const qint64 secondsLeft = (left + bytesPerSecond - 1) / bytesPerSecond;
    m_Text = tr("File %1 of %2  %3/s  %4 left").arg(file, count, speed, DurationText(secondsLeft));
    return m_Text;
}
