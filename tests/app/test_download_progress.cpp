// The status line's account of a download queue: file n of m, the recent
// speed and the time left for the whole queue.

#include <QLocale>
#include <QtTest>

#include "client/DownloadProgress.h"

class DownloadProgressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void showsFileSpeedAndTimeLeft();
    void unknownSizeLeavesOutTheTimeLeft();
    void speedFollowsTheRecentPast();
    void resumedBytesAreLeftOutOfTheSpeed();
    void durations_data();
    void durations();
};

void DownloadProgressTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void DownloadProgressTest::showsFileSpeedAndTimeLeft()
{
    DownloadProgress progress;
    progress.Start({2048000, 3072000}, 10000);
    QCOMPARE(progress.Update(0, 0, 2048000, 10000), QString("File 1 of 2"));
    // Within half a second the text stays as it is.
    QCOMPARE(progress.Update(0, 512000, 2048000, 10200), QString("File 1 of 2"));
    // 1024000 bytes in one second: 1.0 MB/s, 4 s for the rest of the queue.
    QCOMPARE(progress.Update(0, 1024000, 2048000, 11000), QString("File 1 of 2  1.0 MB/s  0:04 left"));
    QCOMPARE(progress.Update(0, 2048000, 2048000, 11400), QString("File 1 of 2  1.0 MB/s  0:04 left"));
    // A new file shows at once; the bytes of the first count as done.
    QCOMPARE(progress.Update(1, 0, 3072000, 12000), QString("File 2 of 2  1.0 MB/s  0:03 left"));
}

void DownloadProgressTest::unknownSizeLeavesOutTheTimeLeft()
{
    DownloadProgress progress;
    progress.Start({1000, -1}, 0);
    QCOMPARE(progress.Update(0, 1000, 1000, 1000), QString("File 1 of 2  1.0 kB/s"));
    QCOMPARE(progress.Update(1, 1048576, -1, 2000), QString("File 2 of 2  524.8 kB/s"));
}

void DownloadProgressTest::speedFollowsTheRecentPast()
{
    // 10 MB/s for ten seconds, then 1 MB/s: a few seconds later the speed
    // shown is the slow one, not the average since the start.
    DownloadProgress progress;
    progress.Start({-1}, 0);
    qint64 received = 0;
    QString text;
    for (qint64 ms = 100; ms <= 20000; ms += 100) {
        received += ms <= 10000 ? 1048576 : 104857;
        text = progress.Update(0, received, -1, ms);
    }
    QCOMPARE(text, QString("File 1 of 1  1.0 MB/s"));
}

void DownloadProgressTest::resumedBytesAreLeftOutOfTheSpeed()
{
    // 2,152,000 of 8,000,000 bytes were there before; 400,000 a second come.
    const qint64 resumed = 2152000;
    DownloadProgress progress;
    progress.Start({8000000}, 0);
    QCOMPARE(progress.Update(0, resumed, 8000000, 200, resumed), QString("File 1 of 1"));
    QCOMPARE(progress.Update(0, resumed + 400000, 8000000, 1000, resumed),
             QString("File 1 of 1  400.0 kB/s  0:14 left"));
    QCOMPARE(progress.Update(0, resumed + 800000, 8000000, 2000, resumed),
             QString("File 1 of 1  400.0 kB/s  0:13 left"));
}

void DownloadProgressTest::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0:00";
    QTest::newRow("minute") << qint64(65) << "1:05";
    QTest::newRow("hour") << qint64(3725) << "1:02:05";
    QTest::newRow("day") << qint64(90061) << "25:01:01";
}

void DownloadProgressTest::durations()
{
    QFETCH(qint64, seconds);
    QTEST(DurationText(seconds), "text");
}

QTEST_GUILESS_MAIN(DownloadProgressTest)
#include "test_download_progress.moc"
