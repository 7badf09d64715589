/*
 * Checks the names the player gives its captures. A snapshot is named after the recording's base
 * name plus the position as hh-mm-ss.zzz and .png. A clip name replaces .png with _clip.mp4, or
 * with _clip-N.mp4 when a number is given. Captures go in a Captures folder under the video
 * folder.
 */
#include "media/CaptureNames.h"

#include <QtTest>

class TestCaptureNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captureNames_data();
    void captureNames();
    void captureFolder();
};

void TestCaptureNames::captureNames_data()
{
    QTest::addColumn<QString>("recording");
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<QString>("expected");
    // 83456 ms is 1 min 23 s 456 ms, hence 00-01-23.456; in the hours row, 3723004 ms is 1 h 2 min
    // 3 s 4 ms.
    QTest::newRow("minute and milliseconds")
        << QStringLiteral("20240506_070809_001.mp4") << qint64(83456)
        << QStringLiteral("20240506_070809_001_00-01-23.456.png");
    QTest::newRow("start") << QStringLiteral("20240506_070809_001.mp4") << qint64(0)
                           << QStringLiteral("20240506_070809_001_00-00-00.000.png");
    // A position of -1 is named as if it were 0.
    QTest::newRow("unknown position counts as the start")
        << QStringLiteral("clip.mov") << qint64(-1) << QStringLiteral("clip_00-00-00.000.png");
    QTest::newRow("hours") << QStringLiteral("long.ts") << qint64(3723004)
                           << QStringLiteral("long_01-02-03.004.png");
    // Only the last suffix is dropped, so a.b.mp4 keeps a.b, and the folder part does not appear
    // in the name.
    QTest::newRow("folder left out") << QStringLiteral("/videos/a.b.mp4") << qint64(1500)
                                     << QStringLiteral("a.b_00-00-01.500.png");
}

void TestCaptureNames::captureNames()
{
    QFETCH(QString, recording);
    QFETCH(qint64, positionMs);
    QFETCH(QString, expected);
    QCOMPARE(SnapshotFileName(recording, positionMs), expected);
    // chopped(4) drops .png, so each row's clip names are checked against that row's snapshot
    // name.
    QCOMPARE(ClipFileName(recording, positionMs), expected.chopped(4) + QStringLiteral("_clip.mp4"));
    QCOMPARE(ClipFileName(recording, positionMs, 2), expected.chopped(4) + QStringLiteral("_clip-2.mp4"));
}

void TestCaptureNames::captureFolder()
{
    QCOMPARE(CaptureFolder(QStringLiteral("/home/me/videos")), QStringLiteral("/home/me/videos/Captures"));
}

QTEST_GUILESS_MAIN(TestCaptureNames)
#include "test_capture_names.moc"
