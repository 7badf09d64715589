/*
 * Keeps JPEG thumbnails on disk and drops the least recently used ones past a byte bound. Each
 * entry is a file named by the SHA-1 hex of product id, name and size. An in-memory index maps
 * keys to their size and use number. A use-ordered map and a byte total sit beside it. LoadIndex
 * builds the index lazily from file modification times on the first Store. Find refreshes a file's
 * time and, once the index exists, its use. Store encodes and writes outside the mutex, then
 * records the use and takes the overflow under it. It removes the overflowing files after
 * unlocking.
 */
#include "thumbs/ThumbnailCache.h"

#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbsLog.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Only files with this suffix are indexed, and a file's base name is its key.
const char Suffix[] = ".jpg";
// Past the bound the folder is brought down to this share of it, so the
// next few thumbnails do not each drop one.
constexpr double TrimShare = 0.9;

}  // namespace

QString ThumbnailCache::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

QString ThumbnailCache::Key(const QString& productId, const QString& name, qint64 size)
{
    // The newline separators keep ("ab", "c") and ("a", "bc") apart.
    const QByteArray identity = productId.toUtf8() + '\n' + name.toUtf8() + '\n' + QByteArray::number(size);
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex());
}

ThumbnailCache::ThumbnailCache(const QString& folder, qint64 boundBytes) : m_Folder(folder), m_BoundBytes(boundBytes)
{
}

QString ThumbnailCache::PathOf(const QString& key) const
{
    return m_Folder + QLatin1Char('/') + key + QLatin1String(Suffix);
}

QImage ThumbnailCache::Find(const QString& key)
{
    const QString path = PathOf(key);
    const QFileInfo info(path);
    if (!info.exists())
        return QImage();
    // Entries are thumbnails: anything larger is no entry of ours, and a
    // hover reads one on the window's thread.
    const QImage image = ThumbnailImage::FromFile(path, ThumbnailImage::MaxSide);
    // An unreadable or oversized file is removed and forgotten, so the next lookup misses and the
    // thumbnail is made again.
    QFile file(path);
    if (image.isNull()) {
        qCDebug(lcThumbs) << "cached thumbnail unreadable, dropped:" << path;
        file.remove();
        const QMutexLocker lock(&m_Mutex);
        Forget(key);
        return image;
    }
    // The file is opened read-write to set its time. That time is the use order LoadIndex reads in
    // a later run.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    const QMutexLocker lock(&m_Mutex);
    // Before the folder is indexed its modification times tell the uses.
    if (m_Indexed)
        Used(key, info.size());
    return image;
}

bool ThumbnailCache::Store(const QString& key, const QImage& image)
{
    if (image.isNull() || !QDir().mkpath(m_Folder))
        return false;
    {
        const QMutexLocker lock(&m_Mutex);
        // The index is built before the first write, so the folder's existing files count toward
        // the bound from the first store on.
        LoadIndex();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const QString path = PathOf(key);
    // QSaveFile commits by replacing the target at the end, so a reader never sees a half-written
    // thumbnail.
    QSaveFile file(path);
    // The image is encoded to memory first, so its exact size is known for the index. It is saved
    // at quality 85.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 85) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        qCDebug(lcThumbs) << "thumbnail not cached:" << path << file.errorString();
        return false;
    }
    QStringList overflow;
    qint64 keeps = 0;
    {
        const QMutexLocker lock(&m_Mutex);
        // Storing a key again replaces its entry instead of counting its bytes twice.
        Used(key, bytes.size());
        overflow = TakeOverflow();
        keeps = m_Bytes;
    }
    if (overflow.isEmpty())
        return true;
    // These keys are already out of the index, so the file removals need no lock.
    for (const QString& old : qAsConst(overflow))
        QFile::remove(PathOf(old));
    qCDebug(lcThumbs) << "cache over its bound: dropped" << overflow.size() << "thumbnails, keeps" << keeps << "bytes";
    return true;
}

void ThumbnailCache::LoadIndex()
{
    if (m_Indexed)
        return;
    // The flag is set before the listing, so an empty or unreadable folder is not listed again.
    m_Indexed = true;
    const QFileInfoList entries =
        QDir(m_Folder).entryInfoList({QLatin1Char('*') + QLatin1String(Suffix)}, QDir::Files | QDir::NoSymLinks);
    // Each time read once: a QDateTime made for every comparison costs
    // half a second for a few thousand entries.
    std::vector<std::pair<qint64, int>> byTime;
    byTime.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        byTime.emplace_back(entries.at(i).lastModified().toMSecsSinceEpoch(), i);
    // The pairs sort by time, and ties by list position. Files come out oldest first, so the
    // oldest get the smallest use numbers.
    std::sort(byTime.begin(), byTime.end());
    for (const auto& [time, index] : byTime)
        Used(entries.at(index).completeBaseName(), entries.at(index).size());
}

void ThumbnailCache::Used(const QString& key, qint64 bytes)
{
    // Forgetting first moves a reused key to the newest place and keeps m_Bytes exact.
    Forget(key);
    // Use numbers only grow, so the first entry of m_ByUse is always the least recent.
    const quint64 use = m_NextUse++;
    m_Entries.insert(key, Entry{bytes, use});
    m_ByUse.emplace(use, key);
    m_Bytes += bytes;
}

void ThumbnailCache::Forget(const QString& key)
{
    const auto entry = m_Entries.constFind(key);
    if (entry == m_Entries.constEnd())
        return;
    m_Bytes -= entry->bytes;
    m_ByUse.erase(entry->use);
    m_Entries.erase(entry);
}

QStringList ThumbnailCache::TakeOverflow()
{
    QStringList overflow;
    if (m_Bytes <= m_BoundBytes)
        return overflow;
    // For example, a bound of 200000000 sets a target of 180000000. The oldest entries go until
    // the total is at or under it.
    const qint64 target = static_cast<qint64>(m_BoundBytes * TrimShare);
    // The empty check stops the loop if the total cannot reach the target.
    while (m_Bytes > target && !m_ByUse.empty()) {
        const QString key = m_ByUse.begin()->second;
        Forget(key);
        overflow << key;
    }
    return overflow;
}
