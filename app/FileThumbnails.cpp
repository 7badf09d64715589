/*
 * Fills the Filename cells with thumbnails, fetched through a ThumbnailQueue while enabled. Start
 * records each table row under its file name through a persistent index, and Prioritise asks for
 * the rows in view at kInView. Whenever the queue goes idle, FeedBackground walks the rest in
 * table order, keeping at most kBatch requests waiting. A single-shot zero-interval timer merges
 * scroll, resize and model changes into one Prioritise call. Arrived stores the small picture in
 * the table, and the delegate's hover preview reads the large one from the queue's cache.
 */
#include "app/FileThumbnails.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "app/FileTable.h"
#include "app/FileTableFilter.h"
#include "app/ThumbnailDelegate.h"
#include "files/LocalCopies.h"
#include "protocol/CameraUrls.h"
#include "thumbs/ThumbnailQueue.h"

namespace {
// Enough to keep the camera busy between two turns of the event loop, few
// enough that raising a row in view stays cheap.
const int kBatch = 16;
// The two priorities handed to the queue: rows in view get kInView and all others kBackground.
const int kInView = 1;
const int kBackground = 0;
}  // namespace

FileThumbnails::FileThumbnails(FileTable* table, FileTableFilter* shown, QTableView* view, QObject* parent)
    : QObject(parent),
      m_Table(table),
      m_Shown(shown),
      m_View(view),
      m_Queue(new ThumbnailQueue(nullptr, this)),
      m_Prioritise(new QTimer(this)),
      m_PlainRowHeight(view->verticalHeader()->defaultSectionSize())
{
    setObjectName(QStringLiteral("fileThumbnails"));
    connect(m_Queue, &ThumbnailQueue::ThumbnailDone, this,
            [this](const QString& name, const QImage& image, qint64) { Arrived(name, image); });
    connect(m_Queue, &ThumbnailQueue::Idle, this, &FileThumbnails::FeedBackground);
    // A scroll moves many rows at once; they are weighed once it settles.
    m_Prioritise->setSingleShot(true);
    m_Prioritise->setInterval(0);
    connect(m_Prioritise, &QTimer::timeout, this, &FileThumbnails::Prioritise);
    // start restarts a running timer, so any number of these signals in one event-loop turn leads
    // to one Prioritise call.
    auto later = [this] { m_Prioritise->start(); };
    connect(m_View->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(m_Shown, &QAbstractItemModel::layoutChanged, this, later);
    connect(m_Shown, &QAbstractItemModel::rowsInserted, this, later);
    connect(m_Shown, &QAbstractItemModel::rowsRemoved, this, later);
    connect(m_Shown, &QAbstractItemModel::modelReset, this, later);
    m_View->viewport()->installEventFilter(this);
}

FileThumbnails::~FileThumbnails()
{
    Cancel();
}

void FileThumbnails::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    if (enabled) {
        m_Delegate = new ThumbnailDelegate([this](const QModelIndex& shown) { return LargePicture(shown); }, this);
        // The delegate's existence is the enabled flag that IsEnabled reads.
        m_View->setItemDelegateForColumn(FileTable::Filename, m_Delegate);
        m_View->verticalHeader()->setDefaultSectionSize(qMax(m_PlainRowHeight, ThumbnailDelegate::RowHeight()));
        return;
    }
    Cancel();
    // The view is detached from the delegate before it is deleted.
    m_View->setItemDelegateForColumn(FileTable::Filename, nullptr);
    delete m_Delegate;
    m_Delegate = nullptr;
    m_View->verticalHeader()->setDefaultSectionSize(m_PlainRowHeight);
    m_Table->ClearThumbnails();
}

void FileThumbnails::SetCacheFolder(const QString& folder)
{
    m_Queue->SetCache(folder);
}

void FileThumbnails::Start(const CameraEndpoint& endpoint, const QString& productId, const QString& videoFolder,
                           const QList<CameraFile>& files)
{
    // Cancel resets all bookkeeping first, so a disabled Start leaves nothing pending.
    Cancel();
    if (!IsEnabled())
        return;
    m_Endpoint = endpoint;
    m_VideoFolder = videoFolder;
    m_Queue->SetCameraId(productId);
    // ListedFilesInFolder returns indices into files; those names get a local path in Ask.
    for (int index : ListedFilesInFolder(files, videoFolder))
        m_Local.insert(files.at(index).name);
    for (int row = 0; row < m_Table->rowCount(); ++row) {
        const CameraFile* file = m_Table->File(row);
        if (file == nullptr)
            continue;
        const QString& name = file->name;
        // Files without a camera URL, and repeated names after their first row, get no thumbnail.
        if (CameraFileUrl(endpoint, name).isEmpty() || m_Rows.contains(name))
            continue;
        // A persistent index follows its row when earlier rows are removed, and becomes invalid
        // when its own row goes.
        m_Rows.insert(name, QPersistentModelIndex(m_Table->index(row, FileTable::Filename)));
        m_Order << name;
    }
    Prioritise();
}

