// What a desktop user expects of the main window beyond its buttons: the
// hidden menus' shortcuts, the window's place kept between runs, a table
// whose columns fit, files already downloaded marked, the download queue's
// progress in the status line, and the download folder opened on request.

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/FilePlayer.h"
#include "app/TavrixCamera.h"
#include "files/DownloadQueue.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FileContent.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

// Same size on the card and in the download folder, so it counts as already downloaded.
const char kDownloaded[] = "20240101_090000_001.mp4";
// 900000 bytes on the card but 1000 locally: present, yet not the same file.
const char kChanged[] = "20240101_100000_002.mp4";
// Only on the card.
const char kNew[] = "20240101_110000_003.mp4";

// Stands in for the desktop's file manager.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened() const { return m_Opened; }
public Q_SLOTS:
    // QDesktopServices calls this slot by its name, "open", as given to setUrlHandler, so renaming
    // it breaks openDownloadFolder.
    void open(const QUrl& url) { m_Opened << url; }

private:
    QList<QUrl> m_Opened;
};

}  // namespace

// init gives every test a fresh working directory and cleared settings. Tests that need a camera
// build the card, simulator and window through startCameraAndList, and cleanup tears them down.
class DesktopTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shortcutsWorkWithTheMenuBarHidden_data();
    void shortcutsWorkWithTheMenuBarHidden();
    void fileChooserOffersEveryVideoKind();
    void filePlayerButtonPlaysTheNextChoiceInTheSameWindow();
    void windowKeepsItsPlaceBetweenRuns();
    void listingMarksDownloadedFilesAndFitsTheColumns();
    void downloadProgressInTheStatusLine();
    void queueSummaryStaysUntilTheNextOperation();
    void openDownloadFolder();

private:
    void openWindow(const CameraEndpoint& endpoint = CameraEndpoint());
    bool startCameraAndList();
    QTableView* table() const;
    int rowOf(const char* name) const;

    // Lives for the whole test case, because XDG_CONFIG_HOME points into it from initTestCase on.
    QTemporaryDir m_UserSettings;
    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    std::unique_ptr<QTemporaryDir> m_Card;
    std::unique_ptr<CamsimProcess> m_Camsim;
    std::unique_ptr<TavrixCamera> m_Window;
};

void DesktopTest::initTestCase()
{
    // The window's place is kept in the user's settings: here, a fresh
    // folder instead of the test user's own.
    QVERIFY(m_UserSettings.isValid());
    // Set before any QSettings is opened, so the store resolves under the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_UserSettings.path()));
}

void DesktopTest::init()
{
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    // Clears this store so a place saved by an earlier test cannot move or resize the next window.
    QSettings(QStringLiteral("Norva_DVR"), QStringLiteral("Norva_DVR")).clear();
}

void DesktopTest::cleanup()
{
    // The window goes first, while the simulated camera and its card still exist. The working
    // directory goes last.
    m_Window.reset();
    m_Camsim.reset();
    m_Card.reset();
    m_WorkDir.reset();
}

void DesktopTest::openWindow(const CameraEndpoint& endpoint)
{
    m_Window = std::make_unique<TavrixCamera>(endpoint);
    m_Window->show();
}

bool DesktopTest::startCameraAndList()
{
    // Three videos: one already downloaded, one downloaded with another
    // size, one new. The video folder is the working directory.
    m_Card = std::make_unique<QTemporaryDir>();
    const QString videos = m_Card->path() + QStringLiteral("/VIDEO/");
    // Any failed step returns false, so the caller's QVERIFY fails rather than testing against a
    // partial card.
    if (!QDir(m_Card->path()).mkpath(QStringLiteral("VIDEO")) ||
        !WriteFile(videos + kDownloaded, QByteArray(1200, 'a')) ||
        !WriteFile(videos + kChanged, QByteArray(900000, 'b')) || !WriteFile(videos + kNew, QByteArray(700000, 'c')) ||
        !WriteFile(m_WorkDir->filePath(kDownloaded), QByteArray(1200, 'a')) ||
        !WriteFile(m_WorkDir->filePath(kChanged), QByteArray(1000, 'b')))
        return false;
    // The simulator serves the card folder as its SD card.
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()});
    if (!m_Camsim->start())
        return false;
    openWindow(LoopbackEndpoint(*m_Camsim));
    if (!Connect(*m_Window))
        return false;
    QPushButton* fileList = Button(*m_Window, "pushButton_FileList");
    QTest::mouseClick(fileList, Qt::LeftButton);
    // Listing is done when the button is back to its normal label and enabled, the session is
    // idle, and all three files are rows. The wait gives up after 10 s.
    return QTest::qWaitFor(
        [&] {
            return fileList->isEnabled() && fileList->text() == QLatin1String("File List") &&
                   Session(*m_Window).ReceiveType() == ReceiveState::Idle && table()->model()->rowCount() == 3;
        },
        Timeout(10000));
}

