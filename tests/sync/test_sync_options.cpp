/*
 * Checks ParseSyncOptions on argument lists that start with the program and "sync", as a real argv
 * would. Accepted rows must leave exitNow false and yield the listed endpoint, selection,
 * keep-days, dry-run flag and rate floor. Refused rows must set exitNow, give exitCode
 * SYNC_BAD_USAGE, and print output containing a given phrase. --help must end the run at once with
 * status 0. The parser takes only its input list, so each row runs alone with no camera.
 */
#include <QtTest>

#include "sync/SyncOptions.h"
#include "sync/SyncStatus.h"

// The command line of "norva-dvr sync": what it accepts and what it turns
// away with status 2 before anything else happens.
class TestSyncOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void helpNamesTheCommand();
};

namespace {

// Prepends the program name and the subcommand, so each data row lists only what follows "sync".
QStringList Command(const QStringList& arguments)
{
    return QStringList{QStringLiteral("norva-dvr"), QStringLiteral("sync")} + arguments;
}

}  // namespace

void TestSyncOptions::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("commandPort");
    QTest::addColumn<int>("httpPort");
    // Selection travels as an int and is compared after casting the parsed FileSelection, so the
    // column needs only a built-in type.
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("keepDays");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<qint64>("minRate");

    QTest::newRow("defaults") << QStringList{QStringLiteral("--to"), QStringLiteral("/tmp/cam")}
                              << QStringLiteral("192.168.100.1") << 8888 << 80 << int(FileSelection::All) << 0 << false
                              << qint64(16384);
    // Every value here is a separate argument, and every default is overridden at once.
    QTest::newRow("emulator, videos, keep a week, dry")
        << QStringList{QStringLiteral("--to"), QStringLiteral("d"), QStringLiteral("--camera-host"),
                       QStringLiteral("127.0.0.1"), QStringLiteral("--command-port"), QStringLiteral("9000"),
                       QStringLiteral("--http-port"), QStringLiteral("9001"), QStringLiteral("--videos"),
                       QStringLiteral("--keep-days"), QStringLiteral("7"), QStringLiteral("--dry-run")}
        << QStringLiteral("127.0.0.1") << 9000 << 9001 << int(FileSelection::Videos) << 7 << true << qint64(16384);
    // The selection flag comes before --to, and --to uses the "=" form; both are accepted.
    QTest::newRow("photos") << QStringList{QStringLiteral("--photos"), QStringLiteral("--to=d")}
                            << QStringLiteral("192.168.100.1") << 8888 << 80 << int(FileSelection::Photos) << 0
                            << false << qint64(16384);
    QTest::newRow("protected only") << QStringList{QStringLiteral("--protected-only"), QStringLiteral("--to=d")}
                                    << QStringLiteral("192.168.100.1") << 8888 << 80
                                    << int(FileSelection::Protected) << 0 << false << qint64(16384);
    QTest::newRow("slower camera") << QStringList{QStringLiteral("--to=d"), QStringLiteral("--min-rate"),
                                                  QStringLiteral("4096")}
                                   << QStringLiteral("192.168.100.1") << 8888 << 80 << int(FileSelection::All) << 0
                                   << false << qint64(4096);
    // A floor of 0 is accepted, while keep-days 0 is refused below, so the default keep-days of 0
    // can only come from leaving the option out.
    QTest::newRow("no rate floor") << QStringList{QStringLiteral("--to=d"), QStringLiteral("--min-rate=0")}
                                   << QStringLiteral("192.168.100.1") << 8888 << 80 << int(FileSelection::All) << 0
                                   << false << qint64(0);
}

