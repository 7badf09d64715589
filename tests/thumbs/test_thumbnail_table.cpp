// The file table's thumbnails in the main window against camsim on loopback:
// a picture for every row, from the cache on the next listing and from local
// copies without traffic, none at all with the setting off, the rows in view
// first after a scroll, nothing fetched during a download, a larger picture
// on hovering (read back from the cache: a row holds only its small one),
// and nothing more once the camera is disconnected.

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/FileTable.h"
#include "app/FileThumbnails.h"
#include "app/TavrixCamera.h"
#include "app/ThumbnailDelegate.h"
#include "files/DownloadQueue.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"
#include "tests/thumbs/ExifFixture.h"
#include "thumbs/ThumbnailQueue.h"

using namespace WindowDriver;

namespace {

// The default card: one recording and two photos.
const QString Video = QStringLiteral("20240101_000000_001.mp4");
const QStringList Photos{QStringLiteral("20240101_000100_002.jpg"), QStringLiteral("20240101_000200_003.jpg")};

// Returns false when the file cannot be opened or the write is short, so callers can wrap it in
// QVERIFY.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// For example, i = 3 gives "20240102_000300_003.jpg" and i = 11 gives "20240102_001100_011.jpg": i
// * 100 padded to six digits, then i padded to three.
QString PhotoName(int i)
{
    return QStringLiteral("20240102_%1_%2.jpg").arg(i * 100, 6, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0'));
}

}  // namespace

// Runs the main window against camsim on loopback and checks the file table's thumbnail pictures,
// its row height, and camsim's request log.
class TestThumbnailTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a fresh work dir and card. The cache folder lives for the whole case, so it
    // is emptied and recreated here.
    void init();
    // The window goes first, while camsim and the card it serves still exist, and the work dir
    // goes last.
    void cleanup();
    void everyRowGetsAPictureThenFromTheCache();
    void localCopiesCostNoTraffic();
    void offLeavesThePlainTable();
    void rowsInViewFirstAfterAScroll();
    void downloadHoldsTheThumbnails();
    void hoverShowsALargerPicture();
    void rowsHoldOnlyWhatTheyPaint();
    void disconnectCancels();

private:
    // The card: one recording and two photos, or `photos` small photos.
    void makeCard(int photos = 0);
    // Returns false at the first step that fails: camsim's start, Connect, or the listing. The
    // cache folder is set before the window is shown and connected, so the first listing already
    // uses the test's cache.
    bool open(const QStringList& camsimArgs = {});
    // A listing counts as done once there are rows, the session's receive state is Idle, and the
    // download button is enabled, waiting up to Timeout(10000).
    bool listFiles();
    // Looked up by object name each time; null if the window has no such view.
    QTableView* table() const { return m_Window->findChild<QTableView*>(QStringLiteral("tableView")); }
    // Dereferences findChild's result unchecked, so it needs a window that has a FileThumbnails.
    FileThumbnails& thumbnails() const { return *m_Window->findChild<FileThumbnails*>(); }
    // The small picture the row holds in its Filename column; a null pixmap while it has none.
    QPixmap pictureOf(int shownRow) const;
    // Rows are in display order; -1 when no row shows that name.
    int shownRowOf(const QString& name) const;
    int rowsWithPictures() const;
    // Every request line since camsim started, which is why each test starts its own camsim.
    QStringList httpLog() const;

    // Files written here before open are what the window takes as local copies and settings, as
    // the tests rely on.
    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    std::unique_ptr<QTemporaryDir> m_Card;
    QTemporaryDir m_Cache;
    std::unique_ptr<CamsimProcess> m_Camsim;
    // Records the fake players the window creates through its factory.
    FakePlayerLog m_Players;
    std::unique_ptr<TavrixCamera> m_Window;
};

void TestThumbnailTable::init()
{
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    m_Card = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_Cache.path()).removeRecursively() && QDir().mkpath(m_Cache.path()));
}

void TestThumbnailTable::cleanup()
{
    m_Window.reset();
    m_Camsim.reset();
    m_Card.reset();
    m_WorkDir.reset();
}

