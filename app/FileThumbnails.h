#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>

#include "files/CameraFile.h"
#include "protocol/CameraEndpoint.h"

class FileTable;
class FileTableFilter;
class QTableView;
class QTimer;
class ThumbnailDelegate;
class ThumbnailQueue;

// Wires the thumbnail queue to the file table: a picture in front of each
// file name while the setting is on. The rows in view are asked for first
// and again whenever the view scrolls, resizes or reorders; the rest follow
// in small batches while the queue has nothing else to do, so that a long
// listing never fills the queue at once. A row keeps only the small picture
// it paints; hovering it reads the larger one back from the cache.
class FileThumbnails : public QObject
{
    Q_OBJECT
public:
    FileThumbnails(FileTable* table, FileTableFilter* shown, QTableView* view, QObject* parent = nullptr);
    ~FileThumbnails() override;

    // Off, the table looks as it does without thumbnails: no picture, the
    // usual row height, nothing asked of the camera.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Delegate != nullptr; }
    void SetCacheFolder(const QString& folder);
    // A new listing, the table just filled from records: every row wants
    // its picture, from the cache, a copy in the video folder or the camera.
    void Start(const CameraEndpoint& endpoint, const QString& productId, const QString& videoFolder,
               const QList<CameraFile>& files);
    // The camera went away, lists again, or the window closes.
    void Cancel();
    // While downloads, players or the live view use the camera's link.
    void SetHeld(bool held);
    ThumbnailQueue& Queue() { return *m_Queue; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Prioritise();
    void FeedBackground();
    void Ask(const QString& name, int priority);
    void Arrived(const QString& name, const QImage& image);
    // A row's thumbnail at its full size, read back from the cache.
    QImage LargePicture(const QModelIndex& shown) const;

    FileTable* m_Table;
    FileTableFilter* m_Shown;
    QTableView* m_View;
    ThumbnailQueue* m_Queue;
    ThumbnailDelegate* m_Delegate = nullptr;
    QTimer* m_Prioritise;
    int m_PlainRowHeight;
    CameraEndpoint m_Endpoint;
    QString m_VideoFolder;
    QSet<QString> m_Local;
    QHash<QString, QPersistentModelIndex> m_Rows;
    // Table order, and how far the background has asked.
    QStringList m_Order;
    int m_NextInOrder = 0;
    QSet<QString> m_Asked;
    QSet<QString> m_Done;
    QSet<QString> m_InView;
};
