/*
 * Presents a host folder tree plus synthetic recordings as one card. Disk files come from VIDEO,
 * LOCK and PHOTO below the root, filtered by extension. Synthetic entries appear only under Video,
 * and deleting one records its index in m_DeletedSynthetic rather than touching the disk. Public
 * methods lock m_Mutex once and then call listLocked, which expects the lock already held, so
 * erase and count list without locking twice.
 */
#include "tools/camsim/SdCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>

SdCard::SdCard(const QString& root, int syntheticCount, qint64 syntheticSize)
    : m_Root(root), m_Synthetic(syntheticCount, syntheticSize)
{
}

QString SdCard::folderPath(CardFolder folder) const
{
    switch (folder) {
    case CardFolder::Video:
        return m_Root + QStringLiteral("/VIDEO");
    case CardFolder::Protected:
        return m_Root + QStringLiteral("/LOCK");
    case CardFolder::Photo:
        break;
    }
    return m_Root + QStringLiteral("/PHOTO");
}

QVector<CardEntry> SdCard::list(CardFolder folder) const
{
    QMutexLocker lock(&m_Mutex);
    return listLocked(folder);
}

// The caller holds m_Mutex. An empty root lists only synthetic videos, and entries from LOCK are
// marked locked.
QVector<CardEntry> SdCard::listLocked(CardFolder folder) const
{
    QVector<CardEntry> entries;
    if (!m_Root.isEmpty()) {
        const QStringList pattern{folder == CardFolder::Photo ? QStringLiteral("*.jpg") : QStringLiteral("*.mp4")};
        const QFileInfoList files = QDir(folderPath(folder)).entryInfoList(pattern, QDir::Files);
        for (const QFileInfo& info : files)
            entries.append({info.fileName(), info.size(), info.lastModified(), folder == CardFolder::Protected});
    }
    if (folder == CardFolder::Video) {
        for (int i = 0; i < m_Synthetic.count(); ++i) {
            if (!m_DeletedSynthetic.contains(i))
                entries.append({m_Synthetic.name(i), m_Synthetic.size(), m_Synthetic.recordedAt(i), false});
        }
    }
    // Disk and synthetic entries share one name order, so a synthetic clip can sort between real
    // ones.
    std::sort(entries.begin(), entries.end(),
              [](const CardEntry& a, const CardEntry& b) { return a.name < b.name; });
    return entries;
}

int SdCard::count(CardFolder folder) const
{
    QMutexLocker lock(&m_Mutex);
    return listLocked(folder).size();
}

bool SdCard::find(CardFolder folder, const QString& name, CardFile* file) const
{
    if (!isSafeName(name))
        return false;
    QMutexLocker lock(&m_Mutex);
    // A Video lookup also searches LOCK after VIDEO. The first folder holding the name wins, and a
    // disk file shadows a synthetic entry of the same name.
    if (!m_Root.isEmpty()) {
        const QVector<CardFolder> folders = folder == CardFolder::Video
                                                ? QVector<CardFolder>{CardFolder::Video, CardFolder::Protected}
                                                : QVector<CardFolder>{folder};
        for (CardFolder searched : folders) {
            const QFileInfo info(folderPath(searched) + QLatin1Char('/') + name);
            if (info.isFile()) {
                *file = {info.filePath(), info.size(), info.lastModified()};
                return true;
            }
        }
    }
    if (folder != CardFolder::Video)
        return false;
    const int index = m_Synthetic.indexOf(name);
    if (index < 0 || m_DeletedSynthetic.contains(index))
        return false;
    *file = {QString(), m_Synthetic.size(), m_Synthetic.recordedAt(index)};
    return true;
}

bool SdCard::remove(CardFolder folder, const QString& name)
{
    if (!isSafeName(name))
        return false;
    QMutexLocker lock(&m_Mutex);
    if (!m_Root.isEmpty()) {
        const QString path = folderPath(folder) + QLatin1Char('/') + name;
        // Unlike find, this searches only the given folder, so deleting a protected clip needs
        // CardFolder::Protected.
        if (QFileInfo(path).isFile())
            return QFile::remove(path);
    }
    if (folder != CardFolder::Video)
        return false;
    const int index = m_Synthetic.indexOf(name);
    if (index < 0 || m_DeletedSynthetic.contains(index))
        return false;
    // The entry is hidden, not freed, so a second remove of the same name fails.
    m_DeletedSynthetic.insert(index);
    return true;
}

bool SdCard::addPhoto(const QString& name, const QByteArray& jpeg)
{
    if (m_Root.isEmpty() || !isSafeName(name))
        return false;
    QMutexLocker lock(&m_Mutex);
    const QString folder = folderPath(CardFolder::Photo);
    const QString path = folder + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder) || QFileInfo::exists(path))
        return false;
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves no
    // partial picture under the name.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
}

void SdCard::erase()
{
    QMutexLocker lock(&m_Mutex);
    for (CardFolder folder : {CardFolder::Video, CardFolder::Protected, CardFolder::Photo}) {
        // Synthetic names have no file, so the isFile check skips them; they are hidden by index
        // below.
        for (const CardEntry& entry : listLocked(folder)) {
            const QString path = folderPath(folder) + QLatin1Char('/') + entry.name;
            if (!m_Root.isEmpty() && QFileInfo(path).isFile())
                QFile::remove(path);
        }
    }
    for (int i = 0; i < m_Synthetic.count(); ++i)
        m_DeletedSynthetic.insert(i);
}

bool SdCard::isSafeName(const QString& name)
{
    // Any "..", even inside "a..b.jpg", is refused, as are both path separators, control
    // characters and DEL.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}