void TestThumbnailTable::makeCard(int photos)
{
    QDir card(m_Card->path());
    QVERIFY(card.mkpath(QStringLiteral("VIDEO")) && card.mkpath(QStringLiteral("PHOTO")));
    if (photos > 0) {
        for (int i = 0; i < photos; ++i)
            QVERIFY(Write(card.filePath(QStringLiteral("PHOTO/") + PhotoName(i)),
                          ExifFixture::PlainJpeg(QSize(320, 240), QColor::fromHsv(i * 7 % 360, 200, 200))));
        return;
    }
    QVERIFY(QFile::copy(QStringLiteral(THUMB_FIXTURES "/index_at_end.mp4"), card.filePath("VIDEO/" + Video)));
    const QByteArray photo = ExifFixture::PhotoWithThumbnail(ExifFixture::NoisyJpeg(QSize(800, 600)));
    for (const QString& name : Photos)
        QVERIFY(Write(card.filePath("PHOTO/" + name), photo));
}

bool TestThumbnailTable::open(const QStringList& camsimArgs)
{
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()} + camsimArgs);
    if (!m_Camsim->start())
        return false;
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(*m_Camsim), SessionTimings(),
                                              [this] { return std::make_unique<FakeMediaPlayer>(&m_Players); });
    thumbnails().SetCacheFolder(m_Cache.path());
    m_Window->show();
    return Connect(*m_Window) && listFiles();
}

bool TestThumbnailTable::listFiles()
{
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    return QTest::qWaitFor(
        [&] {
            return table()->model()->rowCount() > 0 && Session(*m_Window).ReceiveType() == ReceiveState::Idle &&
                   Button(*m_Window, "pushButton_DownloadFile")->isEnabled();
        },
        Timeout(10000));
}

QPixmap TestThumbnailTable::pictureOf(int shownRow) const
{
    return table()->model()->index(shownRow, FileTable::Filename).data(FileTable::SmallThumbnailRole).value<QPixmap>();
}

int TestThumbnailTable::shownRowOf(const QString& name) const
{
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        if (table()->model()->index(row, FileTable::Filename).data().toString() == name)
            return row;
    }
    return -1;
}

int TestThumbnailTable::rowsWithPictures() const
{
    int rows = 0;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        rows += pictureOf(row).isNull() ? 0 : 1;
    return rows;
}

QStringList TestThumbnailTable::httpLog() const
{
    return m_Camsim->stderrText().split(QLatin1Char('\n')).filter(QStringLiteral("camsim: http "));
}

void TestThumbnailTable::everyRowGetsAPictureThenFromTheCache()
{
    makeCard();
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithPictures(), 3, Timeout(15000));
    // With thumbnails on, rows are 44 high.
    QCOMPARE(table()->verticalHeader()->defaultSectionSize(), 44);
    QTRY_COMPARE(httpLog().size(), 3);
    // Photos cost their EXIF thumbnail, the recording its index and first picture.
    for (const QString& line : httpLog())
        QVERIFY2(line.contains("/VIDEO/") || line.contains("range=bytes=0-65535"), qPrintable(line));

    QSignalSpy done(&thumbnails().Queue(), &ThumbnailQueue::ThumbnailDone);
    // A second listing on the same window: all three must come from the cache, with no new
    // requests.
    QVERIFY(listFiles());
    QTRY_COMPARE(done.size(), 3);
    for (const QList<QVariant>& result : done)
        QCOMPARE(result.at(2).toLongLong(), qint64(0));
    QCOMPARE(rowsWithPictures(), 3);
    QCOMPARE(httpLog().size(), 3);
}

void TestThumbnailTable::localCopiesCostNoTraffic()
{
    makeCard();
    for (const QString& name : Photos)
        QVERIFY(QFile::copy(m_Card->filePath("PHOTO/" + name), m_WorkDir->filePath(name)));
    QVERIFY(QFile::copy(m_Card->filePath("VIDEO/" + Video), m_WorkDir->filePath(Video)));
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithPictures(), 3, Timeout(15000));
    QVERIFY2(httpLog().isEmpty(), qPrintable(httpLog().join('\n')));
}

