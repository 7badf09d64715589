// The camera workflows without any window, against the emulator on
// loopback: what is asked before a download and a delete, and what each
// answer leads to; the login offered before changing the camera and the
// action that follows it; the settings read back after a change; viewing a
// picture; nothing sent without a link.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "client/CameraClient.h"
#include "link/CameraSession.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FileContent.h"

namespace {

// One file for each of the emulator's VIDEO, PHOTO and LOCK folders; by their names the locked
// recording's time falls between the video's and the picture's.
const char kVideo[] = "20240101_090000_001.mp4";
const char kPicture[] = "20240101_120000_002.jpg";
const char kLocked[] = "20240101_100000_003.mp4";

// Every wait is scaled the same way as CamsimProcess scales its own.
int Bound(int ms)
{
    return CamsimProcess::scaledTimeout(ms);
}

}  // namespace

// init gives each test a fresh card and download folder; start() launches the emulator and the
// client, and cleanup destroys them.
class CameraClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void downloadAsksOnlyAboutWhatIsThere_data();
    void downloadAsksOnlyAboutWhatIsThere();
    void downloadNewTakesSyncsOrder();
    void unusableChoicesAreTold();
    void deleteNeedsLoginThenAsks_data();
    void deleteNeedsLoginThenAsks();
    void settingsAreReadBackAfterAChange_data();
    void settingsAreReadBackAfterAChange();
    void pictureIsFetchedForViewingOnly();
    void nothingIsSentWithoutLink();

private:
    bool start();
    // Lists the card and returns its files by name.
    QHash<QString, CameraFile> List();
    // Answers every question of the client with `yes`, and keeps them.
    void AnswerAll(bool yes);

    std::unique_ptr<QTemporaryDir> m_Card;
    std::unique_ptr<QTemporaryDir> m_Folder;
    std::unique_ptr<CamsimProcess> m_Camsim;
    std::unique_ptr<CameraClient> m_Client;
    // The questions recorded by AnswerAll, cleared in init.
    QList<ClientQuestion> m_Questions;
};

void CameraClientTest::init()
{
    m_Card = std::make_unique<QTemporaryDir>();
    m_Folder = std::make_unique<QTemporaryDir>();
    const QDir card(m_Card->path());
    QVERIFY(card.mkpath("VIDEO") && card.mkpath("PHOTO") && card.mkpath("LOCK"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("VIDEO/") + kVideo), "video bytes"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("PHOTO/") + kPicture), "picture bytes"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("LOCK/") + kLocked), "locked bytes"));
    m_Questions.clear();
}

void CameraClientTest::cleanup()
{
    // The client goes first, so it is torn down while the emulator it talks to still runs.
    m_Client.reset();
    m_Camsim.reset();
}

bool CameraClientTest::start()
{
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()});
    if (!m_Camsim->start())
        return false;
    SessionTimings timings;
    // Operations give up after 2 s instead of the default.
    timings.operationTimeoutMs = 2000;
    m_Client = std::make_unique<CameraClient>(m_Camsim->endpoint(), timings);
    // Replies carry no request id: start right after a poll answer, a
    // second before the next poll.
    QSignalSpy recording(&m_Client->Session(), &CameraSession::RecordingStatusChanged);
    m_Client->Connect();
    // Succeeds only once the first recording-status report has arrived and the client reports
    // Connected.
    return recording.wait(Bound(5000)) && m_Client->LinkState() == CameraClient::Link::Connected;
}

QHash<QString, CameraFile> CameraClientTest::List()
{
    QSignalSpy finished(m_Client.get(), &CameraClient::ListingFinished);
    m_Client->ListFiles();
    if (!finished.wait(Bound(5000)))
        return {};
    QHash<QString, CameraFile> files;
    for (const CameraFile& file : m_Client->Cards().Files())
        files.insert(file.name, file);
    return files;
}

void CameraClientTest::AnswerAll(bool yes)
{
    // Each question is answered from inside the Asked signal itself, and the connection stays for
    // the rest of the test.
    connect(m_Client.get(), &CameraClient::Asked, this, [this, yes](const ClientQuestion& question) {
        m_Questions << question;
        m_Client->Answer(yes);
    });
}

void CameraClientTest::downloadAsksOnlyAboutWhatIsThere_data()
{
    QTest::addColumn<bool>("videoThere");
    QTest::addColumn<bool>("downloadAgain");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("skipped");
    // Columns: whether a copy of the video is already in the folder, the answer to the
    // download-again question, and the saved and skipped counts of DownloadsFinished.
    QTest::newRow("nothing there: no question") << false << false << 2 << 0;
    QTest::newRow("one there, kept") << true << false << 1 << 1;
    QTest::newRow("one there, fetched again") << true << true << 2 << 0;
}

