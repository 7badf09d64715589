// The main window's file table against the camera emulator on loopback: its
// order by a clicked column and the reverse, the category and text filter,
// the summary of what is shown, Ctrl+A and the Delete key, and that every
// file operation acts on the file a row shows, whatever the order.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/FilePlayer.h"
#include "app/JpgViewer.h"
#include "app/TavrixCamera.h"
#include "protocol/Protocol.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

// Given to the emulator at start, and used by LogIn for the Administrator account.
const char kAdminPassword[] = "admin-pw";

// Listed (by the date in the name): A, L, P, B. The recording times put
// them in another order, and the sizes in a third.
const QString A = QStringLiteral("20240101_090000_002.mp4");
const QString L = QStringLiteral("20240101_100000_004.mp4");  // protected
const QString P = QStringLiteral("20240101_120000_003.jpg");
const QString B = QStringLiteral("20240102_100000_001.mp4");

// One file on the emulated card: its folder, name, byte count and modification time, which the
// tests treat as the recording time.
struct CardEntry {
    QString folder;
    QString name;
    int size;
    QDateTime recorded;
};

// By recording time the order is L, B, P, A; by size it is A (999), P (3000), L (5000), B
// (1500000).
const CardEntry Card[] = {
    {QStringLiteral("VIDEO"), A, 999, QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
    {QStringLiteral("LOCK"), L, 5000, QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
    {QStringLiteral("PHOTO"), P, 3000, QDateTime(QDate(2024, 3, 3), QTime(9, 0))},
    {QStringLiteral("VIDEO"), B, 1500000, QDateTime(QDate(2024, 3, 2), QTime(7, 0))},
};

QByteArray Content(const QString& name, int size)
{
    // Every byte is the name's character at index 17, so the content is fixed by name and size
    // alone, and its length is exactly size.
    return QByteArray(size, name.at(17).toLatin1());
}

QStringList Numbers(const QString& text)
{
    QStringList numbers;
    // Picks out each integer or decimal in order: a text such as "4 files, 1.51 MB, 1 protected"
    // gives {"4", "1.51", "1"}, so checks on the label ignore its wording.
    QRegularExpressionMatchIterator match = QRegularExpression(QStringLiteral("\\d+(\\.\\d+)?")).globalMatch(text);
    while (match.hasNext())
        numbers << match.next().captured();
    return numbers;
}

}  // namespace

class FileBrowserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sortByColumnAndReverse_data();
    void sortByColumnAndReverse();
    void sortByStatus();
    void operationsFollowTheRecordAfterSorting();
    void filterAndSummary_data();
    void filterAndSummary();
    void selectAllAndDeleteKeyActOnWhatIsShown();
    void protectedRecordingsAreNamedAndKeptByEnter_data();
    void protectedRecordingsAreNamedAndKeptByEnter();
    void viewingLeavesTheStatusAlone();
    void activatingARowViewsItsFile_data();
    void activatingARowViewsItsFile();
    void activatingARowWaitsForTheDownload();

private:
    bool start();
    QTableView* table() const { return m_Window->findChild<QTableView*>("tableView"); }
    QStringList shownNames() const;
    QString statusOf(const QString& name) const;
    int rowOf(const QString& name) const;
    void selectRows(const QList<int>& rows);
    void clickHeader(int column);
    // A double click on the row's file name, or Enter with it current.
    void activate(const QString& name, bool byKey);
    bool listFiles();
    bool download(const QString& name);

    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    std::unique_ptr<QTemporaryDir> m_Card;
    std::unique_ptr<CamsimProcess> m_Camsim;
    // Log of every fake media player the window creates; Newest gives the latest.
    FakePlayerLog m_Players;
    std::unique_ptr<TavrixCamera> m_Window;
};

void FileBrowserTest::init()
{
    // A fresh working folder per test; downloads land in it.
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    m_Card = std::make_unique<QTemporaryDir>();
    for (const CardEntry& file : Card) {
        QVERIFY(QDir(m_Card->path()).mkpath(file.folder));
        QFile out(m_Card->filePath(file.folder + QLatin1Char('/') + file.name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(Content(file.name, file.size));
        // Flushed before the time is set, so no buffered write can change the modification time
        // afterwards.
        QVERIFY(out.flush());
        QVERIFY(out.setFileTime(file.recorded, QFileDevice::FileModificationTime));
    }
    QVERIFY(start());
}

void FileBrowserTest::cleanup()
{
    // Torn down in reverse: the window before the emulator it talks to, then the working folder.
    m_Window.reset();
    m_Camsim.reset();
    m_WorkDir.reset();
}

bool FileBrowserTest::start()
{
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path(), "--admin-password",
                                                           kAdminPassword});
    if (!m_Camsim->start())
        return false;
    // The factory gives each player the window opens a fake that records into m_Players.
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(*m_Camsim), SessionTimings(),
                                              [this] { return std::make_unique<FakeMediaPlayer>(&m_Players); });
    m_Window->show();
    // A failed connect or listing makes init fail.
    return Connect(*m_Window) && listFiles();
}