void FileThumbnails::Cancel()
{
    m_Queue->CancelAll();
    m_Prioritise->stop();
    if (m_Delegate != nullptr)
        m_Delegate->HidePreview();
    m_Local.clear();
    m_Rows.clear();
    m_Order.clear();
    m_NextInOrder = 0;
    m_Asked.clear();
    m_Done.clear();
    // Everything is emptied so the next Start asks again from the first row.
    m_InView.clear();
}

void FileThumbnails::SetHeld(bool held)
{
    if (held)
        m_Queue->Pause();
    else
        m_Queue->Resume();
}

bool FileThumbnails::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        m_Prioritise->start();
        break;
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        if (m_Delegate != nullptr)
            m_Delegate->HidePreview();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FileThumbnails::Prioritise()
{
    if (m_Rows.isEmpty())
        return;
    QSet<QString> inView;
    // rowAt returns -1 for a point below the last row. An empty view gives first -1 and nothing in
    // view, and a short list gives last -1, which is clamped to the final row.
    const int first = m_View->rowAt(0);
    if (first >= 0) {
        int last = m_View->rowAt(m_View->viewport()->height() - 1);
        if (last < 0)
            last = m_Shown->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            // View rows are proxy rows, so each one is mapped to its table row before the record
            // is read.
            const int source = m_Shown->mapToSource(m_Shown->index(row, FileTable::Filename)).row();
            const CameraFile* file = m_Table->File(source);
            if (file != nullptr)
                inView.insert(file->name);
        }
    }
    // Rows that left the view go back among the rest; those now in view
    // come before them.
    for (const QString& name : qAsConst(m_InView)) {
        // Ask skips names already done, so only pending rows are re-sent at the lower priority.
        if (!inView.contains(name))
            Ask(name, kBackground);
    }
    for (const QString& name : qAsConst(inView))
        Ask(name, kInView);
    m_InView = inView;
    // Tops up the background after the view's requests are queued.
    FeedBackground();
}

void FileThumbnails::FeedBackground()
{
    // Example: with 10 requests waiting, at most 6 more names are asked. m_NextInOrder only moves
    // forward, so each name is considered once per Start.
    while (m_Queue->Waiting() < kBatch && m_NextInOrder < m_Order.size()) {
        const QString& name = m_Order.at(m_NextInOrder++);
        if (!m_Asked.contains(name))
            Ask(name, kBackground);
    }
}

void FileThumbnails::Ask(const QString& name, int priority)
{
    // Done rows and names that Start did not record are never sent.
    if (m_Done.contains(name) || !m_Rows.contains(name))
        return;
    ThumbnailRequest request;
    request.name = name;
    request.url = CameraFileUrl(m_Endpoint, name);
    const QPersistentModelIndex& cell = m_Rows.value(name);
    // An invalid persistent index means the row was removed, and the size is sent as -1.
    request.size = cell.isValid() ? m_Table->FileSize(cell.row()) : -1;
    if (m_Local.contains(name))
        request.localPath = QDir(m_VideoFolder).filePath(name);
    request.priority = priority;
    m_Asked.insert(name);
    m_Queue->Add(request);
}

QImage FileThumbnails::LargePicture(const QModelIndex& shown) const
{
    const int row = m_Shown->mapToSource(shown).row();
    const CameraFile* file = m_Table->File(row);
    // The cache is read by the file's name and listed size.
    return file == nullptr ? QImage() : m_Queue->Cached(file->name, file->size);
}

void FileThumbnails::Arrived(const QString& name, const QImage& image)
{
    // Marked done even when the row is gone, so it is never asked again.
    m_Done.insert(name);
    const QPersistentModelIndex cell = m_Rows.value(name);
    if (cell.isValid())
        m_Table->SetThumbnail(cell.row(), image, ThumbnailDelegate::PictureSize());
}
