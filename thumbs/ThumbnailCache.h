#pragma once

#include <QImage>
#include <QString>

// Thumbnails kept on disk between listings, one small JPEG a file, named by
// a hash of the camera's product id and the file's name and size, so a file
// recorded again under the same name gets a thumbnail of its own. The folder
// is kept under a bound: past it, the thumbnails used longest ago go.
class ThumbnailCache
{
public:
    static constexpr qint64 DefaultBoundBytes = 200LL * 1000 * 1000;

    // The user's cache folder (QStandardPaths::CacheLocation)/thumbnails.
    static QString DefaultFolder();
    static QString Key(const QString& productId, const QString& name, qint64 size);

    explicit ThumbnailCache(const QString& folder = DefaultFolder(), qint64 boundBytes = DefaultBoundBytes);

    // A null image when there is none; a hit counts as a use.
    QImage Find(const QString& key) const;
    // False when it cannot be written; the bound is kept either way.
    bool Store(const QString& key, const QImage& image);

private:
    QString PathOf(const QString& key) const;
    qint64 FolderBytes() const;
    void KeepBound();

    QString m_Folder;
    qint64 m_BoundBytes;
    // What the folder holds, known after the first Store.
    qint64 m_Bytes = -1;
};