bool FileBrowserTest::listFiles()
{
    QSignalSpy idle(&Session(*m_Window), &CameraSession::RecordingStatusChanged);
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    // Waits up to 10 s until the table has rows, the session is idle and the download button is
    // enabled again, that is, the listing is finished and the window accepts operations.
    return QTest::qWaitFor(
        [&] {
            return table()->model()->rowCount() > 0 && Session(*m_Window).ReceiveType() == ReceiveState::Idle &&
                   Button(*m_Window, "pushButton_DownloadFile")->isEnabled();
        },
        Timeout(10000));
}

QStringList FileBrowserTest::shownNames() const
{
    QStringList names;
    // Column 1 holds the name, read in the order the table shows its rows.
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        names << table()->model()->index(row, 1).data().toString();
    return names;
}

int FileBrowserTest::rowOf(const QString& name) const
{
    return shownNames().indexOf(name);
}

QString FileBrowserTest::statusOf(const QString& name) const
{
    // Column 0 is the status; a name not shown gives row -1, so the index is invalid and the
    // result is an empty string.
    return table()->model()->index(rowOf(name), 0).data().toString();
}

void FileBrowserTest::selectRows(const QList<int>& rows)
{
    // Replaces the selection; rows are positions in the current order, not in the listing's order.
    table()->clearSelection();
    for (int row : rows)
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void FileBrowserTest::clickHeader(int column)
{
    QHeaderView* header = table()->horizontalHeader();
    // The section's centre in viewport coordinates; sectionViewportPosition takes any scrolling
    // into account.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void FileBrowserTest::activate(const QString& name, bool byKey)
{
    const QModelIndex index = table()->model()->index(rowOf(name), 1);
    if (byKey) {
        table()->setCurrentIndex(index);
        QTest::keyClick(table(), Qt::Key_Return);
    } else {
        // A double click starts with a click.
        const QPoint centre = table()->visualRect(index).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
}

bool FileBrowserTest::download(const QString& name)
{
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    // The name is relative, so the file is looked for in the current working folder; both the file
    // and a "Completed" status must appear within 10 s.
    return QTest::qWaitFor([&] { return QFileInfo::exists(name) && statusOf(name) == QLatin1String("Completed"); },
                           Timeout(10000));
}

void FileBrowserTest::sortByColumnAndReverse_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("name") << 1 << QStringList{A, L, P, B};
    QTest::newRow("date") << 2 << QStringList{L, B, P, A};
    // The time column sorts by the whole recording moment: by clock alone, B at 07:00 would come
    // before L at 08:00, yet L comes first, as with the date column.
    QTest::newRow("time") << 3 << QStringList{L, B, P, A};
    // As numbers: 999 bytes before 3.00 KB, 5.00 KB before 1.50 MB.
    QTest::newRow("size") << 4 << QStringList{A, P, L, B};
}

void FileBrowserTest::sortByColumnAndReverse()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    ModalAnswerer answerer;
    QCOMPARE(shownNames(), (QStringList{A, L, P, B}));
    clickHeader(column);
    QCOMPARE(shownNames(), ascending);
    QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(column);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(shownNames(), ascending);
    QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A new listing shows in the listing's order again.
    QVERIFY(listFiles());
    QCOMPARE(shownNames(), (QStringList{A, L, P, B}));
    // No dialog appeared at any point.
    QVERIFY(answerer.texts().isEmpty());
}

void FileBrowserTest::sortByStatus()
{
    ModalAnswerer answerer;
    selectRows({rowOf(P)});
    QVERIFY(download(P));
    // Ascending by status puts P last: the others show a blank status, which sorts before
    // "Completed"; the second click puts P first.
    clickHeader(0);
    QCOMPARE(shownNames().last(), P);
    clickHeader(0);
    QCOMPARE(shownNames().first(), P);
    QVERIFY(answerer.texts().isEmpty());
}

void FileBrowserTest::operationsFollowTheRecordAfterSorting()
{
    ModalAnswerer answerer;
    // Largest first: the first row is B.
    clickHeader(4);
    clickHeader(4);
    QCOMPARE(shownNames().first(), B);
    selectRows({0});
    QVERIFY(download(B));
    // The downloaded file has exactly B's size, so the selected row's file was fetched, not the
    // listing's first entry, A.
    QCOMPARE(QFileInfo(B).size(), qint64(1500000));
    QVERIFY(!QFileInfo::exists(L) && !QFileInfo::exists(A));

    // Oldest recording first: the first row is the protected L.
    clickHeader(2);
    // A single click on a new column sorts it ascending, so the oldest recording comes first.
    QCOMPARE(shownNames().first(), L);
    selectRows({0});
    QTest::mouseClick(Button(*m_Window, "pushButton_OnlinePlayer"), Qt::LeftButton);
    // The fake player's location names L, the file the sorted row shows.
    QTRY_VERIFY_WITH_TIMEOUT(m_Players.Newest() != nullptr && m_Players.Newest()->Location().contains(L),
                             Timeout(5000));
    QCOMPARE(statusOf(L), QStringLiteral("Playing"));
    // Closing every visible player window ends playback; the delete button is enabled again
    // afterwards.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FilePlayer*>(widget) != nullptr && widget->isVisible())
            widget->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_DeleteFile")->isEnabled(), Timeout(5000));

    QVERIFY(LogIn("Administrator", kAdminPassword));
    selectRows({0});
    QTest::mouseClick(Button(*m_Window, "pushButton_DeleteFile"), Qt::LeftButton);
    // L is gone, and the remaining rows keep the date order B, P, A.
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(), (QStringList{B, P, A}), Timeout(10000));
    // A single dialog: the confirmation for the delete.
    QCOMPARE(answerer.texts().size(), 1);
    // The command carries L's name and the lock type that matches its LOCK folder.
    QVERIFY(m_Camsim->sentCommands().contains(QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:lockFORM:0END").arg(L)));
    QVERIFY(!QFileInfo::exists(m_Card->filePath(QStringLiteral("LOCK/") + L)));
    // B keeps its Completed status even though its row moved: the status follows the file.
    QCOMPARE(statusOf(B), QStringLiteral("Completed"));
}

void FileBrowserTest::filterAndSummary_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("summary");
    // Summary numbers are the file count, the total size in MB and the protected count. For all
    // files, 999 + 5000 + 3000 + 1500000 = 1508999 bytes, shown as 1.51 in units of 1,000,000
    // bytes.
    QTest::newRow("all") << 0 << QString() << QStringList{A, L, P, B} << QStringList{"4", "1.51", "1"};
    // Videos: 999 + 5000 + 1500000 = 1505999 bytes, still 1.51, and L is the one protected file.
    QTest::newRow("videos") << 1 << QString() << QStringList{A, L, B} << QStringList{"3", "1.51", "1"};
    QTest::newRow("protected") << 2 << QString() << QStringList{L} << QStringList{"1", "5.00", "1"};
    QTest::newRow("photos") << 3 << QString() << QStringList{P} << QStringList{"1", "3.00", "0"};
    QTest::newRow("name") << 0 << QStringLiteral("0102_") << QStringList{B} << QStringList{"1", "1.50", "0"};
    // A date fragment matches every shown date; a full date in the videos category leaves only L.
    QTest::newRow("date") << 0 << QStringLiteral("2024/03/0") << QStringList{A, L, P, B}
                          << QStringList{"4", "1.51", "1"};
    QTest::newRow("date, videos") << 1 << QStringLiteral("2024/03/01") << QStringList{L}
                                  << QStringList{"1", "5.00", "1"};
    // Every column, as it is shown.
    QTest::newRow("time") << 0 << QStringLiteral("07:00:00") << QStringList{B} << QStringList{"1", "1.50", "0"};
    QTest::newRow("size") << 0 << QStringLiteral("5.00 KB") << QStringList{L} << QStringList{"1", "5.00", "1"};
    // Photos plus text that only the other names contain leaves nothing, and every summary number
    // drops to zero.
    QTest::newRow("nothing") << 3 << QStringLiteral("0102") << QStringList() << QStringList{"0", "0.00", "0"};
}

void FileBrowserTest::filterAndSummary()
{
    QFETCH(int, category);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, summary);
    auto* summaryLabel = m_Window->findChild<QLabel*>("label_ShownFiles");
    // The summary before any filter is applied.
    QCOMPARE(Numbers(summaryLabel->text()), (QStringList{"4", "1.51", "1"}));
    m_Window->findChild<QComboBox*>("comboBox_Category")->setCurrentIndex(category);
    // Typed key by key, as a user would.
    QTest::keyClicks(m_Window->findChild<QLineEdit*>("lineEdit_Filter"), text);
    QCOMPARE(shownNames(), shown);
    QCOMPARE(Numbers(summaryLabel->text()), summary);
}

