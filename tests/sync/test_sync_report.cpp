/*
 * Checks the formatters DurationText, ProgressText and SummaryText against exact strings. It also
 * checks SyncReport, which writes to the out and err devices it is given and draws a progress line
 * only when told it is on a terminal. Byte counts are shown in decimal units: 8000 bytes is 8.00
 * KB, and 25165824 bytes is 25.17 MB.
 */
#include <QBuffer>
#include <QtTest>

#include "sync/SyncReport.h"

// What a run prints: the texts of its lines, a progress line only on a
// terminal, and one plain line per file in a log.
class TestSyncReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void duration_data();
    void duration();
    void progressText();
    void summary_data();
    void summary();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
};

void TestSyncReport::duration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // 7.4 s shows as 0:07: fractions are dropped and seconds always have two digits. Hours appear
    // only when needed, so 3723 s is 1:02:03.
    QTest::newRow("seconds") << 7.4 << QStringLiteral("0:07");
    QTest::newRow("minutes") << 125.0 << QStringLiteral("2:05");
    QTest::newRow("hours") << 3723.0 << QStringLiteral("1:02:03");
    // A negative or absurdly long time shows as --:-- rather than as a number.
    QTest::newRow("unknown") << -1.0 << QStringLiteral("--:--");
    QTest::newRow("beyond meaning") << 1e12 << QStringLiteral("--:--");
}

void TestSyncReport::duration()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(DurationText(seconds), text);
}

void TestSyncReport::progressText()
{
    // 4000000 of 8000000 bytes is 50%. At 2000000 bytes a second the rest takes 2 s, shown as
    // 0:02.
    QCOMPARE(ProgressText(QStringLiteral("a.mp4"), 4000000, 8000000, 2000000),
             QStringLiteral("a.mp4  50%  2.00 MB/s  ETA 0:02"));
}

void TestSyncReport::summary_data()
{
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<int>("tooOld");
    QTest::addColumn<int>("stopped");
    QTest::addColumn<QString>("text");
    // The stopped count appears only when non-zero, right after failed. The too-old clause is
    // appended only when non-zero.
    QTest::newRow("run") << false << 0 << 0
                         << QStringLiteral("sync: 3 new, 97 skipped, 1 failed, 2 removed, 25.17 MB in 1.50 s");
    QTest::newRow("run with old recordings")
        << false << 4 << 0
        << QStringLiteral("sync: 3 new, 97 skipped, 1 failed, 2 removed, 25.17 MB in 1.50 s, "
                          "4 older than keep-days not fetched");
    QTest::newRow("stopped run")
        << false << 0 << 5
        << QStringLiteral("sync: 3 new, 97 skipped, 1 failed, 5 stopped, 2 removed, 25.17 MB in 1.50 s");
    // A dry run prints planned counts: fetched reads "to fetch", failed reads "unusable" and
    // removed reads "to remove"; bytes and time are left out.
    QTest::newRow("dry run") << true << 0 << 0
                             << QStringLiteral("sync (dry run): 3 to fetch, 97 skipped, 1 unusable, 2 to remove");
}

void TestSyncReport::summary()
{
    QFETCH(bool, dryRun);
    QFETCH(int, tooOld);
    QFETCH(int, stopped);
    QFETCH(QString, text);
    SyncSummary summary;
    summary.fetched = 3;
    summary.skipped = 97;
    summary.failed = 1;
    summary.removed = 2;
    summary.tooOld = tooOld;
    summary.stopped = stopped;
    summary.bytes = 25165824;
    summary.seconds = 1.5;
    summary.dryRun = dryRun;
    QCOMPARE(SummaryText(summary), text);
}

void TestSyncReport::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("log") << false;
}

void TestSyncReport::progressOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    SyncReport report(out, err, terminal);
    report.FileStarted(QStringLiteral("a.mp4"));
    // 1000 of 8000 is 12.5%, which shows as 12%.
    report.FileProgress(1000, 8000);
    report.FileProgress(8000, 8000);
    report.FileFetched(QStringLiteral("a.mp4"), 8000, 0);

    const QByteArray printed = out.data();
    QCOMPARE(printed.contains("\r"), terminal);
    QCOMPARE(printed.contains("a.mp4  12%"), terminal);
    // Whatever was drawn, the file ends as one finished line.
    QVERIFY2(printed.endsWith("\n") && printed.count('\n') == 1, printed.constData());
    // The time is left unchecked because it depends on the clock.
    QVERIFY(printed.contains("fetched a.mp4 (8.00 KB in "));
    QVERIFY(err.data().isEmpty());
}

QTEST_GUILESS_MAIN(TestSyncReport)
#include "test_sync_report.moc"