QTableView* DesktopTest::table() const
{
    return m_Window->findChild<QTableView*>(QStringLiteral("tableView"));
}

// Looks for the name in column 1. It returns -1 when the name is missing, which yields an invalid
// index and empty data in the callers.
int DesktopTest::rowOf(const char* name) const
{
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        if (table()->model()->index(row, 1).data().toString() == QLatin1String(name))
            return row;
    }
    return -1;
}

void DesktopTest::shortcutsWorkWithTheMenuBarHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("action");
    // Each key is pressed with Ctrl.
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "actionFilePlayer";
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << "actionCamera_Setting";
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "actionLive_video";
}

void DesktopTest::shortcutsWorkWithTheMenuBarHidden()
{
    QFETCH(int, key);
    QFETCH(QString, action);
    openWindow();
    // Shortcuts reach the window only once it is active.
    m_Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_Window.get()));
    // Without a camera the camera's actions ask to connect first.
    ModalAnswerer answerer;
    // The file player's action asks for a file: the chooser is cancelled.
    QTimer chooserCloser;
    // The dialogs are modal and run their own event loops, so keyClick does not return until a
    // dialog closes. This timer, polling every 50 ms, closes the file chooser from inside that
    // loop.
    chooserCloser.setInterval(50);
    connect(&chooserCloser, &QTimer::timeout, [] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    chooserCloser.start();
    QSignalSpy triggered(m_Window->findChild<QAction*>(action), &QAction::triggered);
    QTest::keyClick(m_Window.get(), Qt::Key(key), Qt::ControlModifier);
    // Exactly one trigger: the shortcut must not also fire through another path.
    QCOMPARE(triggered.count(), 1);
}

void DesktopTest::fileChooserOffersEveryVideoKind()
{
    openWindow();
    QStringList filters;
    QTimer chooserCloser;
    chooserCloser.setInterval(50);
    connect(&chooserCloser, &QTimer::timeout, [&filters] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // The filters are read before rejecting, since the chooser is gone afterwards.
            filters = chooser->nameFilters();
            chooser->reject();
        }
    });
    chooserCloser.start();
    m_Window->findChild<QAction*>(QStringLiteral("actionFilePlayer"))->trigger();
    // A single filter that names every extension, rather than one filter per kind.
    QCOMPARE(filters.size(), 1);
    for (const char* pattern : {"*.mp4", "*.mov", "*.mkv", "*.avi", "*.ts"})
        QVERIFY2(filters.first().contains(QLatin1String(pattern)), pattern);
}

void DesktopTest::filePlayerButtonPlaysTheNextChoiceInTheSameWindow()
{
    FakePlayerLog players;
    // A player factory is passed to the window, so each media player it builds is a
    // FakeMediaPlayer logging into players.
    m_Window = std::make_unique<TavrixCamera>(CameraEndpoint(), SessionTimings(), [&players] {
        return std::unique_ptr<MediaPlayer>(new FakeMediaPlayer(&players));
    });
    m_Window->show();
    const QString first = m_WorkDir->filePath(QStringLiteral("first.mp4"));
    const QString second = m_WorkDir->filePath(QStringLiteral("second.mp4"));
    QVERIFY(WriteFile(first, "first") && WriteFile(second, "second"));
    QString choice;
    QTimer chooserAnswerer;
    chooserAnswerer.setInterval(50);
    connect(&chooserAnswerer, &QTimer::timeout, [&choice] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Typed, as the file list may not have been read yet.
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(choice);
            // QFileDialog's accept is protected, so it is called through the QDialog base, where
            // it is public. Virtual dispatch still runs the chooser's own accept, which reads the
            // typed name.
            static_cast<QDialog*>(chooser)->accept();
        }
    });
    chooserAnswerer.start();
    QPushButton* button = Button(*m_Window, "pushButton_FilePlayer");
    auto* action = m_Window->findChild<QAction*>(QStringLiteral("actionFilePlayer"));

    choice = first;
    QTest::mouseClick(button, Qt::LeftButton);
    // TopLevel finds the player among the top-level widgets.
    auto* player = TopLevel<FilePlayer>();
    QVERIFY(player != nullptr && player->isVisible());
    QCOMPARE(players.Newest()->Location(), first);
    // Only the keys are off while the player is open.
    QVERIFY(button->isEnabled());
    QVERIFY(!action->isEnabled());

    choice = second;
    QTest::mouseClick(button, Qt::LeftButton);
    // The second choice reuses the same window and the same media player: one built, with its
    // location moved to the second file.
    QCOMPARE(TopLevel<FilePlayer>(), player);
    QVERIFY(player->isVisible());
    QCOMPARE(players.BuiltCount(), 1);
    QCOMPARE(players.Newest()->Location(), second);

    player->close();
    QVERIFY(action->isEnabled());
    QVERIFY(button->isEnabled());
    // The players note their end in the log, which ends with this function:
    // the closed player goes now, not from a later turn of the event loop.
    m_Window.reset();
    // Deleting the window may only schedule the player's deletion. Flushing deferred deletes here
    // makes its end land in the log before players goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(players.AliveCount(), 0);
}