void TestSyncOptions::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, host);
    QFETCH(int, commandPort);
    QFETCH(int, httpPort);
    QFETCH(int, selection);
    QFETCH(int, keepDays);
    QFETCH(bool, dryRun);
    QFETCH(qint64, minRate);
    const SyncCommandLine command = ParseSyncOptions(Command(arguments));
    // On failure the parser's own message is printed, which tells what it refused.
    QVERIFY2(!command.exitNow, qPrintable(command.output));
    QCOMPARE(command.options.endpoint.host, host);
    QCOMPARE(int(command.options.endpoint.commandPort), commandPort);
    QCOMPARE(int(command.options.endpoint.httpPort), httpPort);
    QCOMPARE(int(command.options.selection), selection);
    QCOMPARE(command.options.keepDays, keepDays);
    QCOMPARE(command.options.dryRun, dryRun);
    QCOMPARE(command.options.minRate, minRate);
}

void TestSyncOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    const QString to = QStringLiteral("--to");
    const QString dir = QStringLiteral("d");
    // With no arguments at all, the only complaint checked is the missing folder.
    QTest::newRow("no folder") << QStringList() << QStringLiteral("--to DIR is required");
    // Only a substring is checked, so the message may quote the option with or without its dashes.
    QTest::newRow("unknown option") << QStringList{to, dir, QStringLiteral("--fast")} << QStringLiteral("fast");
    QTest::newRow("stray argument") << QStringList{to, dir, QStringLiteral("now")} << QStringLiteral("now");
    // --all counts as a selection too, so it conflicts with --photos like any other pair.
    QTest::newRow("two selections") << QStringList{to, dir, QStringLiteral("--all"), QStringLiteral("--photos")}
                                    << QStringLiteral("choose one of");
    QTest::newRow("protected only and videos")
        << QStringList{to, dir, QStringLiteral("--protected-only"), QStringLiteral("--videos")}
        << QStringLiteral("choose one of");
    // 70000 is above 65535, the largest TCP port.
    QTest::newRow("port out of range") << QStringList{to, dir, QStringLiteral("--http-port"), QStringLiteral("70000")}
                                       << QStringLiteral("--http-port");
    // A host of one space is refused as if it were empty.
    QTest::newRow("empty host") << QStringList{to, dir, QStringLiteral("--camera-host"), QStringLiteral(" ")}
                                << QStringLiteral("--camera-host");
    QTest::newRow("zero days") << QStringList{to, dir, QStringLiteral("--keep-days"), QStringLiteral("0")}
                               << QStringLiteral("--keep-days");
    // Numbers must be plain digits: "7d" here and "16k" for the rate are both refused.
    QTest::newRow("days not a number") << QStringList{to, dir, QStringLiteral("--keep-days"), QStringLiteral("7d")}
                                       << QStringLiteral("--keep-days");
    QTest::newRow("negative rate") << QStringList{to, dir, QStringLiteral("--min-rate=-1")}
                                   << QStringLiteral("--min-rate");
    QTest::newRow("rate with a unit") << QStringList{to, dir, QStringLiteral("--min-rate"), QStringLiteral("16k")}
                                      << QStringLiteral("--min-rate");
}

void TestSyncOptions::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const SyncCommandLine command = ParseSyncOptions(Command(arguments));
    QVERIFY(command.exitNow);
    // Every refusal uses the same status, whatever the cause.
    QCOMPARE(command.exitCode, int(SYNC_BAD_USAGE));
    QVERIFY2(command.output.contains(said), qPrintable(command.output));
}

void TestSyncOptions::helpNamesTheCommand()
{
    const SyncCommandLine command = ParseSyncOptions(Command({QStringLiteral("--help")}));
    QVERIFY(command.exitNow);
    // Help ends the run like a refusal, but with status 0.
    QCOMPARE(command.exitCode, 0);
    // The help must contain each of these texts; its layout is otherwise free.
    for (const char* text : {"--to", "--keep-days", "--dry-run", "--min-rate", "Exit status", "130", "SIGHUP"})
        QVERIFY2(command.output.contains(QLatin1String(text)), text);
}

QTEST_GUILESS_MAIN(TestSyncOptions)
#include "test_sync_options.moc"