void CameraClientTest::downloadAsksOnlyAboutWhatIsThere()
{
    QFETCH(bool, videoThere);
    QFETCH(bool, downloadAgain);
    QVERIFY(start());
    const QHash<QString, CameraFile> files = List();
    QCOMPARE(files.size(), 3);
    const QString videoPath = m_Folder->filePath(kVideo);
    // The copy's bytes differ from the card's, so the final read shows whether it was overwritten.
    if (videoThere)
        QVERIFY(WriteFile(videoPath, "other bytes"));
    AnswerAll(downloadAgain);
    QSignalSpy skippedFiles(m_Client.get(), &CameraClient::FileSkipped);
    QSignalSpy finished(m_Client.get(), &CameraClient::DownloadsFinished);

    m_Client->Download({files.value(kVideo), files.value(kLocked)}, m_Folder->path());

    QVERIFY(finished.wait(Bound(10000)));
    QCOMPARE(m_Questions.size(), videoThere ? 1 : 0);
    if (videoThere) {
        QCOMPARE(int(m_Questions.first().kind), int(ClientQuestion::Kind::DownloadAgain));
        QCOMPARE(m_Questions.first().names, QStringList{kVideo});
    }
    QFETCH(int, saved);
    QFETCH(int, skipped);
    // The account is saved, then a count that is zero in every row, then skipped.
    const QList<QVariant> account = finished.first();
    QCOMPARE(account.at(0).toInt(), saved);
    QCOMPARE(account.at(1).toInt(), 0);
    QCOMPARE(account.at(2).toInt(), skipped);
    QCOMPARE(skippedFiles.count(), skipped);
    // A kept copy still holds "other bytes"; a fresh download replaces them with the card's bytes.
    QCOMPARE(ReadFile(videoPath), QByteArray(videoThere && !downloadAgain ? "other bytes" : "video bytes"));
    QCOMPARE(ReadFile(m_Folder->filePath(kLocked)), QByteArray("locked bytes"));
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
}

void CameraClientTest::downloadNewTakesSyncsOrder()
{
    QVERIFY(start());
    const QHash<QString, CameraFile> files = List();
    // The video is already in the folder with the card's content and size, so only the locked
    // recording is queued.
    QVERIFY(WriteFile(m_Folder->filePath(kVideo), "video bytes"));
    QSignalSpy queued(m_Client.get(), &CameraClient::FileQueued);
    QSignalSpy finished(m_Client.get(), &CameraClient::DownloadsFinished);

    // The picture is no longer shown (deleted from the table): not fetched.
    m_Client->DownloadNew({files.value(kVideo), files.value(kLocked)}, m_Folder->path());

    QVERIFY(finished.wait(Bound(10000)));
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.first().at(0).toString(), QString(kLocked));
    // One saved, zero in the middle count, and one skipped, the video already present.
    QCOMPARE(finished.first(), (QList<QVariant>{1, 0, 1}));
    QVERIFY(!QFile::exists(m_Folder->filePath(kPicture)));
}

void CameraClientTest::unusableChoicesAreTold()
{
    QVERIFY(start());
    QSignalSpy nothing(m_Client.get(), &CameraClient::NothingChosen);
    QSignalSpy refused(m_Client.get(), &CameraClient::FilesRefused);
    QSignalSpy finished(m_Client.get(), &CameraClient::DownloadsFinished);
    m_Client->Download({}, m_Folder->path());
    // An empty choice is reported through NothingChosen at once, with no wait.
    QCOMPARE(nothing.count(), 1);

    CameraFile notes;
    notes.name = QStringLiteral("notes.txt");
    CameraFile foreign;
    foreign.name = QString::fromUtf8("\xE6\x97\xA5.mp4");
    m_Client->View({notes, foreign}, m_Folder->path());
    QCOMPARE(refused.count(), 1);
    // A non-media name and a name with a non-ASCII character are refused together in a single
    // FilesRefused.
    QCOMPARE(refused.first().first().toStringList(), (QStringList{notes.name, foreign.name}));
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
    QVERIFY(finished.isEmpty());
    QCOMPARE(m_Camsim->sentCommands().filter("CMD_GET_FORMAT_STATUS").size(), 0);
}

void CameraClientTest::deleteNeedsLoginThenAsks_data()
{
    QTest::addColumn<bool>("logIn");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("deleteCommands");
    // Columns: the answer to the login question, the answer to the delete question, the questions
    // expected in order, and the delete commands the emulator should see, one per file when
    // confirmed.
    QTest::newRow("login refused: nothing asked further") << false << false << QStringList{"LogIn"} << 0;
    QTest::newRow("delete cancelled") << true << false << QStringList{"LogIn", "Delete"} << 0;
    QTest::newRow("delete confirmed") << true << true << QStringList{"LogIn", "Delete"} << 2;
}