void FileBrowserTest::selectAllAndDeleteKeyActOnWhatIsShown()
{
    // The first question is answered Cancel.
    ModalAnswerer answerer(QMessageBox::Cancel);
    QVERIFY(LogIn("Administrator", kAdminPassword));
    m_Window->findChild<QComboBox*>("comboBox_Category")->setCurrentIndex(1);
    // The window must be active for Ctrl+A and Delete to reach the table.
    QApplication::setActiveWindow(m_Window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_Window.get()));
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    // Only the three videos shown under the filter are selected, not the hidden photo.
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 3);

    // Declined: nothing goes to the camera.
    QTest::keyClick(table(), Qt::Key_Delete);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 1, Timeout(5000));
    QVERIFY(SendSentinel(*m_Window));
    // No delete command of any kind reached the camera.
    QVERIFY(!m_Camsim->sentCommands().join(QLatin1Char(' ')).contains(QLatin1String("CMD_DELFCAMFILENAME")));

    answerer.setAnswer(QMessageBox::Ok);
    // The second Delete is sent only once the window accepts operations again.
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_DeleteFile")->isEnabled(), Timeout(5000));
    QApplication::setActiveWindow(m_Window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_Window.get()));
    QTest::keyClick(table(), Qt::Key_Delete);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts().size(), 2, Timeout(5000));
    // Every shown video is deleted, the protected L included, so the filtered table empties.
    QTRY_COMPARE_WITH_TIMEOUT(table()->model()->rowCount(), 0, Timeout(10000));
    m_Window->findChild<QComboBox*>("comboBox_Category")->setCurrentIndex(0);
    // Back on all files, only the photo is left, and it is still on the card.
    QCOMPARE(shownNames(), QStringList{P});
    QVERIFY(QFileInfo::exists(m_Card->filePath(QStringLiteral("PHOTO/") + P)));
}

