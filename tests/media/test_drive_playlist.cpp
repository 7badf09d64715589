/*
 * Checks how a drive is picked out of a card's files around the recording being played. Names in
 * the camera's form (date, time, three-digit number) are ordered by that time and split into
 * drives at long gaps; any other name stands alone. Names walks the built playlist from its first
 * entry through Neighbour. The tests compare that walk, the current index and the current entry,
 * and also check moving within the drive and listing a folder on disk.
 */
#include "media/DrivePlaylist.h"
#include "tests/media/MediaFixtures.h"

#include <QtTest>

namespace {

QVector<DriveRecording> Card(const QStringList& names)
{
    QVector<DriveRecording> recordings;
    for (const QString& name : names)
        recordings.append({QStringLiteral("/card/") + name, name, DrivePlaylist::TimeFromName(name)});
    return recordings;
}

QStringList Names(const DrivePlaylist& drive)
{
    QStringList names;
    // Starting at -Index() reaches the drive's first entry, and Neighbour returns null past either
    // end, which stops the walk.
    for (int steps = -drive.Index(); drive.Neighbour(steps) != nullptr; ++steps)
        names << drive.Neighbour(steps)->name;
    return names;
}

}  // namespace

class TestDrivePlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void driveAroundARecording_data();
    void driveAroundARecording();
    void movesWithThePlayer();
    void folderOfRecordings();
};

void TestDrivePlaylist::driveAroundARecording_data()
{
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("drive");
    QTest::addColumn<int>("index");
    const QStringList card{QStringLiteral("20240506_070809_001.mp4"), QStringLiteral("20240506_071009_002.mp4"),
                           QStringLiteral("20240506_071309_003.mp4"),
                           // Four minutes after the start of the one before, a
                           // file of three minutes left one minute: still one drive.
                           QStringLiteral("20240506_071709_004.mp4"),
                           // Over a minute after the longest recording: a new drive.
                           QStringLiteral("20240506_072110_005.mp4"), QStringLiteral("20240506_072310_006.mp4"),
                           QStringLiteral("notes.mp4")};
    // Recordings 001 to 004 form one drive and 005 and 006 the next; notes.mp4 has no time in its
    // name.
    const QStringList first = card.mid(0, 4);
    const QStringList second = card.mid(4, 2);
    QTest::newRow("first of a drive") << card << card[0] << first << 0;
    QTest::newRow("middle") << card << card[2] << first << 2;
    QTest::newRow("last before the gap") << card << card[3] << first << 3;
    QTest::newRow("after the gap") << card << card[4] << second << 0;
    // Given out of order, the drive still comes out sorted by time: 005 before 006, with 006
    // current at index 1. The files 001 and 002 belong to the other drive and drop out.
    QTest::newRow("in any order") << QStringList{card[5], card[1], card[4], card[0]} << card[5]
                                  << QStringList{card[4], card[5]} << 1;
    QTest::newRow("a name without a time") << card << card[6] << QStringList{card[6]} << 0;
    // What the player saved from recording 003 under names that begin like
    // it (the names clips and pictures had before they got a folder of
    // their own) plays no part in its drive.
    const QStringList saved{QStringLiteral("20240506_071809_003.mp4"),
                            QStringLiteral("20240506_071809_003_00-00-00.400_clip.mp4"),
                            QStringLiteral("20240506_071809_003_00-00-01.000_clip-2.mp4"),
                            QStringLiteral("20240506_071809_003_00-00-00.640.png")};
    QTest::newRow("a recording beside its clips") << saved << saved[0] << QStringList{saved[0]} << 0;
    QTest::newRow("a clip beside its recording") << saved << saved[1] << QStringList{saved[1]} << 0;
    // Only the camera's own form of name: date, time, a three-digit number.
    const QStringList others{QStringLiteral("20240506_071809_003.mp4"), QStringLiteral("20240506_071909_4.mp4"),
                             QStringLiteral("20240506_072009_005.mp4.mp4"), QStringLiteral("20240506_072109_006.mov"),
                             QStringLiteral("20240506_072209_007.mp4")};
    // Only 003 and 007 have the camera's form, so those two make the drive. The one-digit number,
    // the doubled extension and the .mov file are left out.
    QTest::newRow("other forms of name") << others << others[0] << QStringList{others[0], others[4]} << 0;
    // The date is part of the time, so 23:59:00 and 00:01:00 the next day are two minutes apart
    // and stay in one drive.
    QTest::newRow("over midnight") << QStringList{QStringLiteral("20240506_235900_001.mp4"),
                                                  QStringLiteral("20240507_000100_002.mp4")}
                                   << QStringLiteral("20240507_000100_002.mp4")
                                   << QStringList{QStringLiteral("20240506_235900_001.mp4"),
                                                  QStringLiteral("20240507_000100_002.mp4")}
                                   << 1;
}

void TestDrivePlaylist::driveAroundARecording()
{
    QFETCH(QStringList, card);
    QFETCH(QString, current);
    QFETCH(QStringList, drive);
    QFETCH(int, index);
    DrivePlaylist playlist;
    playlist.Build(Card(card), QStringLiteral("/card/") + current);
    QCOMPARE(Names(playlist), drive);
    QCOMPARE(playlist.Index(), index);
    QCOMPARE(playlist.Current().name, current);
}

void TestDrivePlaylist::movesWithThePlayer()
{
    DrivePlaylist playlist;
    const QStringList card{QStringLiteral("20240506_070809_001.mp4"), QStringLiteral("20240506_071009_002.mp4")};
    playlist.Build(Card(card), QStringLiteral("/card/") + card[0]);
    // The first recording has no neighbour before it.
    QVERIFY(playlist.Neighbour(-1) == nullptr);
    QCOMPARE(playlist.Neighbour(1)->location, QStringLiteral("/card/") + card[1]);

    // MoveTo follows the player to a location in the drive and returns true. A location outside
    // the drive returns false and leaves the index where it was.
    QVERIFY(playlist.MoveTo(QStringLiteral("/card/") + card[1]));
    QCOMPARE(playlist.Index(), 1);
    QVERIFY(playlist.Neighbour(1) == nullptr);
    QVERIFY(!playlist.MoveTo(QStringLiteral("/elsewhere.mp4")));
    QCOMPARE(playlist.Index(), 1);
}

void TestDrivePlaylist::folderOfRecordings()
{
    const QString folder = MediaFixture("drive");
    DrivePlaylist playlist;
    // FolderRecordings lists the fixture folder on disk. The second recording is current, so the
    // walk back to index 0 still finds both.
    playlist.Build(DrivePlaylist::FolderRecordings(folder), folder + QStringLiteral("/20240506_070811_002.mp4"));
    QCOMPARE(Names(playlist),
             (QStringList{QStringLiteral("20240506_070809_001.mp4"), QStringLiteral("20240506_070811_002.mp4")}));
    QCOMPARE(playlist.Index(), 1);
}

QTEST_GUILESS_MAIN(TestDrivePlaylist)
#include "test_drive_playlist.moc"
