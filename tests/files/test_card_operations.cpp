// The SD-card operations on the camera session, without any window, against
// the emulator on loopback: the card check and what follows it, the listing
// (complete, stopped by the user, stopped at its bound), and deleting.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "files/CardOperations.h"
#include "link/CameraSession.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FileContent.h"

namespace {

// The dates and times in the names set the listing order: kOldVideo (Jan 1, 09:00), kLocked
// (10:00), kPicture (12:00), then kNewVideo (Jan 2).
const char kNewVideo[] = "20240102_100000_001.mp4";
const char kOldVideo[] = "20240101_090000_002.mp4";
const char kPicture[] = "20240101_120000_003.jpg";
const char kLocked[] = "20240101_100000_004.mp4";

int Bound(int ms)
{
    // Waits go through scaledTimeout, except the one in silentCameraHasNoProtectedRecordings that
    // must stay unscaled.
    return CamsimProcess::scaledTimeout(ms);
}

QStringList Names(const QList<CameraFile>& files)
{
    QStringList names;
    for (const CameraFile& file : files)
        names << file.name;
    return names;
}

}  // namespace

class CardOperationsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listingSortsByDate();
    void sdErrorStopsTheAction();
    void checkPassesForTheOtherActions_data();
    void checkPassesForTheOtherActions();
    void userStopsTheListing();
    void listingStopsAtItsBound();
    void protectedRecordingsListedOnce();
    void silentCameraHasNoProtectedRecordings();
    void deleteCommandNamesTheType_data();
    void deleteCommandNamesTheType();
    void deleteAnswersSuccessThenFault();
    void nothingIsSentWithoutLink();

private:
    bool start(const QStringList& args = {});

    std::unique_ptr<QTemporaryDir> m_Card;
    std::unique_ptr<CamsimProcess> m_Camsim;
    std::unique_ptr<CameraSession> m_Session;
    std::unique_ptr<CardOperations> m_Operations;
};

void CardOperationsTest::init()
{
    // Each test gets a fresh card: two videos, one picture and one protected recording. The file
    // contents set their sizes; "locked" is 6 bytes.
    m_Card = std::make_unique<QTemporaryDir>();
    const QDir card(m_Card->path());
    QVERIFY(card.mkpath("VIDEO") && card.mkpath("PHOTO"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("VIDEO/") + kNewVideo), "new"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("VIDEO/") + kOldVideo), "old"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("PHOTO/") + kPicture), "picture"));
    QVERIFY(card.mkpath("LOCK"));
    QVERIFY(WriteFile(card.filePath(QStringLiteral("LOCK/") + kLocked), "locked"));
}

void CardOperationsTest::cleanup()
{
    // CardOperations holds the session it was built with, so it goes first; the session goes
    // before the emulator it talks to.
    m_Operations.reset();
    m_Session.reset();
    m_Camsim.reset();
}

bool CardOperationsTest::start(const QStringList& args)
{
    // The emulator serves the temporary card directory, plus any fault or synthetic-file arguments
    // from the test.
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{"--sd", m_Card->path()} + args);
    if (!m_Camsim->start())
        return false;
    const CameraEndpoint endpoint = m_Camsim->endpoint();
    SessionTimings timings;
    timings.operationTimeoutMs = 2000;
    m_Session = std::make_unique<CameraSession>(endpoint, timings);
    m_Operations = std::make_unique<CardOperations>(*m_Session);
    // Replies carry no request id: a poll answer still on its way would pass
    // the card check. Start right after one has arrived, a second before the
    // next poll.
    QSignalSpy recording(m_Session.get(), &CameraSession::RecordingStatusChanged);
    m_Session->Connect();
    // Fails the start if no recording status arrives within the bound.
    return recording.wait(Bound(5000));
}

void CardOperationsTest::listingSortsByDate()
{
    QVERIFY(start());
    QSignalSpy started(m_Operations.get(), &CardOperations::ListingStarted);
    QSignalSpy progress(m_Operations.get(), &CardOperations::ListingProgress);
    QSignalSpy finished(m_Operations.get(), &CardOperations::ListingFinished);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
    QVERIFY(finished.wait(Bound(5000)));
    QCOMPARE(started.count(), 1);
    // The first value tells whether the listing ran to its end, the second whether it stopped at
    // its bound; compare {false, false} when the user stops and {false, true} at the limit.
    QCOMPARE(finished.first(), (QList<QVariant>{true, false}));
    QCOMPARE(Names(m_Operations->Files()), (QStringList{kOldVideo, kLocked, kPicture, kNewVideo}));
    QCOMPARE(progress.first().at(1).toInt(), 0);
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QVERIFY(m_Session->IsPolling());
    const QStringList sent = m_Camsim->sentCommands();
    // The three lists are asked for in the order normal, lock, picture.
    QCOMPARE(sent.filter("CMD_GETFCAMFILETYPE:"), (QStringList{"CMD_GETFCAMFILETYPE:normal", "CMD_GETFCAMFILETYPE:lock",
                                                               "CMD_GETFCAMFILETYPE:picture"}));
    // Five entries are read: three in the video list (the protected recording appears there too),
    // one in the lock list and one picture.
    QCOMPARE(sent.count("CMD_NEXTFILE"), 5);
}