void FileBrowserTest::protectedRecordingsAreNamedAndKeptByEnter_data()
{
    // moreProtected adds files to LOCK; namesShown is how many names the question lists.
    QTest::addColumn<int>("moreProtected");
    QTest::addColumn<int>("namesShown");
    QTest::newRow("one among others") << 0 << 1;
    // 11 extra plus L make 12 protected: a header line, ten names, then "...", which is 12 lines.
    QTest::newRow("more than ten") << 11 << 10;
}

// Enter on the question about protected recordings keeps them: the question
// says how many there are and names them.
void FileBrowserTest::protectedRecordingsAreNamedAndKeptByEnter()
{
    QFETCH(int, moreProtected);
    QFETCH(int, namesShown);
    QStringList locked{L};
    for (int i = 0; i < moreProtected; ++i) {
        // A two-digit index keeps each extra name distinct and in order.
        locked << QStringLiteral("20240101_1100%1_005.mp4").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(m_Card->filePath(QStringLiteral("LOCK/") + locked.last()));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("l") == 1);
    }
    QVERIFY(listFiles());
    QTRY_COMPARE_WITH_TIMEOUT(table()->model()->rowCount(), 4 + moreProtected, Timeout(5000));
    QVERIFY(LogIn("Administrator", kAdminPassword));
    ModalAnswerer answerer(QMessageBox::NoButton);
    // The unprotected A is selected too, and it must survive as well.
    QList<int> rows{rowOf(A)};
    for (const QString& name : locked)
        rows << rowOf(name);
    selectRows(rows);
    QTest::mouseClick(Button(*m_Window, "pushButton_DeleteFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Are you sure you want to delete the selected file(s)?"},
                              Timeout(5000));
    // Cancel is the default button, so Enter on this question keeps every file.
    QCOMPARE(answerer.defaultButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
    const QStringList lines = answerer.informativeTexts().value(0).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("The selection holds %1 protected recording(s):").arg(locked.size()));
    // One protected file gives 1 + 1 = 2 lines; twelve give 1 + 10 + 1 = 12.
    QCOMPARE(lines.size(), 1 + namesShown + (locked.size() > namesShown ? 1 : 0));
    for (const QString& name : lines.mid(1, namesShown))
        QVERIFY2(locked.contains(name), qPrintable(name));
    if (locked.size() > namesShown)
        QCOMPARE(lines.last(), QStringLiteral("..."));

    QVERIFY(SendSentinel(*m_Window));
    QVERIFY(!m_Camsim->sentCommands().join(QLatin1Char(' ')).contains(QLatin1String("CMD_DELFCAMFILENAME")));
    QVERIFY(QFileInfo::exists(m_Card->filePath(QStringLiteral("LOCK/") + L)));
    QVERIFY(QFileInfo::exists(m_Card->filePath(QStringLiteral("VIDEO/") + A)));
    // The table still shows every file; no row was removed.
    QCOMPARE(table()->model()->rowCount(), 4 + moreProtected);
}