void CameraClientTest::deleteNeedsLoginThenAsks()
{
    QFETCH(bool, logIn);
    QFETCH(bool, confirm);
    QFETCH(int, deleteCommands);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(m_Client->Session().DeviceChecked(), Bound(5000));
    const QHash<QString, CameraFile> files = List();
    QStringList asked;
    connect(m_Client.get(), &CameraClient::Asked, this, [&](const ClientQuestion& question) {
        asked << (question.kind == ClientQuestion::Kind::LogIn ? "LogIn" : "Delete");
        // The delete question names only the locked recording, though both files are passed to
        // Delete.
        if (question.kind == ClientQuestion::Kind::Delete)
            QCOMPARE(question.names, QStringList{kLocked});
        m_Client->Answer(question.kind == ClientQuestion::Kind::LogIn ? logIn : confirm);
    });
    // The login window's part: it takes the password and says so.
    connect(m_Client.get(), &CameraClient::LoginWanted, m_Client.get(), &CameraClient::LoggedIn,
            Qt::QueuedConnection);
    QSignalSpy deleted(m_Client.get(), &CameraClient::DeleteFinished);
    QSignalSpy activity(m_Client.get(), &CameraClient::ActivityChanged);

    m_Client->Delete({files.value(kVideo), files.value(kLocked)});

    if (confirm) {
        QVERIFY(deleted.wait(Bound(5000)));
        QCOMPARE(deleted.first().first().toStringList(), (QStringList{kVideo, kLocked}));
    } else {
        // Whatever the client still does ends in a request the camera answers.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), logIn ? 2 : 1, Bound(5000));
        // A short extra wait shows that no late DeleteFinished arrives.
        QVERIFY(!deleted.wait(Bound(300)));
    }
    QTEST(asked, "asked");
    QCOMPARE(m_Camsim->sentCommands().filter("CMD_DELFCAMFILENAME").size(), deleteCommands);
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
    // Logged in exactly when the login question was answered yes.
    QCOMPARE(m_Client->Session().IsLoggedIn(), logIn);
}

void CameraClientTest::settingsAreReadBackAfterAChange_data()
{
    QTest::addColumn<bool>("sentChanges");
    QTest::newRow("changes sent: read back") << true;
    QTest::newRow("nothing sent: no read") << false;
}

void CameraClientTest::settingsAreReadBackAfterAChange()
{
    QFETCH(bool, sentChanges);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(m_Client->Session().DeviceChecked(), Bound(5000));
    // Marks the client logged in directly, taking the login window's place.
    m_Client->LoggedIn();
    QSignalSpy ready(m_Client.get(), &CameraClient::SettingsReady);
    QSignalSpy readBack(m_Client.get(), &CameraClient::SettingsReadBack);
    m_Client->OpenSettings();
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Settings);
    QVERIFY(ready.wait(Bound(5000)));

    m_Client->FinishSettings(sentChanges, 0);

    if (sentChanges) {
        QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::ReadingBack);
        QVERIFY(readBack.wait(Bound(5000)));
        // The read back does not raise SettingsReady a second time.
        QCOMPARE(ready.count(), 1);
    } else {
        QVERIFY(!readBack.wait(Bound(300)));
    }
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
    // In both rows polling runs again once the settings are finished.
    QVERIFY(m_Client->Session().IsPolling());
}

void CameraClientTest::pictureIsFetchedForViewingOnly()
{
    QVERIFY(start());
    const QHash<QString, CameraFile> files = List();
    QSignalSpy viewed(m_Client.get(), &CameraClient::PictureViewed);
    QSignalSpy ready(m_Client.get(), &CameraClient::PictureReady);
    QSignalSpy states(m_Client.get(), &CameraClient::FileStateChanged);

    m_Client->View({files.value(kPicture)}, m_Folder->path());

    QVERIFY(ready.wait(Bound(5000)));
    QCOMPARE(viewed.count(), 1);
    const QString shown = ready.first().first().toString();
    QCOMPARE(ReadFile(shown), QByteArray("picture bytes"));
    // The client stays Busy while the picture is shown; EndViewing then removes the temporary copy
    // and returns it to Idle.
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Busy);
    // Fetched to be shown, not saved: no row hears of it.
    QVERIFY(states.isEmpty());
    QVERIFY(!QFile::exists(m_Folder->filePath(kPicture)));

    m_Client->EndViewing();
    QVERIFY(!QFile::exists(shown));
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
}

void CameraClientTest::nothingIsSentWithoutLink()
{
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()});
    QVERIFY(m_Camsim->start());
    // No Connect call: the emulator runs, but the client never links to it.
    m_Client = std::make_unique<CameraClient>(m_Camsim->endpoint(), SessionTimings());
    QSignalSpy notConnected(m_Client.get(), &CameraClient::NotConnected);
    CameraFile video;
    video.name = kVideo;

    QVERIFY(!m_Client->RequireConnection());
    m_Client->Download({video}, m_Folder->path());
    m_Client->View({video}, m_Folder->path());
    m_Client->Delete({video});
    m_Client->OpenSettings();

    // Five: one from RequireConnection and one from each of the four actions.
    QCOMPARE(notConnected.count(), 5);
    QCOMPARE(m_Client->CurrentActivity(), CameraClient::Activity::Idle);
    QCOMPARE(m_Client->LinkState(), CameraClient::Link::Disconnected);
    // Nothing at all reached the emulator.
    QVERIFY(m_Camsim->sentCommands().isEmpty());
}

// The client needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CameraClientTest)
#include "test_camera_client.moc"
