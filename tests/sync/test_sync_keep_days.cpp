#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "sync/SyncManifest.h"
#include "sync/SyncStatus.h"
#include "tests/common/CamsimProcess.h"
#include "tests/sync/SyncFixture.h"

// keep-days removes what sync downloaded and nothing else, only after a run
// that synced everything; a dry run only says what would happen.
class TestSyncKeepDays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void removesOnlyOldFilesSyncDownloaded();
    void dryRunListsAndChangesNothing();
    void failedRunRemovesNothing();
    void keepsProtectedCopies();
    void wrongCameraClockRemovesNothing_data();
    void wrongCameraClockRemovesNothing();
    void saneCameraClockJudgesAges();

private:
    std::unique_ptr<SdCardFixture> m_Card;
    std::unique_ptr<QTemporaryDir> m_Target;
    std::unique_ptr<CamsimProcess> m_Camsim;
};

namespace {

const QString Old = QStringLiteral("20240101_000000_001.mp4");
const QString Fresh = QStringLiteral("20240102_000000_002.mp4");
const QString Foreign = QStringLiteral("20231201_000000_009.mp4");
const QString Newer = QStringLiteral("20240103_000000_003.mp4");
const QString OldProtected = QStringLiteral("20231215_000000_004.mp4");
constexpr int KeepDays = 7;

// Names, sizes and times of everything in the folder, hidden files included.
QStringList Snapshot(const QString& folder)
{
    QStringList entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos)
        entries << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.lastModified().toString(Qt::ISODate));
    return entries;
}

}  // namespace

// A first run without keep-days fetches a recording made a month ago and
// one made today; the owner keeps a month-old file of their own beside them.
void TestSyncKeepDays::init()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_Card = std::make_unique<SdCardFixture>();
    QVERIFY(m_Card->IsValid());
    m_Card->AddFile(Old, 1000, now.addDays(-30));
    m_Card->AddFile(Fresh, 1000, now.addSecs(-60));
    m_Target = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Target->isValid());
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{QStringLiteral("--sd"), m_Card->Path()});
    QVERIFY(m_Camsim->start());
    const SyncRunResult first = RunSyncOnce(OptionsFor(*m_Camsim, m_Target->path()));
    QVERIFY2(first.status == SYNC_ALL_SYNCED, qPrintable(first.out + first.err));
    QFile foreign(m_Target->filePath(Foreign));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("the owner's own");
    foreign.close();
    QVERIFY(SetModified(foreign.fileName(), now.addDays(-30)));
}

void TestSyncKeepDays::cleanup()
{
    m_Camsim.reset();
    m_Target.reset();
    m_Card.reset();
}

void TestSyncKeepDays::removesOnlyOldFilesSyncDownloaded()
{
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    SyncRunResult run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(m_Target->filePath(Old)));
    QVERIFY(QFileInfo::exists(m_Target->filePath(Fresh)));
    QVERIFY(QFileInfo::exists(m_Target->filePath(Foreign)));
    QVERIFY2(run.out.contains(QStringLiteral("removed %1").arg(Old)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("1 removed")), qPrintable(run.out));
    const QByteArray manifest = FileBytes(m_Target->filePath(QLatin1String(SyncManifest::FileName)));
    QVERIFY(!manifest.contains(Old.toUtf8()) && manifest.contains(Fresh.toUtf8()));

    // Still on the card, but too old to keep: it does not come back.
    run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(m_Target->filePath(Old)));
    QVERIFY2(run.out.contains(QLatin1String("1 older than keep-days not fetched")), qPrintable(run.out));
}

void TestSyncKeepDays::dryRunListsAndChangesNothing()
{
    m_Card->AddFile(Newer, 800);
    const QStringList before = Snapshot(m_Target->path());
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    options.dryRun = true;
    const SyncRunResult run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("would fetch %1").arg(Newer)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("would remove %1").arg(Old)), qPrintable(run.out));
    QVERIFY(!run.out.contains(Foreign));
    QVERIFY2(run.out.contains(QLatin1String("sync (dry run): 1 to fetch, 1 skipped")), qPrintable(run.out));
    QCOMPARE(Snapshot(m_Target->path()), before);

    options.folder = m_Target->filePath(QStringLiteral("not-yet"));
    QCOMPARE(RunSyncOnce(options).status, int(SYNC_ALL_SYNCED));
    QVERIFY(!QFileInfo::exists(options.folder));
}

void TestSyncKeepDays::failedRunRemovesNothing()
{
    m_Card->AddFile(Newer, 800);
    QVERIFY(m_Camsim->control(QStringLiteral("fault http-error on")).value(QStringLiteral("ok")).toBool());
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    const SyncRunResult run = RunSyncOnce(options);
    QCOMPARE(run.status, int(SYNC_SOME_FAILED));
    QVERIFY(QFileInfo::exists(m_Target->filePath(Old)));
    QVERIFY2(!run.out.contains(QLatin1String("removed ")), qPrintable(run.out));
}