void FileBrowserTest::viewingLeavesTheStatusAlone()
{
    ModalAnswerer answerer;
    selectRows({rowOf(A)});
    // A is downloaded and B is not, so the loop covers both statuses.
    QVERIFY(download(A));
    for (const QString& name : {A, B}) {
        const QString before = statusOf(name);
        selectRows({rowOf(name)});
        QTest::mouseClick(Button(*m_Window, "pushButton_OnlinePlayer"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(name), QStringLiteral("Playing"), Timeout(5000));
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<FilePlayer*>(widget) != nullptr && widget->isVisible())
                widget->close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_FileList")->isEnabled(), Timeout(5000));
        // After the player closes, the status is what it was before playing: "Completed" for A,
        // blank for B.
        QCOMPARE(statusOf(name), before);
    }
    // Playing B from the camera did not download it.
    QVERIFY(!QFileInfo::exists(B));
    QCOMPARE(statusOf(A), QStringLiteral("Completed"));
    QVERIFY(answerer.texts().isEmpty());
}

void FileBrowserTest::activatingARowViewsItsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double click on a recording") << B << false;
    QTest::newRow("Enter on a recording") << B << true;
    QTest::newRow("double click on a photo") << P << false;
    QTest::newRow("Enter on a photo") << P << true;
}

// As Online Player does: a recording plays from the camera, a photo opens in
// the viewer, and the row's status is as it was afterwards.
void FileBrowserTest::activatingARowViewsItsFile()
{
    QFETCH(QString, name);
    QFETCH(bool, byKey);
    ModalAnswerer answerer;
    activate(name, byKey);
    // A photo opens in the viewer, and no player is created.
    if (name == P) {
        auto* viewer = TopLevel<JpgViewer>();
        QVERIFY(viewer != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), Timeout(5000));
        QVERIFY(TopLevel<FilePlayer>() == nullptr);
        viewer->close();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(TopLevel<FilePlayer>() != nullptr && TopLevel<FilePlayer>()->isVisible(),
                                 Timeout(5000));
        // The newest fake player's location names the activated file.
        QVERIFY(m_Players.Newest()->Location().contains(name));
        QCOMPARE(statusOf(name), QStringLiteral("Playing"));
        QVERIFY(!TopLevel<JpgViewer>()->isVisible());
        TopLevel<FilePlayer>()->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(Button(*m_Window, "pushButton_FileList")->isEnabled(), Timeout(5000));
    // Afterwards the status is blank again, since viewing does not download.
    QCOMPARE(statusOf(name), QStringLiteral(" "));
    QVERIFY(answerer.texts().isEmpty());
}

// While the Online Player button is off, so is a row's double click or Enter.
void FileBrowserTest::activatingARowWaitsForTheDownload()
{
    ModalAnswerer answerer;
    // The emulator stalls its HTTP answers, so the download stays in Downloading.
    QVERIFY(m_Camsim->control(QStringLiteral("fault http-stall on")).value("ok").toBool());
    selectRows({rowOf(B)});
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(B), QStringLiteral("Downloading"), Timeout(5000));
    QVERIFY(!Button(*m_Window, "pushButton_OnlinePlayer")->isEnabled());
    // Taken before the activations; an equal count afterwards shows they sent no status query to
    // the camera.
    const int checks = m_Camsim->sentCommands().count(QLatin1String(Protocol::GetFormatStatus));
    activate(A, false);
    activate(P, true);
    QVERIFY(SendSentinel(*m_Window));
    QCOMPARE(m_Camsim->sentCommands().count(QLatin1String(Protocol::GetFormatStatus)), checks);
    QVERIFY(TopLevel<FilePlayer>() == nullptr);
    QVERIFY(!TopLevel<JpgViewer>()->isVisible());
    QCOMPARE(statusOf(A), QStringLiteral(" "));
    QCOMPARE(statusOf(P), QStringLiteral(" "));
    // Clicking Download during a download cancels it, which the window reports in a dialog.
    QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{"Download canceled!!!"}, Timeout(5000));
}

QTEST_MAIN(FileBrowserTest)
#include "test_file_browser.moc"
