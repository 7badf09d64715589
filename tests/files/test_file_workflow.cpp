// The file workflows of the main window against the camera emulator on
// loopback: listing, downloads (with failures and a stop), delete, the
// picture viewer, and the sequences the camera stops answering.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/TavrixCamera.h"
#include "app/JpgViewer.h"
#include "files/ResumableDownload.h"
#include "files/DownloadQueue.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FileContent.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

// Password the emulator is started with for its administrator account; the delete case logs in
// with this same value, so both uses must stay in step.
const char kAdminPassword[] = "admin-pw";

// Three files whose names sort differently from their listing order: the
// camera lists videos then pictures, the table shows them by date.
const char kNewVideo[] = "20240102_100000_001.mp4";
// Its stamp is the earliest of the three, 2024-01-01 09:00, so it takes row 0 of the date-sorted
// table although the camera lists it second among the videos.
const char kOldVideo[] = "20240101_090000_002.mp4";
// Stamped at noon on the first day, the picture falls between the two videos by date, although the
// camera lists it last because pictures come after videos.
const char kPicture[] = "20240101_120000_003.jpg";

}  // namespace

// QtTest runs every private slot as one case, calling init before it and cleanup after it. The
// helpers reach the window's widgets through their object names. Each case starts its own emulator
// on a fresh card, then builds a new window connected to that emulator over loopback.
class FileWorkflowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Tears the case down in a fixed order: the window first, while the emulator it is connected
    // to still runs, then the emulator, and last the working directory the window downloads into.
    void cleanup();
    void listing();
    void downloadsGoOnAfterAFailure();
    void stopDownloads();
    void stalledDownloadsFailAndTheQueueGoesOn();
    void failedDownloadKeepsTheOldFile();
    void interruptedDownloadResumes();
    void resumedDownloadShowsTheSpeedOfTheLink();
    void localCopyIsNotFetchedAgainUnlessAsked_data();
    void localCopyIsNotFetchedAgainUnlessAsked();
    void downloadNewFetchesWhatIsMissing();
    void queuedAgainShowsNoOldPercentage();
    void closingTheWindowMidDownload();
    void deleteAnswersSuccessThenFault();
    void deleteNeedsLogin();
    void pictureInTheViewer();
    void unsafeAndUnknownEntries();
    void silentCameraUnlocksTheWindow();
    void unusableVideoFolder();
    void onlinePlayOfABadVideo();
    void stopAnEndlessListing();
    void linkLostDuringListing();

private:
    // Returns false if the emulator process does not start; otherwise it returns whether the
    // window managed to connect to it.
    bool startCamera(const QStringList& args = {});
    // Clicks the list button and waits up to ten seconds for the listing to finish; the result
    // says whether it finished in time.
    bool listFiles();
    // Display text of one cell. The cases use column 0 for the status, 1 for the name, 2 for the
    // date, 3 for the time, 4 for the size and 5 for the progress.
    QString cell(int row, int column) const;
    // Rows move whenever the table re-sorts, so the cases look a file's row up by name each time
    // they need it; the result is -1 when no row carries that name.
    int rowOf(const char* name) const;
    // Replaces the whole selection; an empty list leaves the table with nothing selected.
    void select(const QList<int>& rows);
    QString cardPath(const char* folder, const char* name) const;

    // Stays alive for the whole case; the cases treat QDir::current() as this directory, and it
    // holds Setting.txt and every downloaded file.
    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    // Root of the emulated SD card, passed to the emulator with --sd; init fills its VIDEO and
    // PHOTO folders.
    std::unique_ptr<QTemporaryDir> m_Card;
    // The emulator process. Cases change its faults at run time and read the commands it received
    // and its stderr through this object.
    std::unique_ptr<CamsimProcess> m_Camsim;
    // The main window under test, created only after the emulator has started.
    std::unique_ptr<TavrixCamera> m_Window;
};

void FileWorkflowTest::init()
{
    // Each case gets its own working directory: the client keeps its
    // Setting.txt there and downloads into it.
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    // QVERIFY returns from init on failure, and QtTest then skips the case.
    QVERIFY(m_WorkDir->isValid());
    m_Card = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_Card->path()).mkpath("VIDEO") && QDir(m_Card->path()).mkpath("PHOTO"));
    // 1,500,000 bytes, so the listing shows it as 1.50 MB, and two thirds of it (1,000,000 bytes)
    // make a realistic partial download.
    QVERIFY(WriteFile(cardPath("VIDEO", kNewVideo), QByteArray(1500000, 'n')));
    // 999 bytes: small enough to show in plain bytes as 999.00 B.
    QVERIFY(WriteFile(cardPath("VIDEO", kOldVideo), QByteArray(999, 'o')));
    // A real JPEG, so the picture viewer can decode it and the download can be compared byte for
    // byte with the card's copy.
    QImage picture(320, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(cardPath("PHOTO", kPicture), "JPG"));
}

