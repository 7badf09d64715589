#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <map>

// Thumbnails kept on disk between listings, one small JPEG a file, named by
// a hash of the camera's product id and the file's name and size, so a file
// recorded again under the same name gets a thumbnail of its own. The folder
// is kept under a bound: past it, the thumbnails used longest ago go. What
// the folder holds and in which order its entries were used is kept in
// memory after one look at the folder (sorted by modification time, which a
// use sets, so the order outlives the program), and a store past the bound
// drops entries from there without listing the folder again. Safe to use
// from any thread; the queue works it from its worker.
class ThumbnailCache
{
public:
    static constexpr qint64 DefaultBoundBytes = 200LL * 1000 * 1000;

    // The user's cache folder (QStandardPaths::CacheLocation)/thumbnails.
    static QString DefaultFolder();
    static QString Key(const QString& productId, const QString& name, qint64 size);

    explicit ThumbnailCache(const QString& folder = DefaultFolder(), qint64 boundBytes = DefaultBoundBytes);

    // A null image when there is none; a hit counts as a use.
    QImage Find(const QString& key);
    // False when it cannot be written; the bound is kept either way.
    bool Store(const QString& key, const QImage& image);

private:
    struct Entry {
        qint64 bytes = 0;
        quint64 use = 0;
    };

    QString PathOf(const QString& key) const;
    // Under m_Mutex.
    void LoadIndex();
    void Used(const QString& key, qint64 bytes);
    void Forget(const QString& key);
    // The least recently used keys that must go to bring the folder under
    // its bound; taken out of the index.
    QStringList TakeOverflow();

    const QString m_Folder;
    const qint64 m_BoundBytes;
    QMutex m_Mutex;
    bool m_Indexed = false;
    QHash<QString, Entry> m_Entries;
    // Oldest use first.
    std::map<quint64, QString> m_ByUse;
    quint64 m_NextUse = 0;
    qint64 m_Bytes = 0;
};