void CardOperationsTest::protectedRecordingsListedOnce()
{
    // The emulator lists a protected recording among the videos and again
    // in the protected list.
    QVERIFY(start());
    QSignalSpy finished(m_Operations.get(), &CardOperations::ListingFinished);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
    QVERIFY(finished.wait(Bound(5000)));
    const QList<CameraFile>& files = m_Operations->Files();
    // kLocked comes from both lists but is kept once, with the Lock type.
    QCOMPARE(Names(files).count(kLocked), 1);
    for (const CameraFile& file : files) {
        const CameraFileType type = file.name == kLocked ? CameraFileType::Lock
                                    : file.name == kPicture ? CameraFileType::Picture
                                                            : CameraFileType::Normal;
        QCOMPARE(int(file.type), int(type));
    }
    // By sort order, index 1 is kLocked, and its 6 bytes are the length of "locked".
    QCOMPARE(files.at(1).size, qint64(6));
}

void CardOperationsTest::silentCameraHasNoProtectedRecordings()
{
    QVERIFY(start({"--fault", "lock-mute"}));
    // 300 ms for the lock list, far below the default.
    m_Operations->SetLockListTimeout(300);
    QSignalSpy finished(m_Operations.get(), &CardOperations::ListingFinished);
    QSignalSpy timedOut(m_Session.get(), &CameraSession::OperationTimedOut);
    for (int listing = 1; listing <= 2; ++listing) {
        QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
        // Below the default wait, unscaled: a listing that waited the
        // default out instead of the 300 ms set would fail here.
        QVERIFY(finished.wait(CardOperations::DefaultLockListTimeoutMs - 500));
        QCOMPARE(finished.last(), (QList<QVariant>{true, false}));
        // The protected recording is still one of the videos.
        QCOMPARE(Names(m_Operations->Files()), (QStringList{kOldVideo, kLocked, kPicture, kNewVideo}));
    }
    // The silent lock list ends the wait quietly instead of timing out the session.
    QVERIFY(timedOut.isEmpty());
    const QStringList requests = m_Camsim->sentCommands().filter("CMD_GETFCAMFILETYPE:");
    // After the lock list went silent once, the second listing asks only for the normal and
    // picture lists.
    QCOMPARE(requests, (QStringList{"CMD_GETFCAMFILETYPE:normal", "CMD_GETFCAMFILETYPE:lock",
                                    "CMD_GETFCAMFILETYPE:picture", "CMD_GETFCAMFILETYPE:normal",
                                    "CMD_GETFCAMFILETYPE:picture"}));
}

void CardOperationsTest::deleteCommandNamesTheType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("command");
    // The command is the name, "TYPE:", the type word, then "FORM:0END".
    QTest::newRow("video") << kNewVideo << int(CameraFileType::Normal)
                           << QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:normalFORM:0END").arg(kNewVideo);
    QTest::newRow("protected") << kLocked << int(CameraFileType::Lock)
                               << QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:lockFORM:0END").arg(kLocked);
    QTest::newRow("picture") << kPicture << int(CameraFileType::Picture)
                             << QStringLiteral("CMD_DELFCAMFILENAME:%1TYPE:pictureFORM:0END").arg(kPicture);
    // The listed type decides, not the name's extension.
    QTest::newRow("picture listed as a video") << "a.jpg" << int(CameraFileType::Normal)
                                               << "CMD_DELFCAMFILENAME:a.jpgTYPE:normalFORM:0END";
}

void CardOperationsTest::deleteCommandNamesTheType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QTEST(CardOperations::DeleteCommand({name, CameraFileType(type)}), "command");
}

void CardOperationsTest::sdErrorStopsTheAction()
{
    // The sd-error fault makes the card check fail, so SdError is emitted and neither the listing
    // nor SdCheckPassed follows.
    QVERIFY(start({"--fault", "sd-error"}));
    QSignalSpy error(m_Operations.get(), &CardOperations::SdError);
    QSignalSpy started(m_Operations.get(), &CardOperations::ListingStarted);
    QSignalSpy passed(m_Operations.get(), &CardOperations::SdCheckPassed);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
    QVERIFY(error.wait(Bound(5000)));
    QVERIFY(started.isEmpty() && passed.isEmpty());
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QVERIFY(m_Session->IsPolling());
    // Files stays empty and the session is back to idle and polling.
    QVERIFY(m_Operations->Files().isEmpty());
}

void CardOperationsTest::checkPassesForTheOtherActions_data()
{
    QTest::addColumn<CardOperations::Action>("action");
    QTest::addColumn<bool>("polling");
    QTest::newRow("download") << CardOperations::Action::Download << true;
    QTest::newRow("online play") << CardOperations::Action::OnlinePlay << true;
    // The poll stays off until the user has answered the confirmation.
    QTest::newRow("delete") << CardOperations::Action::Delete << false;
}