// A protected recording is fetched however old, and its copy stays: also
// one protected after it was copied, and after the camera let it go.
void TestSyncKeepDays::keepsProtectedCopies()
{
    QVERIFY(!m_Card->AddFile(OldProtected, 500, QDateTime::currentDateTime().addDays(-30)).isEmpty());
    QVERIFY(m_Card->Protect(OldProtected));
    QVERIFY(m_Card->Protect(Old));
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    for (int run = 1; run <= 2; ++run) {
        const SyncRunResult result = RunSyncOnce(options);
        QVERIFY2(result.status == SYNC_ALL_SYNCED, qPrintable(result.out + result.err));
        QVERIFY2(!result.out.contains(QLatin1String("removed ")), qPrintable(result.out));
        for (const QString& kept : {Old, OldProtected, Fresh})
            QVERIFY2(QFileInfo::exists(m_Target->filePath(kept)), qPrintable(kept));
        QVERIFY(m_Card->RemoveFile(Old) == (run == 1) && m_Card->RemoveFile(OldProtected) == (run == 1));
    }
    const QByteArray manifest = FileBytes(m_Target->filePath(QLatin1String(SyncManifest::FileName)));
    QVERIFY2(manifest.contains((Old + QLatin1String("\tprotected\n")).toUtf8()) &&
                 manifest.contains((OldProtected + QLatin1String("\tprotected\n")).toUtf8()) &&
                 manifest.contains((Fresh + QLatin1Char('\n')).toUtf8()),
             manifest.constData());
}

void TestSyncKeepDays::wrongCameraClockRemovesNothing_data()
{
    QTest::addColumn<QString>("clock");
    QTest::newRow("decades ahead") << QStringLiteral("2099-01-01 12:00:00");
    QTest::newRow("fell back to its factory date") << QStringLiteral("2000-01-10 12:00:00");
}

// By a camera clock more than a day off this computer's, every age is off
// as much: nothing is removed, and everything listed is fetched as if
// keep-days had not been given. The owner is told why and what to do.
void TestSyncKeepDays::wrongCameraClockRemovesNothing()
{
    QFETCH(QString, clock);
    const QString factoryDated = QStringLiteral("20000101_000000_011.mp4");
    m_Card->AddFile(factoryDated, 500, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    m_Card->AddFile(Newer, 500, QDateTime::currentDateTime().addSecs(-2 * 3600));
    QVERIFY(m_Camsim->control(QStringLiteral("clock ") + clock).value(QStringLiteral("ok")).toBool());
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    const SyncRunResult run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    for (const QString& kept : {Old, Fresh, Foreign, factoryDated, Newer})
        QVERIFY2(QFileInfo::exists(m_Target->filePath(kept)), qPrintable(kept + QLatin1Char('\n') + run.out));
    QVERIFY2(run.out.contains(QLatin1String("sync: 2 new, 2 skipped, 0 failed, 0 removed")), qPrintable(run.out));
    // The camera's clock has run on meanwhile; its date stands.
    QVERIFY2(run.err.contains(QStringLiteral("warning: the camera's clock reads %1").arg(clock.left(10))),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("keep-days removes nothing")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("\"Use this computer's time\"")), qPrintable(run.err));
}

// A camera clock within a day of this computer's counts the ages, since it
// dated the recordings; a copy dated before 2010 tells no age and stays.
void TestSyncKeepDays::saneCameraClockJudgesAges()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString factoryDated = QStringLiteral("20000101_000000_011.mp4");
    // Six days and eighteen hours ago by this computer's clock, seven days
    // and six hours ago by the camera's, which runs twelve hours ahead.
    const QString nearTheLimit = QStringLiteral("20240101_000000_012.mp4");
    m_Card->AddFile(factoryDated, 500, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    m_Card->AddFile(nearTheLimit, 500, now.addDays(-KeepDays).addSecs(6 * 3600));
    SyncRunResult run = RunSyncOnce(OptionsFor(*m_Camsim, m_Target->path()));
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));

    const QString ahead = now.addSecs(12 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(m_Camsim->control(QStringLiteral("clock ") + ahead).value(QStringLiteral("ok")).toBool());
    SyncOptions options = OptionsFor(*m_Camsim, m_Target->path());
    options.keepDays = KeepDays;
    run = RunSyncOnce(options);
    QVERIFY2(run.status == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY2(!QFileInfo::exists(m_Target->filePath(Old)), qPrintable(run.out));
    QVERIFY2(!QFileInfo::exists(m_Target->filePath(nearTheLimit)), qPrintable(run.out));
    for (const QString& kept : {Fresh, Foreign, factoryDated})
        QVERIFY2(QFileInfo::exists(m_Target->filePath(kept)), qPrintable(kept + QLatin1Char('\n') + run.out));
    QVERIFY2(run.err.contains(QLatin1String("1 recording(s) dated before 2010")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("camera's clock reads")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestSyncKeepDays)
#include "test_sync_keep_days.moc"