void FileWorkflowTest::cleanup()
{
    m_Window.reset();
    m_Camsim.reset();
    m_WorkDir.reset();
}

QString FileWorkflowTest::cardPath(const char* folder, const char* name) const
{
    // For example, folder VIDEO and kOldVideo give <card>/VIDEO/20240101_090000_002.mp4.
    return m_Card->path() + '/' + folder + '/' + name;
}

bool FileWorkflowTest::startCamera(const QStringList& args)
{
    // The card path and the admin password always come first, then the case's own arguments, such
    // as {"--fault", "http-stall"}.
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path(), "--admin-password",
                                                           kAdminPassword} + args);
    if (!m_Camsim->start())
        return false;
    // The window gets the loopback address of the running emulator, which is why it can only be
    // built after start() has succeeded.
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(*m_Camsim));
    m_Window->show();
    return Connect(*m_Window);
}

bool FileWorkflowTest::listFiles()
{
    // The same button also starts the listing and, while one runs, stops it.
    QPushButton* fileList = Button(*m_Window, "pushButton_FileList");
    QTest::mouseClick(fileList, Qt::LeftButton);
    // While the listing runs the button reads "Stop"; it reads "File List"
    // again once the table is filled.
    return QTest::qWaitFor(
        [&] {
            // All three conditions must hold at the same time. The session check makes sure the
            // listing's replies have all been handled, not just that the button has been reset.
            return fileList->isEnabled() && fileList->text() == QLatin1String("File List") &&
                   Session(*m_Window).ReceiveType() == ReceiveState::Idle;
        },
        Timeout(10000));
}

QString FileWorkflowTest::cell(int row, int column) const
{
    auto* table = m_Window->findChild<QTableView*>("tableView");
    // Reads the display role as a string; an index that does not exist yields an empty string.
    return table->model()->index(row, column).data().toString();
}

int FileWorkflowTest::rowOf(const char* name) const
{
    auto* table = m_Window->findChild<QTableView*>("tableView");
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        // Matches the whole name in column 1 only; the first row that matches wins.
        if (cell(row, 1) == QLatin1String(name))
            return row;
    }
    return -1;
}

