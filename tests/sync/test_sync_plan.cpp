/*
 * Checks PlanSync, which turns a camera listing, a target folder, a selection and an oldest-kept
 * time into a SyncPlan. The plan holds the files to fetch in order, a count of those already
 * present, the names it cannot use, and a count left out for age. Listed formats an entry in the
 * camera's listing text and parses it with ParseFileEntryText, so sizes and times reach PlanSync
 * through the same parser as real listings. Each test uses a fresh QTemporaryDir, which WriteFile
 * fills with files of chosen sizes.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "files/CameraFile.h"
#include "sync/SyncPlan.h"

// Which listed files a run fetches, given what the folder already holds.
class TestSyncPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decidesFileByFile();
    void selectionAndAge_data();
    void selectionAndAge();
    void protectedFirstThenOldest();
    void savedClipsAndPicturesAreNoCopies();
};

namespace {

// Size stays text so that a malformed value can be listed, and a type of "lock" makes the
// recording protected. The time is always 08:30:00 on the given date. If the text does not parse,
// qFatal ends the whole test binary.
CameraFile Listed(const QString& name, const QString& size, const QString& date = QStringLiteral("2024/03/01"),
                  const QString& type = QStringLiteral("normal"))
{
    CameraFile file;
    const QString entry = QStringLiteral("CMD_GETCAMFILENAME:%1TYPE:%4:FORM:0:%2DAY:%3TIME:08:30:00COUNT:1")
                              .arg(name, size, date, type);
    if (!ParseFileEntryText(entry, file))
        qFatal("not an entry: %s", qPrintable(entry));
    return file;
}

// QVERIFY returns only from this helper; the failure is still recorded against the calling test.
void WriteFile(const QString& path, int size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Keeps the fetch order, which the comparisons check.
QStringList Names(const SyncPlan& plan)
{
    QStringList names;
    for (const PlannedFile& file : plan.fetch)
        names << file.name;
    return names;
}

}  // namespace

void TestSyncPlan::decidesFileByFile()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QVERIFY(folder.isValid() && elsewhere.isValid());
    WriteFile(folder.filePath(QStringLiteral("b.mp4")), 100);
    WriteFile(folder.filePath(QStringLiteral("c.mp4")), 50);
    WriteFile(elsewhere.filePath(QStringLiteral("d.mp4")), 100);
    // A link is not a file sync wrote, even one of the right size.
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("d.mp4")), folder.filePath(QStringLiteral("d.mp4"))));

    // Traced: a is absent and is fetched once though listed twice. b is present at 100 bytes and
    // counted as present. c is present at only 50 bytes and is fetched again. d is only a link, so
    // it is fetched. The manifest-like name and e, whose size "1O0" holds a letter, are unusable.
    const QList<CameraFile> listed = {
        Listed(QStringLiteral("a.mp4"), QStringLiteral("100")),
        Listed(QStringLiteral("b.mp4"), QStringLiteral("100")),
        Listed(QStringLiteral("c.mp4"), QStringLiteral("100")),
        Listed(QStringLiteral("d.mp4"), QStringLiteral("100")),
        Listed(QStringLiteral(".norva-sync.manifest.mp4"), QStringLiteral("100")),
        Listed(QStringLiteral("e.mp4"), QStringLiteral("1O0")),
        Listed(QStringLiteral("a.mp4"), QStringLiteral("100")),
    };
    // A null QDateTime sets no age limit.
    const SyncPlan plan = PlanSync(listed, folder.path(), FileSelection::All, QDateTime());
    QCOMPARE(Names(plan), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("c.mp4"), QStringLiteral("d.mp4")}));
    QCOMPARE(plan.present, 1);
    // Unusable names keep their listing order.
    QCOMPARE(plan.unusable, (QStringList{QStringLiteral(".norva-sync.manifest.mp4"), QStringLiteral("e.mp4")}));
    QCOMPARE(plan.fetch.first().size, qint64(100));
    // The recorded time comes from the entry's DAY and TIME fields.
    QCOMPARE(plan.fetch.first().recorded, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0)));
}

void TestSyncPlan::selectionAndAge_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("limitAge");
    QTest::addColumn<QStringList>("fetched");
    QTest::addColumn<int>("tooOld");
    const QString oldVideo = QStringLiteral("old.mp4");
    const QString video = QStringLiteral("new.mp4");
    const QString picture = QStringLiteral("new.jpg");
    const QString locked = QStringLiteral("locked.mp4");
    // notes.txt is in no row's fetch list, since it is neither a video nor a photo. locked.mp4
    // leads every row it appears in, ahead of the equally old old.mp4.
    QTest::newRow("all") << int(FileSelection::All) << false << QStringList{locked, oldVideo, video, picture} << 0;
    QTest::newRow("videos") << int(FileSelection::Videos) << false << QStringList{locked, oldVideo, video} << 0;
    QTest::newRow("photos") << int(FileSelection::Photos) << false << QStringList{picture} << 0;
    // With the limit, old.mp4 from 2020 is dropped and counted as too old, while locked.mp4 from
    // the same day stays.
    QTest::newRow("all, keep-days") << int(FileSelection::All) << true << QStringList{locked, video, picture} << 1;
    QTest::newRow("protected only") << int(FileSelection::Protected) << false << QStringList{locked} << 0;
    // Too old or not, a protected recording is fetched: its copy is never removed.
    QTest::newRow("protected only, keep-days") << int(FileSelection::Protected) << true << QStringList{locked} << 0;
}

void TestSyncPlan::selectionAndAge()
{
    QFETCH(int, selection);
    QFETCH(bool, limitAge);
    QFETCH(QStringList, fetched);
    QFETCH(int, tooOld);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QList<CameraFile> listed = {
        Listed(QStringLiteral("old.mp4"), QStringLiteral("1"), QStringLiteral("2020/01/01")),
        Listed(QStringLiteral("new.mp4"), QStringLiteral("1")),
        Listed(QStringLiteral("new.jpg"), QStringLiteral("1")),
        Listed(QStringLiteral("notes.txt"), QStringLiteral("1")),
        Listed(QStringLiteral("locked.mp4"), QStringLiteral("1"), QStringLiteral("2020/01/01"), QStringLiteral("lock")),
    };
    // The cutoff falls between the 2020/01/01 entries and the default 2024/03/01 ones.
    const QDateTime oldestKept = limitAge ? QDateTime(QDate(2024, 1, 1), QTime(0, 0)) : QDateTime();
    const SyncPlan plan = PlanSync(listed, folder.path(), FileSelection(selection), oldestKept);
    QCOMPARE(Names(plan), fetched);
    QCOMPARE(plan.tooOld, tooOld);
}

void TestSyncPlan::protectedFirstThenOldest()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // As a listing stopped early may leave them: not in order.
    const QList<CameraFile> listed = {
        Listed(QStringLiteral("20240302_080000_005.mp4"), QStringLiteral("1")),
        Listed(QStringLiteral("20240301_090000_004.jpg"), QStringLiteral("1")),
        Listed(QStringLiteral("20240303_080000_003.mp4"), QStringLiteral("1"), QStringLiteral("2024/03/03"),
               QStringLiteral("lock")),
        Listed(QStringLiteral("20240301_080000_002.mp4"), QStringLiteral("1")),
        Listed(QStringLiteral("20240301_070000_001.mp4"), QStringLiteral("1"), QStringLiteral("2024/03/01"),
               QStringLiteral("lock")),
    };
    const SyncPlan plan = PlanSync(listed, folder.path(), FileSelection::All, QDateTime());
    // The expected order follows the names' leading date and time: protected 001 and 003 first,
    // then 002, 004 and 005. The three unprotected entries share the same DAY and TIME, so their
    // order cannot come from those fields; it is the reverse of the listing.
    QCOMPARE(Names(plan), (QStringList{"20240301_070000_001.mp4", "20240303_080000_003.mp4", "20240301_080000_002.mp4",
                                       "20240301_090000_004.jpg", "20240302_080000_005.mp4"}));
    // 003, listed third, is protected and comes second; 002 after it is not protected.
    QCOMPARE(plan.fetch.at(1).protectedCopy, true);
    QCOMPARE(plan.fetch.at(2).protectedCopy, false);
}

void TestSyncPlan::savedClipsAndPicturesAreNoCopies()
{
    // What the File Player saved from a recording, of the recording's size:
    // under the names it had in the video folder, and in its own folder.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = QStringLiteral("20240506_071809_003.mp4");
    WriteFile(folder.filePath(QStringLiteral("20240506_071809_003_00-00-00.400_clip.mp4")), 100);
    WriteFile(folder.filePath(QStringLiteral("20240506_071809_003_00-00-00.640.png")), 100);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Captures")));
    WriteFile(folder.filePath(QStringLiteral("Captures/") + name), 100);
    // None of the three same-size files counts. A file is present only under the listed name
    // directly in the folder, so the recording is still fetched and present stays 0.
    const SyncPlan plan = PlanSync({Listed(name, QStringLiteral("100"))}, folder.path(), FileSelection::All, QDateTime());
    QCOMPARE(Names(plan), QStringList{name});
    QCOMPARE(plan.present, 0);
}

QTEST_GUILESS_MAIN(TestSyncPlan)
#include "test_sync_plan.moc"
