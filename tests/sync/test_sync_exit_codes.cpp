/*
 * Runs sync against camsim, the camera emulator, and checks each exit status together with what
 * the run printed and left on disk. Some cases call ExecuteSync in this process through
 * RunSyncOnce. The others start the executable at NORVA_DVR_PATH as a child with the display
 * variables removed, and read its exit code and both output streams. Each test builds its own
 * card, target folder and camsim as needed, so no test relies on another having run first.
 */
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "sync/SyncCommand.h"
#include "sync/SyncStatus.h"
#include "tests/common/CamsimProcess.h"
#include "tests/sync/SyncFixture.h"

// What a run's exit status says, in process and from the norva-dvr
// executable itself, which must run without any display.
class TestSyncExitCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusOfARun_data();
    void statusOfARun();
    void commandRunsWithoutDisplayAndHidesPasswords();
    void badUsageExitsWith2();
    void heldLockStopsTheSecondRun();
    void folderThatCannotBeMadeIsBadUsage();
    void signalEndsTheRunCleanly_data();
    void signalEndsTheRunCleanly();
};

namespace {

// Later is added only where a run is stopped before it reaches that file.
const QString Recording = QStringLiteral("20240301_083000_001.mp4");
const QString Later = QStringLiteral("20240301_090000_001.mp4");
// These are given to camsim as its passwords, and no output of a run may contain them.
const QString AdminSecret = QStringLiteral("Adm1nSecret");
const QString MaintSecret = QStringLiteral("M4intSecret");

// A loopback port nobody listens on.
quint16 DeadPort()
{
    // Port 0 lets the system pick a free port. The server closes it on return, so nothing listens
    // there afterwards unless another process takes it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// norva-dvr as cron starts it: no display of any kind.
ProcessResult RunNorvaDvr(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, so the child cannot be pointed at any platform plugin from
    // outside.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NORVA_DVR_PATH), QStringList{QStringLiteral("sync")} + arguments);
    ProcessResult result;
    // A child still running after the wait is killed and reaped, and the result keeps exitCode -1
    // and no output.
    if (!process.waitForFinished(CamsimProcess::scaledTimeout(30000))) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash also leaves -1, so it is never read as a sync status.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QStringList CameraArguments(quint16 commandPort, quint16 httpPort)
{
    // Aims the executable at camsim on loopback. Tests put --to and their other flags before
    // these.
    return {QStringLiteral("--camera-host"), QStringLiteral("127.0.0.1"), QStringLiteral("--command-port"),
            QString::number(commandPort), QStringLiteral("--http-port"), QString::number(httpPort)};
}

}  // namespace

void TestSyncExitCodes::statusOfARun_data()
{
    QTest::addColumn<QStringList>("camsimArguments");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    // The folder does not exist before the run: it is made when the first
    // file is about to arrive, never for a camera that did not answer.
    QTest::addColumn<bool>("folderMade");

    // The new folder's parent, dashcam, is made only once a file is about to be fetched. It is
    // made for HTTP errors too, although that file then fails.
    QTest::newRow("all synced") << QStringList() << true << int(SYNC_ALL_SYNCED) << QStringLiteral("1 new") << true;
    QTest::newRow("HTTP errors") << QStringList{QStringLiteral("--fault"), QStringLiteral("http-error")} << true
                                 << int(SYNC_SOME_FAILED) << QStringLiteral("failed %1: HTTP status 500").arg(Recording)
                                 << true;
    // camsim runs, but sync is given DeadPort's command port, so the connection itself finds no
    // one.
    QTest::newRow("no camera on the port") << QStringList() << false << int(SYNC_NO_CAMERA)
                                           << QStringLiteral("no camera answers") << false;
    QTest::newRow("foreign product id") << QStringList{QStringLiteral("--product-id"), QStringLiteral("XY9999")}
                                        << true << int(SYNC_NO_CAMERA)
                                        << QStringLiteral("not a supported model (product id XY9999)") << false;
    // Here camsim does listen, so the status comes from the missing identity, not from a refused
    // connection.
    QTest::newRow("camera never identifies itself") << QStringList{QStringLiteral("--fault"), QStringLiteral("mute")}
                                                    << true << int(SYNC_NO_CAMERA)
                                                    << QStringLiteral("did not identify itself") << false;
}

void TestSyncExitCodes::statusOfARun()
{
    QFETCH(QStringList, camsimArguments);
    QFETCH(bool, listening);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(bool, folderMade);
    SdCardFixture card;
    QVERIFY(card.IsValid());
    card.AddFile(Recording, 700);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // Both dashcam and dashcam/new are left for the run to make.
    const QString folder = target.filePath(QStringLiteral("dashcam/new"));
    CamsimProcess camsim(QStringList{QStringLiteral("--sd"), card.Path()} + camsimArguments);
    QVERIFY(camsim.start());
    SyncOptions options = OptionsFor(camsim, folder);
    if (!listening)
        options.endpoint.commandPort = DeadPort();

    const SyncRunResult run = RunSyncOnce(options);
    // The run's printed output is the failure message.
    QVERIFY2(run.status == status, qPrintable(run.out + run.err));
    QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
    // Only a fully synced run leaves the recording in the folder.
    QCOMPARE(QFileInfo::exists(folder + QLatin1Char('/') + Recording), status == SYNC_ALL_SYNCED);
    // Whether dashcam exists shows whether the run made any part of the folder path.
    QCOMPARE(QFileInfo::exists(target.filePath(QStringLiteral("dashcam"))), folderMade);
}

void TestSyncExitCodes::commandRunsWithoutDisplayAndHidesPasswords()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    // The bytes kept here are later compared with the fetched copy, so every byte must arrive.
    const QByteArray bytes = card.AddFile(Recording, 4000);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--admin-password"), AdminSecret,
                          QStringLiteral("--maint-password"), MaintSecret});
    QVERIFY(camsim.start());
    const QStringList arguments = QStringList{QStringLiteral("--to"), target.path()} +
                                  CameraArguments(camsim.commandPort(), camsim.httpPort());

    // Quiet by default: the link's traces stay out of a cron log.
    ProcessResult run = RunNorvaDvr(arguments);
    // The default, quiet run must still print the fetched file and the summary on stdout, with
    // nothing at all on stderr.
    QVERIFY2(run.exitCode == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("fetched %1").arg(Recording)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("sync: 1 new")), qPrintable(run.out));
    QCOMPARE(run.err, QString());
    QCOMPARE(FileBytes(target.filePath(Recording)), bytes);

    // The second run finds the copy already in the folder and skips it, and --verbose must put
    // something on stderr.
    run = RunNorvaDvr(arguments + QStringList{QStringLiteral("--verbose")});
    QVERIFY2(run.exitCode == SYNC_ALL_SYNCED, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QLatin1String("sync: 0 new, 1 skipped")), qPrintable(run.out));
    QVERIFY(!run.err.isEmpty());
    // Neither password may show in either stream, although camsim was started with both.
    for (const QString& secret : {AdminSecret, MaintSecret})
        QVERIFY2(!(run.out + run.err).contains(secret), qPrintable(run.err));
}