void FileWorkflowTest::select(const QList<int>& rows)
{
    auto* table = m_Window->findChild<QTableView*>("tableView");
    // Without the clear, rows selected by an earlier step would join the new selection.
    table->clearSelection();
    // Selecting column 0 with the Rows flag widens the selection to the whole row, the way a click
    // on a row selects it.
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void FileWorkflowTest::listing()
{
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    auto* table = m_Window->findChild<QTableView*>("tableView");
    // Two videos from VIDEO and one picture from PHOTO, each listed once.
    QCOMPARE(table->model()->rowCount(), 3);
    // Ordered by the date and time in the names: day one at 09:00, day one at 12:00, then day two
    // at 10:00.
    const QStringList expected{kOldVideo, kPicture, kNewVideo};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(cell(row, 1), expected.at(row));
        // A file that has never been downloaded shows a blank status and "..." as its progress.
        QCOMPARE(cell(row, 0), QString(" "));
        QCOMPARE(cell(row, 5), QString("..."));
        QCOMPARE(cell(row, 2).size(), 10);
        QCOMPARE(cell(row, 3).size(), 8);
    }
    QCOMPARE(cell(0, 4), QString("999.00 B"));
    // The size is divided by 1,000,000, not 1,048,576: 1500000 / 1000000 gives 1.50.
    QCOMPARE(cell(2, 4), QString("1.50 MB"));
    QCOMPARE(table->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(Button(*m_Window, "pushButton_DownloadFile")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    // A listing that goes well opens no message box.
    QVERIFY(answerer.texts().isEmpty());

    const QStringList sent = m_Camsim->sentCommands();
    QVERIFY(sent.contains("CMD_GET_FORMAT_STATUS"));
    QVERIFY(sent.contains("CMD_GETFCAMFILETYPE:normal"));
    QVERIFY(sent.contains("CMD_GETFCAMFILETYPE:picture"));
    // One CMD_NEXTFILE for each of the three listed entries.
    QCOMPARE(sent.count("CMD_NEXTFILE"), 3);
}

void FileWorkflowTest::downloadsGoOnAfterAFailure()
{
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    // The middle file vanishes from the card after the listing.
    QVERIFY(QFile::remove(cardPath("PHOTO", kPicture)));
    // Rows are picked in the order new video, picture, old video, which puts the failing file in
    // the middle of the batch.
    select({rowOf(kNewVideo), rowOf(kPicture), rowOf(kOldVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // Waits on the last file picked; the other rows are then checked at once, so they must have
    // finished already.
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kOldVideo), 0), QString("Completed"), Timeout(10000));
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"));
    QCOMPARE(cell(rowOf(kNewVideo), 0), QString("Completed"));
    QCOMPARE(cell(rowOf(kNewVideo), 5), QString("100.0%"));
    // Only the missing file fails; the files after it are still fetched.
    QCOMPARE(cell(rowOf(kPicture), 0), QString("Fail"));
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Completed"));
    // The box opens from the event loop, after the row shows the failure.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"File download fail. Please check connection!!!"},
                              Timeout(5000));
    QCOMPARE(ReadFile(QDir::current().filePath(kNewVideo)), QByteArray(1500000, 'n'));
    QCOMPARE(ReadFile(QDir::current().filePath(kOldVideo)), QByteArray(999, 'o'));
    // A failed file leaves nothing under its own name.
    QVERIFY(!QFile::exists(QDir::current().filePath(kPicture)));
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    // The table allows extended selection again once the batch is over.
    QCOMPARE(m_Window->findChild<QTableView*>("tableView")->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void FileWorkflowTest::stopDownloads()
{
    // With http-stall the camera sends part of each file and then holds the socket open, so the
    // first file stays in "Downloading".
    QVERIFY(startCamera({"--fault", "http-stall"}));
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo), rowOf(kOldVideo), rowOf(kPicture)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Downloading"), Timeout(5000));
    // Files are fetched one at a time: while the first is in progress the rest show "Waiting".
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Waiting"));
    QCOMPARE(cell(rowOf(kPicture), 0), QString("Waiting"));
    // While a batch runs, the download button turns into the stop button.
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Stop Download"));
    // No listing can be started while files are being fetched.
    QVERIFY(!Button(*m_Window, "pushButton_FileList")->isEnabled());

    // The second click on the same button stops the batch.
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Download canceled!!!"}, Timeout(5000));
    for (const char* name : {kNewVideo, kOldVideo, kPicture})
        QCOMPARE(cell(rowOf(name), 0), QString("Cancel"));
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"));
    // The stop also reaches the camera as CMD_GET_FILE_STOP.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->sentCommands().contains("CMD_GET_FILE_STOP"), Timeout(5000));
    // No half-written file under a visible name: what arrived waits in a
    // hidden part for the next download.
    const QStringList left = QDir::current().entryList(QDir::Files);
    // The part file's name begins with a dot, and entryList without QDir::Hidden skips such names,
    // so only the client's settings file is listed.
    QCOMPARE(left, QStringList{"Setting.txt"});
}

void FileWorkflowTest::stalledDownloadsFailAndTheQueueGoesOn()
{
    // The camera sends part of every file and then nothing, the socket open.
    QVERIFY(startCamera({"--fault", "http-stall"}));
    // A one-second stall limit lets both stalled files fail well within the 15-second wait below.
    m_Window->findChild<DownloadQueue*>()->SetStallTimeout(Timeout(1000));
    ModalAnswerer answerer;
    // The failure is reported from inside the transfer's time-out, whose
    // reply goes once that returns: no box may open before.
    int problems = 0;
    // If the n-th ProblemReported arrives when the answerer has already recorded n boxes, a box
    // opened no later than its own report; the flag records that.
    bool boxInsideTheCallback = false;
    connect(m_Window->findChild<DownloadQueue*>(), &DownloadQueue::ProblemReported, this, [&] {
        problems += 1;
        boxInsideTheCallback |= answerer.texts().size() >= problems;
    });
    QVERIFY(listFiles());
    select({rowOf(kNewVideo), rowOf(kOldVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // Both files fail in turn: the stall ends the first and the queue moves on to the second.
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kOldVideo), 0), QString("Fail"), Timeout(15000));
    QCOMPARE(cell(rowOf(kNewVideo), 0), QString("Fail"));
    // One report for each failed file.
    QCOMPARE(problems, 2);
    QVERIFY(!boxInsideTheCallback);
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"));
    // The boxes come later from the event loop; the loop below checks each one's text without
    // fixing how many there are.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.texts().isEmpty(), Timeout(5000));
    for (const QString& text : answerer.texts())
        QCOMPARE(text, QString("File download fail. Please check connection!!!"));
    // The window lives on and takes the next request.
    QVERIFY(listFiles());
    QVERIFY(Button(*m_Window, "pushButton_DownloadFile")->isEnabled());
}

void FileWorkflowTest::failedDownloadKeepsTheOldFile()
{
    // A file already sits under the name that will be fetched.
    QVERIFY(WriteFile(QDir::current().filePath(kNewVideo), "the user's own copy"));
    // With http-break the transfer breaks off, so the download fails.
    QVERIFY(startCamera({"--fault", "http-break"}));
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Fail"), Timeout(10000));
    // The failure leaves the earlier copy untouched.
    QCOMPARE(ReadFile(QDir::current().filePath(kNewVideo)), QByteArray("the user's own copy"));
    // Apart from the settings file, only the user's copy is listed; nothing else appears under a
    // visible name.
    QCOMPARE(QDir::current().entryList(QDir::Files), (QStringList{kNewVideo, "Setting.txt"}));
}

void FileWorkflowTest::interruptedDownloadResumes()
{
    // 500,000 of the file's 1,500,000 bytes, one third.
    const qint64 cut = 500000;
    // The emulator drops the connection after sending this many bytes of a body.
    QVERIFY(startCamera({"--fault", QStringLiteral("http-drop-after:%1").arg(cut)}));
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Fail"), Timeout(10000));
    // The box opens from the event loop, after the row shows the failure.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"File download fail. Please check connection!!!"},
                              Timeout(5000));
    // The bytes received so far wait under the hidden name .<name>.part in the download folder.
    const QString part = QDir::current().filePath(QStringLiteral(".") + kNewVideo + ".part");
    // The part holds exactly the bytes sent before the connection dropped.
    QCOMPARE(QFileInfo(part).size(), cut);
    QVERIFY(!QFile::exists(QDir::current().filePath(kNewVideo)));

    // A new listing shows what is there already.
    QVERIFY(m_Camsim->control(QStringLiteral("fault http-drop-after:%1 off").arg(cut)).value("ok").toBool());
    QVERIFY(listFiles());
    // The listing counts the part: 500000 / 1500000 shows as 33.3%.
    QCOMPARE(cell(rowOf(kNewVideo), 5), QString("33.3%"));

    select({rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Completed"), Timeout(10000));
    QCOMPARE(cell(rowOf(kNewVideo), 5), QString("100.0%"));
    // The part's last bytes are asked for again, to be compared.
    QVERIFY(m_Camsim->stderrText().contains(QStringLiteral("serving %1 from byte %2")
                                                .arg(kNewVideo)
                                                .arg(cut - ResumableDownload::DefaultResumeOverlap)));
    const QString saved = QDir::current().filePath(kNewVideo);
    QCOMPARE(ReadFile(saved), QByteArray(1500000, 'n'));
    // The part is gone once the whole file has been saved.
    QVERIFY(!QFile::exists(part));
    // Joins the date and time cells, for example "2024/01/02" and "10:00:00", to rebuild the
    // recording time the saved file must carry.
    const QDateTime recorded = QDateTime::fromString(cell(rowOf(kNewVideo), 2) + ' ' + cell(rowOf(kNewVideo), 3),
                                                     "yyyy/MM/dd hh:mm:ss");
    QVERIFY(recorded.isValid());
    QCOMPARE(QFileInfo(saved).lastModified(), recorded);
    // Only the box from the first, failed attempt; the resumed download opens none.
    QCOMPARE(answerer.texts().size(), 1);
}

// Two thirds of the file wait in its part and the camera sends the rest at
// 200 kB/s: the speed shown is the link's, not the part's bytes counted as
// just received (which made it ten times as fast, and the time left a
// fraction of what it was).
void FileWorkflowTest::resumedDownloadShowsTheSpeedOfTheLink()
{
    // Bytes per second the emulator may send at most.
    const double rate = 200000;
    // A 1,000,000-byte part of the 1,500,000-byte file, so 500,000 bytes remain: about 2.5 s at
    // 200,000 B/s.
    QVERIFY(WriteFile(QDir::current().filePath(QStringLiteral(".") + kNewVideo + ".part"), QByteArray(1000000, 'n')));
    QVERIFY(startCamera({"--fault", QStringLiteral("http-throttle:%1").arg(rate)}));
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    // The spy is attached before the click, so every status message of the download is recorded.
    QSignalSpy shown(m_Window->statusBar(), &QStatusBar::messageChanged);
    select({rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Completed"), Timeout(15000));
    QCOMPARE(ReadFile(QDir::current().filePath(kNewVideo)), QByteArray(1500000, 'n'));

    // Matches messages like "File 1 of 1  250.0 kB/s" (two spaces before the number); group 1 is
    // the number and group 2 the unit.
    const QRegularExpression speedText(QStringLiteral("File 1 of 1  ([0-9.]+) (B|kB|MB)/s"));
    QStringList speeds;
    for (const QList<QVariant>& message : shown) {
        const QRegularExpressionMatch speed = speedText.match(message.at(0).toString());
        if (!speed.hasMatch())
            continue;
        speeds << speed.captured(0);
        // Turns the shown value into bytes per second, e.g. "250.0 kB/s" gives 250 * 1e3 =
        // 250,000.
        const double unit = speed.captured(2) == "MB" ? 1e6 : speed.captured(2) == "kB" ? 1e3 : 1;
        // The throttle holds the camera to its rate; a report may come a
        // little late or early, not twice as fast.
        QVERIFY2(speed.captured(1).toDouble() * unit <= 2 * rate, qPrintable(speed.captured(0)));
    }
    // The loop above checks nothing if no message matched, so at least one speed must have been
    // shown.
    QVERIFY2(!speeds.isEmpty(), "no speed was shown");
    QVERIFY(answerer.texts().isEmpty());
}

void FileWorkflowTest::localCopyIsNotFetchedAgainUnlessAsked_data()
{
    // answer is the button given to the overwrite question, copyAfter the bytes expected in the
    // local copy afterwards, summary the text expected in the summary label.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("copyAfter");
    QTest::addColumn<QString>("summary");
    // No keeps the local copy, so only the new video is saved and the old one counts as skipped.
    QTest::newRow("kept") << int(QMessageBox::No) << QByteArray(999, 'x') << "Saved 1, failed 0, skipped 1";
    // Yes fetches the old video again, replacing the 'x' bytes with the card's 'o' bytes.
    QTest::newRow("fetched again") << int(QMessageBox::Yes) << QByteArray(999, 'o') << "Saved 2, failed 0, skipped 0";
}

void FileWorkflowTest::localCopyIsNotFetchedAgainUnlessAsked()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, copyAfter);
    QFETCH(QString, summary);

    // Same name and size as listed, other bytes: a fetch would show.
    QVERIFY(WriteFile(QDir::current().filePath(kOldVideo), QByteArray(999, 'x')));
    QVERIFY(startCamera());
    // This answerer gives the row's button to each box it meets.
    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    QVERIFY(listFiles());
    select({rowOf(kOldVideo), rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // Checked right after the click, with no wait: the question is asked before any file is
    // fetched.
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY(answerer.texts().first().contains(kOldVideo));
    // The question names only the file that already has a local copy.
    QVERIFY(!answerer.texts().first().contains(kNewVideo));
    QTRY_VERIFY_WITH_TIMEOUT(DownloadSummary(*m_Window).contains(summary), Timeout(10000));
    // The summary's tooltip gives the download folder with native separators.
    QCOMPARE(m_Window->findChild<QLabel*>("label_DownloadSummary")->toolTip(),
             QDir::toNativeSeparators(QDir::currentPath()));
    QVERIFY(m_Window->findChild<QToolButton*>("toolButton_OpenDownloadFolder")->isVisible());
    // Both rows read "Completed", whether the copy was kept or fetched again.
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Completed"));
    QCOMPARE(cell(rowOf(kNewVideo), 0), QString("Completed"));
    QCOMPARE(ReadFile(QDir::current().filePath(kOldVideo)), copyAfter);
    // Still the one question: the batch opened no further box.
    QCOMPARE(answerer.texts().size(), 1);
}

void FileWorkflowTest::downloadNewFetchesWhatIsMissing()
{
    QVERIFY(WriteFile(QDir::current().filePath(kOldVideo), QByteArray(999, 'x')));
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    auto* downloadNew = m_Window->findChild<QAction*>("actionDownloadNew");
    // The action is attached to the table and has a shortcut, so it can be used from there.
    QVERIFY(m_Window->findChild<QTableView*>("tableView")->actions().contains(downloadNew));
    QVERIFY(!downloadNew->shortcut().isEmpty());
    // Nothing is selected: the action needs no selection.
    m_Window->findChild<QTableView*>("tableView")->clearSelection();
    downloadNew->trigger();
    // Saved 2 means the new video and the picture; skipped 1 is the old video, which already has a
    // local copy.
    QTRY_VERIFY_WITH_TIMEOUT(DownloadSummary(*m_Window).contains("Saved 2, failed 0, skipped 1"), Timeout(10000));
    QCOMPARE(ReadFile(QDir::current().filePath(kNewVideo)), QByteArray(1500000, 'n'));
    QCOMPARE(ReadFile(QDir::current().filePath(kPicture)), ReadFile(cardPath("PHOTO", kPicture)));
    // The local copy keeps its 'x' bytes, so it was not fetched again.
    QCOMPARE(ReadFile(QDir::current().filePath(kOldVideo)), QByteArray(999, 'x'));
    QCOMPARE(cell(rowOf(kNewVideo), 0), QString("Completed"));
    QCOMPARE(cell(rowOf(kPicture), 0), QString("Completed"));
    // Unlike a copy the user chose to keep, a skipped file's status stays blank.
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString(" "));
    // Download New asks no question about the existing copy.
    QVERIFY(answerer.texts().isEmpty());
}

void FileWorkflowTest::queuedAgainShowsNoOldPercentage()
{
    QVERIFY(startCamera());
    // Yes answers the overwrite question the second batch asks, since the old video is then on
    // disk.
    ModalAnswerer answerer(QMessageBox::Yes);
    QVERIFY(listFiles());
    select({rowOf(kOldVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // The first download brings the old video's row to 100.0%.
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kOldVideo), 5), QString("100.0%"), Timeout(10000));
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"),
                              Timeout(5000));

    // Queued again behind a file the camera holds back, it waits with
    // nothing to show yet.
    QVERIFY(m_Camsim->control("fault http-stall on").value("ok").toBool());
    select({rowOf(kNewVideo), rowOf(kOldVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Downloading"), Timeout(5000));
    // The old video waits behind the new one, which now stalls.
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Waiting"));
    // A queued file shows "..." again instead of the 100.0% left from its earlier download.
    QCOMPARE(cell(rowOf(kOldVideo), 5), QString("..."));
    // A third click, now on the stop button; the row is checked with no wait, so the cancel shows
    // at once.
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Cancel"));
}

void FileWorkflowTest::closingTheWindowMidDownload()
{
    // A user's copy sits under the name of the file being fetched.
    QVERIFY(WriteFile(QDir::current().filePath(kNewVideo), "the user's own copy"));
    QVERIFY(startCamera({"--fault", "http-stall"}));
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString("Downloading"), Timeout(5000));
    // Closed once the camera has sent half the body and holds the rest.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->stderrText().contains("stalling an HTTP body"), Timeout(5000));
    m_Window->close();
    // Destroying the window while the transfer is still open.
    m_Window.reset();
    // Closing mid-transfer leaves the user's copy as it was and adds no visible file.
    QCOMPARE(ReadFile(QDir::current().filePath(kNewVideo)), QByteArray("the user's own copy"));
    QCOMPARE(QDir::current().entryList(QDir::Files), (QStringList{kNewVideo, "Setting.txt"}));
    // Closing the window opens no box.
    QVERIFY(answerer.texts().isEmpty());
}

void FileWorkflowTest::deleteAnswersSuccessThenFault()
{
    // The emulator refuses to delete the picture.
    QVERIFY(startCamera({"--fault", QStringLiteral("delete-refuse:") + kPicture}));
    ModalAnswerer answerer;
    // Logs in as Administrator with the password the emulator was started with; deleting needs a
    // login, see deleteNeedsLogin.
    QVERIFY(LogIn("Administrator", kAdminPassword));
    QVERIFY(listFiles());
    select({rowOf(kOldVideo), rowOf(kPicture)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DeleteFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_Window->findChild<QTableView*>("tableView")->model()->rowCount(), 1,
                              Timeout(10000));
    QCOMPARE(cell(0, 1), QString(kNewVideo));
    // The confirmation is the only box.
    QCOMPARE(answerer.texts(), QStringList{"Are you sure you want to delete the selected file(s)?"});
    QVERIFY(!QFile::exists(cardPath("VIDEO", kOldVideo)));
    // The refused picture is still on the card, while the old video is gone.
    QVERIFY(QFile::exists(cardPath("PHOTO", kPicture)));
    const QStringList sent = m_Camsim->sentCommands();
    // Each delete is its own command: the name, then TYPE:normal for a video or TYPE:picture for a
    // picture, then FORM:0END.
    QVERIFY(sent.contains(QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:normalFORM:0END").arg(kOldVideo)));
    QVERIFY(sent.contains(QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:pictureFORM:0END").arg(kPicture)));
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_FileList")->isEnabled(), Timeout(5000));
    // Once the list button is back, the session is no longer in its delete state.
    QCOMPARE(Session(*m_Window).ReceiveType() == ReceiveState::Delete, false);
}

void FileWorkflowTest::deleteNeedsLogin()
{
    QVERIFY(startCamera());
    // Cancel declines the offer to log in.
    ModalAnswerer answerer(QMessageBox::Cancel);
    QVERIFY(listFiles());
    select({rowOf(kOldVideo)});
    // Clears the emulator's record of commands, so only what follows the click is counted.
    QVERIFY(m_Camsim->control("clear-sent").value("ok").toBool());
    QTest::mouseClick(Button(*m_Window, "pushButton_DeleteFile"), Qt::LeftButton);
    QCOMPARE(answerer.texts(), QStringList{"Please log in before changing the camera.\nLog in now?"});
    // The round trip of a sentinel makes sure anything the click sent has reached the emulator
    // before the record is read.
    QVERIFY(SendSentinel(*m_Window));
    QVERIFY(!m_Camsim->sentCommands().join(' ').contains("CMD_DELFCAMFILENAME"));
    // Neither a delete nor a new listing, which would start with CMD_GET_FORMAT_STATUS, was sent.
    QVERIFY(!m_Camsim->sentCommands().contains("CMD_GET_FORMAT_STATUS"));
}

void FileWorkflowTest::pictureInTheViewer()
{
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kPicture)});
    // For a picture the online player button opens the picture viewer.
    QTest::mouseClick(Button(*m_Window, "pushButton_OnlinePlayer"), Qt::LeftButton);
    JpgViewer* viewer = nullptr;
    // Walks the top-level widgets and keeps the last one checked in viewer, so the caller can use
    // it once it returns true.
    auto viewerShown = [&viewer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            viewer = qobject_cast<JpgViewer*>(widget);
            if (viewer != nullptr && viewer->isVisible())
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(viewerShown(), Timeout(10000));
    // The picture is fetched to a temporary copy named ___TMP_<name> in the working directory.
    const QString temporary = QDir::current().filePath(QStringLiteral("___TMP_") + kPicture);
    QVERIFY(QFile::exists(temporary));
    // Local setup is locked while the viewer is open.
    QVERIFY(!Button(*m_Window, "pushButton_LocalSetup")->isEnabled());

    viewer->close();
    // Closing the viewer deletes the temporary copy; it is checked at once, with no wait.
    QVERIFY(!QFile::exists(temporary));
    // Shown, not saved: the status stays as it was.
    QCOMPARE(cell(rowOf(kPicture), 0), QString(" "));
    QVERIFY(Button(*m_Window, "pushButton_LocalSetup")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
    QVERIFY(answerer.texts().isEmpty());
}

void FileWorkflowTest::unsafeAndUnknownEntries()
{
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    // With mute on, the emulator stops answering by itself, and the case sends every reply by hand
    // through "send".
    QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    // A listing starts by asking for the card's state.
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::SdCheck, Timeout(3000));
    auto send = [this](const QString& text) { return m_Camsim->control("send " + text).value("ok").toBool(); };
    // The rest of a well-formed entry: type, form, size, date, time and count.
    const QString tail = QStringLiteral("TYPE:normal:FORM:0:100DAY:2024/01/01TIME:00:00:00COUNT:3");
    QVERIFY(send("CMD_GET_ACK_FORMAT_STATUS_IDLE"));
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::FileList, Timeout(3000));
    // A name that climbs out of the download folder.
    QVERIFY(send("CMD_GETCAMFILENAME:../../etc/passwd.mp4" + tail));
    // A plain name, but of a type that is neither a video nor a picture.
    QVERIFY(send("CMD_GETCAMFILENAME:20240101_000000_009.avi" + tail));
    // An entry with none of the expected fields.
    QVERIFY(send("CMD_GETCAMFILENAME:broken entry"));
    // Ends the list of normal files; the client then asks for the lock list.
    QVERIFY(send("CMD_ACK_GETCAMFILE_FINISH"));
    // The protected list is answered too: left alone, its time-out would race the wait below.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->sentCommands().contains("CMD_GETFCAMFILETYPE:lock"), Timeout(3000));
    // Ends the lock list; the client then moves on to the picture list.
    QVERIFY(send("CMD_ACK_GETCAMFILE_FINISH"));
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::PictureList, Timeout(3000));
    QVERIFY(send("CMD_ACK_GETCAMFILE_FINISH"));
    // Ending the picture list brings the session back to idle.
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::Idle, Timeout(3000));

    // Only the entry with a plain name is listed; every entry was answered.
    auto* table = m_Window->findChild<QTableView*>("tableView");
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 1, Timeout(3000));
    // Of the three entries, only the plain name is kept.
    QCOMPARE(cell(0, 1), QString("20240101_000000_009.avi"));
    // The muted camera answers none of them, so nothing says it has read them yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_Camsim->sentCommands().count("CMD_NEXTFILE"), 3, Timeout(3000));

    // A file that is neither a video nor a picture cannot be fetched.
    select({0});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // Nothing is queued: a box lists the files that were left out.
    QCOMPARE(answerer.texts(), QStringList{"These files cannot be used and were left out:\n20240101_000000_009.avi"});
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"));
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
}

void FileWorkflowTest::silentCameraUnlocksTheWindow()
{
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    // Mute on: from here on the emulator answers only what the case sends by hand.
    QVERIFY(m_Camsim->control("fault mute on").value("ok").toBool());
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::SdCheck, Timeout(3000));
    QVERIFY(m_Camsim->control("send CMD_GET_ACK_FORMAT_STATUS_IDLE").value("ok").toBool());
    // Once this reply is handled the client waits for entries that never come.
    QTRY_COMPARE_WITH_TIMEOUT(Session(*m_Window).ReceiveType(), ReceiveState::FileList, Timeout(3000));
    // The window locks once the reply that started the listing is handled.
    QTRY_VERIFY_WITH_TIMEOUT(!Button(*m_Window, "pushButton_Connect")->isEnabled(), Timeout(3000));
    // With no entries the client gives up by itself and reports it in a box within 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(),
                              QStringList{"The camera did not answer. The operation was stopped; please try again."},
                              Timeout(15000));
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    // The window is unlocked again: the connect and list buttons work.
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
}

void FileWorkflowTest::unusableVideoFolder()
{
    // Setting.txt names a folder that is not there: every download and the
    // picture's temporary copy fail to open.
    const QString missing = m_WorkDir->filePath(QStringLiteral("no such folder"));
    // Written before the window starts so that it reads this download folder; the folder does not
    // exist.
    QVERIFY(WriteFile(m_WorkDir->filePath(QStringLiteral("Setting.txt")),
                      "Video_Path\t\t" + missing.toUtf8() + "\nLanguage\t0\n"));
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo), rowOf(kOldVideo)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // One box for the whole batch, and it names the missing folder.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 1, Timeout(5000));
    QVERIFY2(answerer.texts().first().contains(missing), qPrintable(answerer.texts().first()));
    QCOMPARE(cell(rowOf(kNewVideo), 0), QString("Fail"));
    // The first file fails and the batch stops there: the second is cancelled, not tried.
    QCOMPARE(cell(rowOf(kOldVideo), 0), QString("Cancel"));
    QCOMPARE(Button(*m_Window, "pushButton_DownloadFile")->text(), QString("Download File"));
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());

    // Forgets the boxes recorded so far, so the next count starts from zero.
    answerer.clear();
    select({rowOf(kPicture)});
    // The picture's temporary copy cannot be created in the missing folder either, which gives one
    // more box.
    QTest::mouseClick(Button(*m_Window, "pushButton_OnlinePlayer"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 1, Timeout(5000));
    // Local setup comes back after that failure.
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_LocalSetup")->isEnabled(), Timeout(5000));
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
}

void FileWorkflowTest::onlinePlayOfABadVideo()
{
    // The card's "video" is a run of letters: the online player opens it from
    // the camera, fails once, and the window comes back.
    QVERIFY(startCamera());
    ModalAnswerer answerer;
    QVERIFY(listFiles());
    select({rowOf(kNewVideo)});
    // With GStreamer's plug-ins already loaded (by a thumbnail) the player
    // may fail before a poll would see the row playing: the change is caught as it happens.
    bool playedLocked = false;
    bool played = false;
    // Watches every change to the table's data, so the moment the row turns to "Playing" is seen
    // even if it does not last until the next poll.
    connect(m_Window->findChild<QTableView*>("tableView")->model(), &QAbstractItemModel::dataChanged, this, [&] {
        if (!played && cell(rowOf(kNewVideo), 0) == QLatin1String("Playing")) {
            played = true;
            // Records whether local setup was locked at that moment.
            playedLocked = !Button(*m_Window, "pushButton_LocalSetup")->isEnabled();
        }
    });
    QTest::mouseClick(Button(*m_Window, "pushButton_OnlinePlayer"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(played, Timeout(5000));
    QVERIFY(playedLocked);
    // The player fails to open the card's content as a video.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Bad video file !!!"}, Timeout(15000));
    // The row goes back to its blank status after the failure.
    QTRY_COMPARE_WITH_TIMEOUT(cell(rowOf(kNewVideo), 0), QString(" "), Timeout(5000));
    QVERIFY(Button(*m_Window, "pushButton_LocalSetup")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
    QVERIFY(m_Camsim->sentCommands().contains("CMD_GET_FORMAT_STATUS"));
}

void FileWorkflowTest::stopAnEndlessListing()
{
    // With endless-listing the emulator keeps sending entries and never ends the list.
    QVERIFY(startCamera({"--fault", "endless-listing"}));
    ModalAnswerer answerer;
    QPushButton* fileList = Button(*m_Window, "pushButton_FileList");
    QTest::mouseClick(fileList, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fileList->text(), QString("Stop"), Timeout(5000));
    // The list button turns into an enabled stop button while the listing runs; connecting is
    // locked.
    QVERIFY(fileList->isEnabled());
    QVERIFY(!Button(*m_Window, "pushButton_Connect")->isEnabled());
    // Waits until at least twenty entries have been answered, so the listing is well under way.
    QTRY_VERIFY_WITH_TIMEOUT(m_Camsim->sentCommands().count("CMD_NEXTFILE") >= 20, Timeout(5000));
    QTest::mouseClick(fileList, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fileList->text(), QString("File List"), Timeout(5000));
    auto* table = m_Window->findChild<QTableView*>("tableView");
    // Stopping keeps the rows received so far.
    QVERIFY(table->model()->rowCount() >= 20);
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
    // A stop that the user asks for opens no box.
    QVERIFY(answerer.texts().isEmpty());
}

void FileWorkflowTest::linkLostDuringListing()
{
    // The emulator drops the link after sending one entry.
    QVERIFY(startCamera({"--fault", "drop-after-entries:1"}));
    ModalAnswerer answerer;
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Connection getting lost !!!"}, Timeout(5000));
    QCOMPARE(Session(*m_Window).ReceiveType(), ReceiveState::Idle);
    QVERIFY(Button(*m_Window, "pushButton_Connect")->isEnabled());
    // Once the link is lost, the operations that do not need the camera stay open, but file
    // listing is locked.
    QVERIFY(Button(*m_Window, "pushButton_FilePlayer")->isEnabled());
    QVERIFY(Button(*m_Window, "pushButton_LocalSetup")->isEnabled());
    QVERIFY(!Button(*m_Window, "pushButton_FileList")->isEnabled());
    // Reconnecting brings the file operations back.
    QVERIFY(Connect(*m_Window));
    QVERIFY(Button(*m_Window, "pushButton_FileList")->isEnabled());
}

// QTEST_MAIN creates the application object and runs every case slot in order.
QTEST_MAIN(FileWorkflowTest)
#include "test_file_workflow.moc"
