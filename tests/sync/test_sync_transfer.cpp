/*
 * Runs sync end to end against camsim, which is started with a card path and optional faults, and
 * checks what lands in a QTemporaryDir. RunSyncOnce performs a whole run and returns its status
 * and printed text. The later tests build a SyncJob directly from a SyncManifest and a SyncFolder
 * on the target, so they can watch its signals and switch camsim's faults through control() while
 * the run is under way. FastTimings shortens the waits, and setting attemptsPerFile to 1 makes a
 * single fault fail a file.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ResumableDownload.h"
#include "sync/SyncFolder.h"
#include "sync/SyncJob.h"
#include "sync/SyncManifest.h"
#include "sync/SyncStatus.h"
#include "tests/common/CamsimProcess.h"
#include "tests/sync/SyncFixture.h"

// How files get from camsim's card into the folder: what is fetched and
// what is left, how an interrupted file is continued, and how a run gets
// over a failed transfer or a dropped command link.
class TestSyncTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fetchesWhatIsNewAndSkipsWhatIsThere();
    void selectionLimitsKinds_data();
    void selectionLimitsKinds();
    void resumesAnInterruptedFileOnTheNextRun();
    void changedFileIsFetchedWhole_data();
    void changedFileIsFetchedWhole();
    void tricklingCameraEndsTheTry();
    void retriesAfterATransientFault();
    void listsAgainAfterTheLinkDropped();
    void carriesOnWhenTheLinkDropsDuringTransfers();
};

namespace {

// Two videos and a picture, with names that begin with a date and time.
const QString First = QStringLiteral("20240301_083000_001.mp4");
const QString Second = QStringLiteral("20240301_083100_002.mp4");
const QString Picture = QStringLiteral("20240301_083200_003.jpg");

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The write must be whole, or the prepared folder would not be what the test assumes.
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Joins both streams for failure messages.
QString Printed(const SyncRunResult& run)
{
    return run.out + run.err;
}

}  // namespace

void TestSyncTransfer::fetchesWhatIsNewAndSkipsWhatIsThere()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    const QDateTime recorded(QDate(2024, 3, 1), QTime(8, 30, 0));
    // Traced: First is 3000 bytes on both sides, so it is skipped even though its bytes differ.
    // Second is 1000 bytes locally against 2000 on the card, so it is fetched again. Picture is
    // absent and is fetched. That gives 2 new and 1 skipped.
    card.AddFile(First, 3000, recorded);
    const QByteArray second = card.AddFile(Second, 2000, recorded.addSecs(60));
    const QByteArray picture = card.AddFile(Picture, 500, recorded.addSecs(120));
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // Same name and size: left alone, whatever its bytes. Another size: fetched again.
    const QByteArray kept(3000, 'x');
    WriteFile(target.filePath(First), kept);
    WriteFile(target.filePath(Second), QByteArray(1000, 'y'));

    CamsimProcess camsim({QStringLiteral("--sd"), card.Path()});
    QVERIFY(camsim.start());
    const SyncRunResult run = RunSyncOnce(OptionsFor(camsim, target.path()));
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(Printed(run)));
    // Only the start of the summary is checked, since bytes and time vary.
    QVERIFY2(run.out.contains(QLatin1String("sync: 2 new, 1 skipped, 0 failed")), qPrintable(run.out));

    QCOMPARE(FileBytes(target.filePath(First)), kept);
    QCOMPARE(FileBytes(target.filePath(Second)), second);
    QCOMPARE(FileBytes(target.filePath(Picture)), picture);
    // Each file carries the camera's recording time.
    QCOMPARE(QFileInfo(target.filePath(Second)).lastModified(), recorded.addSecs(60));
    // Only what this run wrote is sync's; no part and no lock stay behind.
    const QString manifest = QString::fromUtf8(FileBytes(target.filePath(QLatin1String(SyncManifest::FileName))));
    // First was left alone, so the manifest lists only Second and Picture.
    QVERIFY(manifest.contains(Second) && manifest.contains(Picture) && !manifest.contains(First));
    // Hidden files are listed too, so exactly the manifest and the three recordings must remain.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QLatin1String(SyncManifest::FileName), First, Second, Picture}));
}

void TestSyncTransfer::selectionLimitsKinds_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QStringList>("fetched");
    QTest::newRow("videos") << int(FileSelection::Videos) << QStringList{First, Second};
    QTest::newRow("photos") << int(FileSelection::Photos) << QStringList{Picture};
}

void TestSyncTransfer::selectionLimitsKinds()
{
    QFETCH(int, selection);
    QFETCH(QStringList, fetched);
    SdCardFixture card;
    QVERIFY(card.IsValid());
    for (const QString& name : {First, Second, Picture})
        card.AddFile(name, 100);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path()});
    QVERIFY(camsim.start());
    SyncOptions options = OptionsFor(camsim, target.path());
    options.selection = FileSelection(selection);
    const SyncRunResult run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(Printed(run)));
    // Hidden files are not listed here, so the manifest is not among the names.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), fetched);
}

void TestSyncTransfer::resumesAnInterruptedFileOnTheNextRun()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    // The card holds 250000 bytes, and the fault drops each HTTP transfer after 100000 bytes.
    const QByteArray bytes = card.AddFile(First, 250000);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    const int cut = 100000;
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"),
                          QStringLiteral("http-drop-after:%1").arg(cut)});
    QVERIFY(camsim.start());
    const SyncOptions options = OptionsFor(camsim, target.path());
    SyncTimings oneTry = FastTimings();
    // With one try, the first drop fails the file for this run.
    oneTry.attemptsPerFile = 1;
    const QString part = ResumableDownload::PartPath(target.path(), First);

    SyncRunResult run = RunSyncOnce(options, oneTry);
    QCOMPARE(run.status, int(SYNC_SOME_FAILED));
    QVERIFY2(run.out.contains(QLatin1String("failed ") + First), qPrintable(Printed(run)));
    // The first run keeps exactly the bytes that arrived, as a part, and writes no finished file.
    QCOMPARE(FileBytes(part), bytes.left(cut));
    QVERIFY(!QFileInfo::exists(target.filePath(First)));

    // Only a run that asks for the rest gets past the cut: one that started
    // over would be cut at the same place again. It asks again for the
    // part's last bytes, to compare.
    run = RunSyncOnce(options, oneTry);
    QCOMPARE(run.status, int(SYNC_SOME_FAILED));
    // Traced: the second run asks from the cut minus the overlap and gets another 100000 bytes
    // before the drop, so it ends at twice the cut less the overlap.
    const int resumed = cut - int(ResumableDownload::DefaultResumeOverlap) + cut;
    QCOMPARE(FileBytes(part), bytes.left(resumed));

    QVERIFY(camsim.control(QStringLiteral("fault http-drop-after off")).value(QStringLiteral("ok")).toBool());
    run = RunSyncOnce(options, oneTry);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(Printed(run)));
    // The reported resume point is the part's length after the second run.
    QVERIFY2(run.out.contains(QStringLiteral("resumed at byte %1").arg(resumed)), qPrintable(run.out));
    QCOMPARE(FileBytes(target.filePath(First)), bytes);
    // The part is gone once the file is whole.
    QVERIFY(!QFileInfo::exists(part));
}

void TestSyncTransfer::changedFileIsFetchedWhole_data()
{
    QTest::addColumn<bool>("sameTime");
    // camsim names a version by size and time: If-Range tells the change.
    QTest::newRow("recorded at another time") << false;
    // The same name, size and time: only the repeated bytes tell.
    QTest::newRow("recorded at the same time") << true;
}

// The camera replaced the recording under its name and size between two
// runs: the part is of the old one, and no byte of it may stay.
void TestSyncTransfer::changedFileIsFetchedWhole()
{
    QFETCH(bool, sameTime);
    SdCardFixture card;
    QVERIFY(card.IsValid());
    const QDateTime recorded(QDate(2024, 3, 1), QTime(8, 30, 0));
    const QByteArray before = card.AddFile(First, 250000, recorded);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"),
                          QStringLiteral("http-drop-after:100000")});
    QVERIFY(camsim.start());
    const SyncOptions options = OptionsFor(camsim, target.path());
    SyncTimings oneTry = FastTimings();
    oneTry.attemptsPerFile = 1;
    QCOMPARE(RunSyncOnce(options, oneTry).status, int(SYNC_SOME_FAILED));
    // The part now holds the first 100000 bytes of the old recording.
    QCOMPARE(FileBytes(ResumableDownload::PartPath(target.path(), First)), before.left(100000));

    // Content generated for another name has the same size but different bytes, so only the
    // content changes.
    const QByteArray after = SdCardFixture::ContentFor(Second, 250000);
    // The card file keeps the old time or gets one a second later, depending on the row.
    QVERIFY(card.WriteFile(First, after, sameTime ? recorded : recorded.addSecs(1)));
    QVERIFY(camsim.control(QStringLiteral("fault http-drop-after off")).value(QStringLiteral("ok")).toBool());
    const SyncRunResult run = RunSyncOnce(options, oneTry);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(Printed(run)));
    // No resume message: the run started over rather than append to the old part.
    QVERIFY2(!run.out.contains(QLatin1String("resumed")), qPrintable(run.out));
    QVERIFY(FileBytes(target.filePath(First)) == after);
}

void TestSyncTransfer::retriesAfterATransientFault()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    const QByteArray bytes = card.AddFile(First, 1500);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"), QStringLiteral("http-error")});
    QVERIFY(camsim.start());

    SyncManifest manifest(target.path());
    SyncFolder folder(target.path());
    SyncJob job(OptionsFor(camsim, target.path()), manifest, folder, FastTimings());
    // The camera recovers while the run waits to try again.
    connect(&job, &SyncJob::FileRetrying, this,
            [&camsim] { camsim.control(QStringLiteral("fault http-error off")); });
    QSignalSpy retrying(&job, &SyncJob::FileRetrying);
    QSignalSpy finished(&job, &SyncJob::Finished);
    job.Start();
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(20000)));
    QCOMPARE(finished.first().at(0).toInt(), int(SYNC_ALL_SYNCED));
    QCOMPARE(retrying.size(), 1);
    // There is one retry: its second argument is 2, and its fourth carries the 500 from the failed
    // try.
    QCOMPARE(retrying.first().at(1).toInt(), 2);
    QVERIFY(retrying.first().at(3).toString().contains(QLatin1String("500")));
    QCOMPARE(job.Tally().fetched, 1);
    QCOMPARE(FileBytes(target.filePath(First)), bytes);
}

void TestSyncTransfer::listsAgainAfterTheLinkDropped()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    card.AddFile(First, 100);
    card.AddFile(Second, 100);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // camsim drops the command link after one listing entry, so the first listing is cut short.
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"),
                          QStringLiteral("drop-after-entries:1")});
    QVERIFY(camsim.start());

    SyncManifest manifest(target.path());
    SyncFolder folder(target.path());
    SyncJob job(OptionsFor(camsim, target.path()), manifest, folder, FastTimings());
    // Clearing the fault on reconnect lets the next listing complete, so both files arrive after
    // one reconnect.
    connect(&job, &SyncJob::Reconnecting, this,
            [&camsim] { camsim.control(QStringLiteral("fault drop-after-entries off")); });
    QSignalSpy reconnecting(&job, &SyncJob::Reconnecting);
    QSignalSpy finished(&job, &SyncJob::Finished);
    job.Start();
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(20000)));
    QCOMPARE(finished.first().at(0).toInt(), int(SYNC_ALL_SYNCED));
    QCOMPARE(reconnecting.size(), 1);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), (QStringList{First, Second}));
}

void TestSyncTransfer::carriesOnWhenTheLinkDropsDuringTransfers()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    for (const QString& name : {First, Second, Picture})
        card.AddFile(name, 300000);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path()});
    QVERIFY(camsim.start());

    SyncManifest manifest(target.path());
    SyncFolder folder(target.path());
    SyncJob job(OptionsFor(camsim, target.path()), manifest, folder, FastTimings());
    // The link is dropped as soon as First starts, while transfers are under way.
    connect(&job, &SyncJob::FileStarted, this, [&camsim](const QString& name) {
        if (name == First)
            camsim.control(QStringLiteral("drop"));
    });
    QSignalSpy reconnecting(&job, &SyncJob::Reconnecting);
    QSignalSpy finished(&job, &SyncJob::Finished);
    job.Start();
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(20000)));
    QCOMPARE(finished.first().at(0).toInt(), int(SYNC_ALL_SYNCED));
    // The link is connected again before a later file, unless the transfers
    // all ended before the drop was noticed.
    QVERIFY(reconnecting.size() <= 1);
    // All three files are fetched despite the drop.
    QCOMPARE(job.Tally().fetched, 3);
}

// A camera that trickles holds neither the run nor its lock: a try ends once
// its transfer falls under the rate floor, and the part stays.
void TestSyncTransfer::tricklingCameraEndsTheTry()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    const QByteArray bytes = card.AddFile(First, 30000);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // The camera sends 2000 bytes a second against a floor of 20000 measured over 500 ms windows;
    // at that rate 30000 bytes would take 15 s.
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"),
                          QStringLiteral("http-throttle:2000")});
    QVERIFY(camsim.start());
    SyncOptions options = OptionsFor(camsim, target.path());
    options.minRate = 20000;
    SyncTimings timings = FastTimings();
    timings.rateWindowMs = 500;
    // There are two tries, and FileFailed is still expected only once for the file.
    timings.attemptsPerFile = 2;

    SyncManifest manifest(target.path());
    SyncFolder folder(target.path());
    SyncJob job(options, manifest, folder, timings);
    QSignalSpy failed(&job, &SyncJob::FileFailed);
    QSignalSpy finished(&job, &SyncJob::Finished);
    job.Start();
    // The whole file would take 15 s at the camera's rate.
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(8000)));
    QCOMPARE(finished.first().at(0).toInt(), int(SYNC_SOME_FAILED));
    QCOMPARE(failed.size(), 1);
    // The failure message states the floor in bytes a second.
    QVERIFY2(failed.first().at(1).toString().contains(QLatin1String("less than 20000 bytes a second")),
             qPrintable(failed.first().at(1).toString()));
    const QByteArray part = FileBytes(ResumableDownload::PartPath(target.path(), First));
    // What arrived is kept as a part and matches the start of the card's file.
    QVERIFY(!part.isEmpty() && bytes.startsWith(part));
}

QTEST_GUILESS_MAIN(TestSyncTransfer)
#include "test_sync_transfer.moc"