void TestSyncExitCodes::badUsageExitsWith2()
{
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // --videos together with --photos must be refused. The dead ports mean that a run going any
    // further would find no camera.
    const ProcessResult run = RunNorvaDvr(QStringList{QStringLiteral("--to"), target.path(), QStringLiteral("--videos"),
                                                      QStringLiteral("--photos")} +
                                          CameraArguments(DeadPort(), DeadPort()));
    QCOMPARE(run.exitCode, int(SYNC_BAD_USAGE));
    QVERIFY2(run.err.contains(QLatin1String("choose one of")), qPrintable(run.err));
    // Hidden entries count too, so not even a lock file may be left in the folder.
    QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestSyncExitCodes::heldLockStopsTheSecondRun()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    card.AddFile(Recording, 700);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path()});
    QVERIFY(camsim.start());
    // QLockFile records this process as the holder, and the child must see it alive and refuse to
    // run.
    QLockFile lock(target.filePath(QLatin1String(SyncLockFileName)));
    // tryLock(0) returns at once instead of waiting for the lock.
    QVERIFY(lock.tryLock(0));

    const ProcessResult run = RunNorvaDvr(QStringList{QStringLiteral("--to"), target.path()} +
                                          CameraArguments(camsim.commandPort(), camsim.httpPort()));
    QCOMPARE(run.exitCode, int(SYNC_FOLDER_BUSY));
    QVERIFY2(run.err.contains(QLatin1String("another sync")), qPrintable(run.err));
    // It stopped before it spoke to the camera.
    QCOMPARE(camsim.sentCommands(), QStringList());
    // Nothing was fetched either.
    QVERIFY(!QFileInfo::exists(target.filePath(Recording)));
}