void TestThumbnailTable::offLeavesThePlainTable()
{
    makeCard();
    // Thumbnail set to 0 in the work dir's settings.
    QVERIFY(Write(m_WorkDir->filePath("Setting.txt"), "Language\t0\nThumbnail\t0\n"));
    // A fresh QTableView's default row height, to compare with the table built below.
    const int plainHeight = QTableView().verticalHeader()->defaultSectionSize();
    // The window is built here rather than through open, so the spy below exists before the window
    // is shown.
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()});
    QVERIFY(m_Camsim->start());
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(*m_Camsim), SessionTimings(),
                                              [this] { return std::make_unique<FakeMediaPlayer>(&m_Players); });
    thumbnails().SetCacheFolder(m_Cache.path());
    QSignalSpy done(&thumbnails().Queue(), &ThumbnailQueue::ThumbnailDone);
    m_Window->show();
    QVERIFY(Connect(*m_Window) && listFiles());
    QCOMPARE(table()->model()->rowCount(), 3);
    // No ThumbnailDone within 1.5 s counts as none at all.
    QVERIFY(!done.wait(Timeout(1500)));
    QCOMPARE(rowsWithPictures(), 0);
    // With the setting off: no delegate, plain row height, no extra column.
    QCOMPARE(table()->itemDelegateForColumn(FileTable::Filename), nullptr);
    QCOMPARE(table()->verticalHeader()->defaultSectionSize(), plainHeight);
    QCOMPARE(table()->model()->columnCount(), int(FileTable::ColumnCount));
    QVERIFY(httpLog().isEmpty());
}

void TestThumbnailTable::rowsInViewFirstAfterAScroll()
{
    const int photos = 40;
    makeCard(photos);
    // Slow enough that the first rows are still coming when the view moves.
    QVERIFY(open({"--fault", "http-throttle:40000"}));
    QSignalSpy done(&thumbnails().Queue(), &ThumbnailQueue::ThumbnailDone);
    table()->scrollToBottom();
    QStringList inView;
    // Starts at the top row in view after the scroll and stops at the first row whose top lies
    // below the viewport.
    for (int row = table()->rowAt(0); row >= 0 && row < photos; ++row) {
        if (table()->visualRect(table()->model()->index(row, 0)).top() >= table()->viewport()->height())
            break;
        inView << table()->model()->index(row, FileTable::Filename).data().toString();
    }
    // The first photo is out of view, so the view really has moved.
    QVERIFY(!inView.isEmpty() && !inView.contains(PhotoName(0)));
    // The one already on its way may finish first.
    const int before = done.size();
    // One extra slot for a request that was already running before the scroll.
    QTRY_VERIFY_WITH_TIMEOUT(done.size() >= before + inView.size() + 1, Timeout(20000));
    QStringList first;
    for (int i = before; i < before + inView.size() + 1; ++i)
        first << done.at(i).at(0).toString();
    for (const QString& name : inView)
        QVERIFY2(first.contains(name), qPrintable(name + " not among " + first.join(' ')));
}

void TestThumbnailTable::downloadHoldsTheThumbnails()
{
    makeCard(12);
    QVERIFY(open({"--fault", "http-throttle:20000"}));
    DownloadQueue* downloads = m_Window->findChild<DownloadQueue*>();
    QVERIFY(downloads != nullptr);
    QSignalSpy finished(downloads, &DownloadQueue::Finished);
    int atStart = -1;
    bool pausedAtStart = false;
    // Captured once, at the download's first RowStatus: the log size and whether the thumbnail
    // queue was paused by then.
    connect(downloads, &DownloadQueue::RowStatus, this, [&] {
        if (atStart < 0) {
            atStart = httpLog().size();
            pausedAtStart = thumbnails().Queue().IsPaused();
        }
    });
    const QString last = PhotoName(11);
    const int row = table()->model()->rowCount() - 1;
    // The last row shows PhotoName(11), which is the one selected for download.
    QCOMPARE(table()->model()->index(row, FileTable::Filename).data().toString(), last);
    table()->selectionModel()->select(table()->model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QVERIFY(finished.wait(Timeout(15000)));
    QVERIFY(pausedAtStart);
    // The queue resumes once the download has finished.
    QVERIFY(!thumbnails().Queue().IsPaused());
    // Between the download's start and end only the download itself, and
    // the one thumbnail that was cut off as it began.
    const QStringList during = httpLog().mid(atStart);
    // Exactly one log line for that photo with a range beginning "range=-", and at most two lines
    // in all since the download began.
    QVERIFY2(during.filter("/PHOTO/" + last + " range=-").size() == 1, qPrintable(during.join('\n')));
    QVERIFY2(during.size() <= 2, qPrintable(during.join('\n')));
    // After the download, the held thumbnails all finish.
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithPictures(), 12, Timeout(20000));
}