void DesktopTest::windowKeepsItsPlaceBetweenRuns()
{
    openWindow();
    // With cleared settings, the window opens at its first size.
    QCOMPARE(m_Window->size(), QSize(676, 520));
    m_Window->setGeometry(QRect(20, 30, 700, 540));
    // Closing is what stores the place; the reset alone is not relied on.
    m_Window->close();
    m_Window.reset();

    openWindow();
    QCOMPARE(m_Window->geometry(), QRect(20, 30, 700, 540));
}

void DesktopTest::listingMarksDownloadedFilesAndFitsTheColumns()
{
    QVERIFY(startCameraAndList());
    const QAbstractItemModel* model = table()->model();
    for (const char* name : {kDownloaded, kChanged, kNew}) {
        const QModelIndex status = model->index(rowOf(name), 0);
        // The status cell's text is a single space. The mark is carried only by its icon and
        // tooltip, and only kDownloaded has them, because kChanged's sizes differ.
        QCOMPARE(status.data().toString(), QString(" "));
        const bool marked = qstrcmp(name, kDownloaded) == 0;
        QVERIFY2(status.data(Qt::DecorationRole).value<QIcon>().isNull() != marked, name);
        QCOMPARE(status.data(Qt::ToolTipRole).toString().isEmpty(), !marked);
        // Column 5 reads 100.0% for the marked file and "..." for the other two.
        QCOMPARE(model->index(rowOf(name), 5).data().toString(), QString(marked ? "100.0%" : "..."));
    }

    // At the window's first size every column is in view, and all but the
    // file name (elided in its middle when it must) show their texts whole.
    QCOMPARE(m_Window->size(), QSize(676, 520));
    const QHeaderView* header = table()->horizontalHeader();
    const QAbstractItemView* view = table();
    for (int column = 0; column < model->columnCount(); ++column) {
        // The file name column only needs room for its header, since its text may be elided. Every
        // other column must fit both its header and its widest cell.
        const int needed = column == 1 ? header->sectionSizeHint(column)
                                       : qMax(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        QVERIFY2(header->sectionSize(column) >= needed, qPrintable(QString::number(column)));
    }
    const int lastColumn = model->columnCount() - 1;
    // The last column ends inside the viewport, so no horizontal scrolling is needed.
    QVERIFY(header->sectionViewportPosition(lastColumn) + header->sectionSize(lastColumn) <=
            table()->viewport()->width());
}

void DesktopTest::downloadProgressInTheStatusLine()
{
    QVERIFY(startCameraAndList());
    ModalAnswerer answerer;
    // The spy is set up before the download, so every message the queue shows is captured.
    QSignalSpy shown(m_Window->statusBar(), &QStatusBar::messageChanged);
    table()->selectionModel()->select(table()->model()->index(rowOf(kChanged), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table()->selectionModel()->select(table()->model()->index(rowOf(kNew), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Both rows are selected: kChanged is downloaded again despite the local copy, and kNew for
    // the first time.
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    const QAbstractItemModel* model = table()->model();
    QTRY_VERIFY_WITH_TIMEOUT(model->index(rowOf(kChanged), 0).data().toString() == QLatin1String("Completed") &&
                                 model->index(rowOf(kNew), 0).data().toString() == QLatin1String("Completed"),
                             Timeout(10000));
    QStringList texts;
    for (const QList<QVariant>& message : shown)
        texts << message.at(0).toString();
    // Each file's place in the queue is appended to the status line after the connection fields.
    QVERIFY2(!texts.filter(QStringLiteral("  |  File 1 of 2")).isEmpty(), qPrintable(texts.join('\n')));
    QVERIFY2(!texts.filter(QStringLiteral("  |  File 2 of 2")).isEmpty(), qPrintable(texts.join('\n')));
    // Once the queue is done its account has a line of its own.
    QVERIFY2(StatusLine(*m_Window).startsWith("WLAN : Connected...  |  Camera : "), qPrintable(StatusLine(*m_Window)));
    // Once the queue has finished, the status line is back to the connection fields, and the
    // counts sit in the separate summary label.
    QVERIFY2(DownloadSummary(*m_Window).startsWith("Saved 2, failed 0, skipped 0"),
             qPrintable(DownloadSummary(*m_Window)));
    // No dialog was answered, so downloading over a local file with another size asked nothing.
    QVERIFY(answerer.texts().isEmpty());
}

// The recording poll rewrites the connection fields every second; the
// account of the last queue has a line of its own and stays, whole at the
// window's first size, until the next operation.
void DesktopTest::queueSummaryStaysUntilTheNextOperation()
{
    // A long folder path, so the summary label has to shorten it at the window's first size.
    const QString folder = m_WorkDir->filePath(
        QStringLiteral("downloads of the dash camera kept by the user/every drive of 2024, by the month/March"));
    QVERIFY(QDir().mkpath(folder));
    // Setting.txt, written tab-separated in the working directory, sets this folder as the
    // download folder.
    QVERIFY(WriteFile(m_WorkDir->filePath(QStringLiteral("Setting.txt")),
                      "Video_Path\t" + QFile::encodeName(folder) + '\n'));
    QVERIFY(startCameraAndList());
    ModalAnswerer answerer;
    table()->selectRow(rowOf(kNew));
    QSignalSpy finished(m_Window->findChild<DownloadQueue*>(), &DownloadQueue::Finished);
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // Waits for the queue's Finished signal.
    QVERIFY(finished.wait(Timeout(10000)));
    QVERIFY(QFile::exists(folder + QLatin1Char('/') + kNew));

    auto* label = m_Window->findChild<QLabel*>(QStringLiteral("label_DownloadSummary"));
    auto* button = m_Window->findChild<QToolButton*>(QStringLiteral("toolButton_OpenDownloadFolder"));
    QSignalSpy polled(&Session(*m_Window), &CameraSession::RecordingStatusChanged);
    // Two recording polls in a row must leave the summary, its button and the connection fields in
    // place.
    for (int poll = 0; poll < 2; ++poll) {
        QVERIFY(polled.wait(Timeout(5000)));
        QVERIFY2(DownloadSummary(*m_Window).startsWith("Saved 1, failed 0, skipped 0 (already there) in "),
                 qPrintable(DownloadSummary(*m_Window)));
        QVERIFY(button->isVisible());
        QVERIFY2(StatusLine(*m_Window).startsWith("WLAN : Connected...  |  Camera : "), qPrintable(StatusLine(*m_Window)));
    }
    // The folder is shortened in its middle, the tooltip has it whole.
    QCOMPARE(m_Window->size(), QSize(676, 520));
    // The label's text fits within its own width without clipping.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    const QString native = QDir::toNativeSeparators(folder);
    // The part after " in " is the folder, split at the ellipsis (U+2026). Its two halves must be
    // the start and the end of the native path.
    const QStringList ends = label->text().mid(label->text().indexOf(" in ") + 4).split(QChar(0x2026));
    QVERIFY2(ends.size() == 2 && native.startsWith(ends.first()) && native.endsWith(ends.last()),
             qPrintable(label->text()));
    QCOMPARE(label->toolTip(), native);
    // The open-folder button lies wholly inside the window.
    QVERIFY(m_Window->rect().contains(QRect(button->mapTo(m_Window.get(), QPoint(0, 0)), button->size())));

    // A menu passing its empty status tip leaves the line as it is.
    const QString line = StatusLine(*m_Window);
    QStatusTipEvent tip{QString()};
    // An empty status tip goes to the table, as a menu's would.
    QApplication::sendEvent(table(), &tip);
    QCOMPARE(StatusLine(*m_Window), line);

    // Asking for the file list is the next operation. It clears the summary and hides the button.
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(DownloadSummary(*m_Window).isEmpty() && !button->isVisible(), Timeout(5000));
    QVERIFY(answerer.texts().isEmpty());
}

void DesktopTest::openDownloadFolder()
{
    openWindow();
    FolderOpener opener;
    // File URLs go to opener instead of the file manager. The handler is unset right after, so
    // later code cannot reach the destroyed opener.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    m_Window->findChild<QAction*>(QStringLiteral("actionOpenDownloadFolder"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // A new Setting.txt keeps the downloads in the working directory.
    QCOMPARE(opener.opened(), QList<QUrl>{QUrl::fromLocalFile(QDir::currentPath())});
}

// A full GUI application, since the windows and dialogs need one.
QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
