#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

// Made by the build (tests/media/CMakeLists.txt): clip.mp4 is 2 s of a
// 320 x 240 test pattern at 25 frames a second with a tone, long_clip.mp4
// 8 s of a noisy 640 x 480 pattern (6 MB, no sound), audio_only.mp4 a second
// of tone, too_wide.mp4 a few frames of 8200 x 16 (wider than the player
// takes), not_video.mp4 a line of text; drive/ three recordings of a drive
// and sound_drive/ its first two with sound; sample/ one recording of 4 s
// at 15 pictures a second with sound and one key frame, as the sample
// card's. The pictures carry their numbers (tests/common/FrameCounter).
inline QString MediaFixture(const char* name)
{
    return QStringLiteral(MEDIA_FIXTURES "/") + QLatin1String(name);
}

constexpr qint64 ClipMs = 2000;

// A copy, under the same name in folder, of a faststart recording (its index
// before its media) cut as a full card or a lost power leaves one: the index
// still tells the whole length, the media keeps only the share given of its
// bytes. Empty when the recording has no media box to cut.
inline QString CutCopy(const QString& recording, const QString& folder, double keptShare)
{
    QFile source(recording);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = source.readAll();
    // The top-level boxes, each a 32-bit big-endian size and a type.
    qint64 box = 0;
    while (box + 8 <= bytes.size() && bytes.mid(int(box) + 4, 4) != "mdat") {
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + box);
        if (size < 8)
            return QString();
        box += size;
    }
    if (box + 8 > bytes.size())
        return QString();
    const qint64 media = box + 8;
    const qint64 kept = media + qint64(keptShare * double(bytes.size() - media));
    QFile cut(QDir(folder).filePath(QFileInfo(recording).fileName()));
    if (!cut.open(QIODevice::WriteOnly) || cut.write(bytes.constData(), kept) != kept)
        return QString();
    return cut.fileName();
}