void TestSyncExitCodes::folderThatCannotBeMadeIsBadUsage()
{
    SdCardFixture card;
    QVERIFY(card.IsValid());
    card.AddFile(Recording, 700);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // A plain file sits where a folder is needed, so file/dashcam cannot be created.
    QFile blocker(target.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path()});
    QVERIFY(camsim.start());

    const SyncRunResult run = RunSyncOnce(OptionsFor(camsim, blocker.fileName() + QStringLiteral("/dashcam")));
    QCOMPARE(run.status, int(SYNC_BAD_USAGE));
    QVERIFY2(run.err.contains(QLatin1String("cannot create the folder")), qPrintable(run.err));
    // It stopped before it spoke to the camera.
    QCOMPARE(camsim.sentCommands(), QStringList());
}

void TestSyncExitCodes::signalEndsTheRunCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP (the terminal closed)") << SIGHUP;
}

void TestSyncExitCodes::signalEndsTheRunCleanly()
{
    QFETCH(int, signal);
    SdCardFixture card;
    QVERIFY(card.IsValid());
    // camsim stalls after half of the file, so the part file should stop at 1048576 bytes.
    const int size = 2 * 1024 * 1024;
    card.AddFile(Recording, size);
    // The run never reaches this file, so it is counted as stopped, not failed.
    card.AddFile(Later, 1000);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // Made by the run, and locked, when its first file is due.
    const QString folder = target.filePath(QStringLiteral("dashcam"));
    // The camera sends half of the file and then holds the rest back.
    CamsimProcess camsim({QStringLiteral("--sd"), card.Path(), QStringLiteral("--fault"), QStringLiteral("http-stall")});
    QVERIFY(camsim.start());

    QProcess process;
    process.start(QStringLiteral(NORVA_DVR_PATH),
                  QStringList{QStringLiteral("sync"), QStringLiteral("--to"), folder} +
                      CameraArguments(camsim.commandPort(), camsim.httpPort()));
    QVERIFY(process.waitForStarted());
    // The part file is hidden: a dot before the name and .part after it, inside the run's folder.
    const QString part = folder + QStringLiteral("/.") + Recording + QStringLiteral(".part");
    const QString lock = folder + QLatin1Char('/') + QLatin1String(SyncLockFileName);
    // Signalling only once the half has landed puts the run in the middle of a transfer, with its
    // folder locked.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() == size / 2, CamsimProcess::scaledTimeout(10000));
    QVERIFY(QFileInfo::exists(lock));

    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);  // to this process only
    QVERIFY(process.waitForFinished(CamsimProcess::scaledTimeout(10000)));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // A normal exit, not death by the signal: the run caught it and returned its own status.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == SYNC_INTERRUPTED, qPrintable(out + err));
    // The file being fetched and the one after it are left for the next
    // run; neither failed.
    QVERIFY2(out.contains(QLatin1String("sync: 0 new, 0 skipped, 0 failed, 2 stopped")), qPrintable(out));
    QVERIFY2(err.contains(QLatin1String("stopped by a signal")), qPrintable(err));
    // The half already received stays for the next run to go on from. The lock is released, and no
    // finished file appears under the recording's name.
    QCOMPARE(QFileInfo(part).size(), qint64(size / 2));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + Recording));
}

QTEST_GUILESS_MAIN(TestSyncExitCodes)
#include "test_sync_exit_codes.moc"