void TestThumbnailTable::hoverShowsALargerPicture()
{
    makeCard();
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithPictures(), 3, Timeout(15000));
    // Baseline: hovering must not add to it.
    const int requests = httpLog().size();
    const int row = shownRowOf(Video);
    QVERIFY(row >= 0);
    const QRect cell = table()->visualRect(table()->model()->index(row, FileTable::Filename));
    // Ten pixels in from the cell's left edge, halfway down.
    const QPoint onPicture = cell.topLeft() + QPoint(10, cell.height() / 2);
    QLabel* preview = nullptr;
    // The cache is written on the worker, a moment after the row's picture.
    QTRY_VERIFY([&] {
        QHelpEvent hover(QEvent::ToolTip, onPicture, table()->viewport()->mapToGlobal(onPicture));
        QApplication::sendEvent(table()->viewport(), &hover);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("label_ThumbnailPreview"))
                preview = qobject_cast<QLabel*>(widget);
        }
        return preview != nullptr && preview->isVisible();
    }());
    // The recording's first picture, 640 x 360, as the thumbnail was made.
    QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(320, 180));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(table()->viewport(), &leave);
    // Leaving the viewport hides the preview.
    QVERIFY(!preview->isVisible());
    QCOMPARE(httpLog().size(), requests);
}

void TestThumbnailTable::rowsHoldOnlyWhatTheyPaint()
{
    makeCard();
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(rowsWithPictures(), 3, Timeout(15000));
    // Each row may hold at most one painted picture's worth, four bytes per pixel, so a row
    // keeping a second, larger picture fails.
    const QSize painted = ThumbnailDelegate::PictureSize();
    const FileTable* rows = m_Window->findChild<FileTable*>();
    QVERIFY(rows != nullptr);
    for (int row = 0; row < rows->rowCount(); ++row) {
        qint64 pictureBytes = 0;
        for (int column = 0; column < rows->columnCount(); ++column) {
            // Sums every QPixmap and QImage value across all roles of all the row's columns;
            // pixmaps are measured through toImage.
            const QMap<int, QVariant> roles = rows->itemData(rows->index(row, column));
            for (const QVariant& value : roles) {
                if (value.userType() == QMetaType::QPixmap)
                    pictureBytes += value.value<QPixmap>().toImage().sizeInBytes();
                else if (value.userType() == QMetaType::QImage)
                    pictureBytes += value.value<QImage>().sizeInBytes();
            }
        }
        QVERIFY2(pictureBytes > 0 && pictureBytes <= painted.width() * painted.height() * 4,
                 qPrintable(QStringLiteral("row %1 holds %2 bytes of pictures").arg(row).arg(pictureBytes)));
    }
}

void TestThumbnailTable::disconnectCancels()
{
    makeCard(12);
    // Throttled so that most of the 12 thumbnails are still waiting at the disconnect.
    QVERIFY(open({"--fault", "http-throttle:20000"}));
    QSignalSpy done(&thumbnails().Queue(), &ThumbnailQueue::ThumbnailDone);
    // One thumbnail done shows the queue is running before the disconnect.
    QVERIFY(done.wait(Timeout(10000)));
    QSignalSpy disconnected(&Session(*m_Window), &CameraSession::LinkDisconnected);
    // The Connect button, clicked on a connected window, disconnects it.
    QTest::mouseClick(Button(*m_Window, "pushButton_Connect"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, Timeout(5000));
    // The queue is empty as soon as the link is down.
    QCOMPARE(thumbnails().Queue().Waiting(), 0);
    done.clear();
    // Nothing more finishes in the next 1.5 s, so some rows stay without a picture.
    QVERIFY(!done.wait(Timeout(1500)));
    QVERIFY(rowsWithPictures() < 12);
}

QTEST_MAIN(TestThumbnailTable)
#include "test_thumbnail_table.moc"
