#include "thumbs/ThumbnailCache.h"

#include "thumbs/ThumbnailImage.h"
#include "thumbs/ThumbsLog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char Suffix[] = ".jpg";
// Past the bound the folder is brought down to this share of it, so the
// next few thumbnails do not each cost a look at the whole folder.
constexpr double TrimShare = 0.9;

}  // namespace

QString ThumbnailCache::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

QString ThumbnailCache::Key(const QString& productId, const QString& name, qint64 size)
{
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

QImage ThumbnailCache::Find(const QString& key) const
{
    const QString path = PathOf(key);
    if (!QFileInfo::exists(path))
        return QImage();
    const QImage image = ThumbnailImage::FromFile(path);
    QFile file(path);
    if (image.isNull()) {
        qCDebug(lcThumbs) << "cached thumbnail unreadable, dropped:" << path;
        file.remove();
        return image;
    }
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return image;
}

bool ThumbnailCache::Store(const QString& key, const QImage& image)
{
    if (image.isNull() || !QDir().mkpath(m_Folder))
        return false;
    if (m_Bytes < 0)
        m_Bytes = FolderBytes();
    const QString path = PathOf(key);
    const qint64 replaced = QFileInfo(path).size();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", 85) || !file.commit()) {
        qCDebug(lcThumbs) << "thumbnail not cached:" << path << file.errorString();
        return false;
    }
    m_Bytes += QFileInfo(path).size() - replaced;
    if (m_Bytes > m_BoundBytes)
        KeepBound();
    return true;
}

qint64 ThumbnailCache::FolderBytes() const
{
    qint64 bytes = 0;
    const QFileInfoList entries =
        QDir(m_Folder).entryInfoList({QLatin1Char('*') + QLatin1String(Suffix)}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        bytes += entry.size();
    return bytes;
}

void ThumbnailCache::KeepBound()
{
    // Oldest use first.
    const QFileInfoList entries = QDir(m_Folder).entryInfoList({QLatin1Char('*') + QLatin1String(Suffix)},
                                                                QDir::Files | QDir::NoSymLinks,
                                                                QDir::Time | QDir::Reversed);
    qint64 bytes = 0;
    for (const QFileInfo& entry : entries)
        bytes += entry.size();
    const qint64 target = static_cast<qint64>(m_BoundBytes * TrimShare);
    int dropped = 0;
    for (const QFileInfo& entry : entries) {
        if (bytes <= target)
            break;
        if (QFile::remove(entry.filePath())) {
            bytes -= entry.size();
            ++dropped;
        }
    }
    m_Bytes = bytes;
    qCDebug(lcThumbs) << "cache over its bound: dropped" << dropped << "thumbnails, keeps" << bytes << "bytes";
}
