#pragma once

#include "tools/camsim/SyntheticVideos.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

// Protected recordings are videos the camera keeps apart, in LOCK/*.mp4.
enum class CardFolder { Video, Photo, Protected };

struct CardEntry {
    QString name;
    qint64 size = 0;
    QDateTime modified;
    bool locked = false;
};

// Where the bytes of one card file come from: a file on disk, or the
// synthetic recordings when path is empty.
struct CardFile {
    QString path;
    qint64 size = 0;
    QDateTime modified;
};

// The camera's SD card: videos in VIDEO/*.mp4, protected recordings in
// LOCK/*.mp4 and pictures in PHOTO/*.jpg below a host folder, plus any
// synthetic recordings. The command thread
// lists and deletes while the HTTP threads look files up, so every access
// goes through one lock.
class SdCard
{
public:
    // root may be empty for a card that holds only synthetic recordings.
    SdCard(const QString& root, int syntheticCount, qint64 syntheticSize);

    // Sorted by name.
    QVector<CardEntry> list(CardFolder folder) const;
    int count(CardFolder folder) const;
    // A protected recording is found as a video too: both are served
    // under the same path.
    bool find(CardFolder folder, const QString& name, CardFile* file) const;
    bool remove(CardFolder folder, const QString& name);
    // Stores a new picture under PHOTO/; false without a card folder or
    // when the name is taken or unsafe.
    bool addPhoto(const QString& name, const QByteArray& jpeg);
    // What a format does: every video and picture is gone.
    void erase();
    const SyntheticVideos& synthetic() const { return m_Synthetic; }

    // A name that can only address a file inside its folder.
    static bool isSafeName(const QString& name);

private:
    QString folderPath(CardFolder folder) const;
    QVector<CardEntry> listLocked(CardFolder folder) const;

    mutable QMutex m_Mutex;
    QString m_Root;
    SyntheticVideos m_Synthetic;
    QSet<int> m_DeletedSynthetic;
};