void CardOperationsTest::checkPassesForTheOtherActions()
{
    QFETCH(CardOperations::Action, action);
    QFETCH(bool, polling);
    QVERIFY(start());
    QSignalSpy passed(m_Operations.get(), &CardOperations::SdCheckPassed);
    QVERIFY(m_Operations->CheckSdStatus(action));
    // Polling stops as soon as the check is sent, before its answer.
    QVERIFY(!m_Session->IsPolling());
    QVERIFY(passed.wait(Bound(5000)));
    QCOMPARE(passed.first().at(0).value<CardOperations::Action>(), action);
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QCOMPARE(m_Session->IsPolling(), polling);
}

void CardOperationsTest::userStopsTheListing()
{
    // 5000 files keep the listing running after its first progress signal, so there is a listing
    // left to stop.
    QVERIFY(start({"--synthetic-videos", "5000", "--synthetic-size", "1000"}));
    QSignalSpy progress(m_Operations.get(), &CardOperations::ListingProgress);
    QSignalSpy finished(m_Operations.get(), &CardOperations::ListingFinished);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
    QVERIFY(progress.wait(Bound(5000)));
    QVERIFY(m_Operations->IsListing());
    m_Operations->StopListing();
    // StopListing emits ListingFinished at once, since it is counted here without waiting.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{false, false}));
    QVERIFY(!m_Operations->IsListing());
    QVERIFY(!m_Operations->Files().isEmpty());
    QVERIFY(m_Session->IsPolling());
}

void CardOperationsTest::listingStopsAtItsBound()
{
    QVERIFY(start({"--synthetic-videos", "50", "--synthetic-size", "1000"}));
    m_Operations->SetListingLimit(20);
    QSignalSpy finished(m_Operations.get(), &CardOperations::ListingFinished);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::FileList));
    QVERIFY(finished.wait(Bound(5000)));
    // With a limit of 20 and 50 files, the listing ends at its bound and keeps exactly 20 files.
    QCOMPARE(finished.first(), (QList<QVariant>{false, true}));
    QCOMPARE(m_Operations->Files().size(), 20);
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
}

void CardOperationsTest::deleteAnswersSuccessThenFault()
{
    // The emulator refuses to delete only the picture.
    QVERIFY(start({"--fault", QStringLiteral("delete-refuse:") + kPicture}));
    QSignalSpy passed(m_Operations.get(), &CardOperations::SdCheckPassed);
    QSignalSpy progress(m_Operations.get(), &CardOperations::DeleteProgress);
    QSignalSpy deleted(m_Operations.get(), &CardOperations::FileDeleted);
    QSignalSpy finished(m_Operations.get(), &CardOperations::DeleteFinished);
    QVERIFY(m_Operations->CheckSdStatus(CardOperations::Action::Delete));
    QVERIFY(passed.wait(Bound(5000)));
    m_Operations->StartDelete({{kNewVideo, CameraFileType::Normal}, {kPicture, CameraFileType::Picture},
                               {kLocked, CameraFileType::Lock}});
    // StartDelete puts the session into its delete state at once.
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Delete);
    QVERIFY(finished.wait(Bound(5000)));
    QCOMPARE(deleted.count(), 3);
    // Each FileDeleted gives the file's index in the request and whether it was deleted; only
    // index 1, the picture, fails.
    QCOMPARE(deleted.at(0), (QList<QVariant>{0, true}));
    QCOMPARE(deleted.at(1), (QList<QVariant>{1, false}));
    QCOMPARE(deleted.at(2), (QList<QVariant>{2, true}));
    // DeleteProgress gives the name, its 1-based position and the total of 3.
    QCOMPARE(progress.at(0), (QList<QVariant>{kNewVideo, 1, 3}));
    QCOMPARE(progress.at(1), (QList<QVariant>{kPicture, 2, 3}));
    QVERIFY(m_Camsim->sentCommands().contains(QStringLiteral("CMD_DELFCAMFILENAME:") + kNewVideo +
                                              "TYPE:normalFORM:0END"));
    // On the card, only the refused picture is left.
    QVERIFY(!QFile::exists(m_Card->filePath(QStringLiteral("VIDEO/") + kNewVideo)));
    QVERIFY(QFile::exists(m_Card->filePath(QStringLiteral("PHOTO/") + kPicture)));
    QVERIFY(!QFile::exists(m_Card->filePath(QStringLiteral("LOCK/") + kLocked)));
    QCOMPARE(m_Session->ReceiveType(), ReceiveState::Idle);
    QVERIFY(m_Session->IsPolling());
}

void CardOperationsTest::nothingIsSentWithoutLink()
{
    // A default endpoint is never connected, so CheckSdStatus returns false and the session stays
    // idle.
    CameraSession session{CameraEndpoint()};
    CardOperations operations(session);
    QVERIFY(!operations.CheckSdStatus(CardOperations::Action::FileList));
    QCOMPARE(session.ReceiveType(), ReceiveState::Idle);
}

QTEST_GUILESS_MAIN(CardOperationsTest)
#include "test_card_operations.moc"
