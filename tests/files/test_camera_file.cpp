/*
 * Tests the parsing of one camera file-list entry into a CameraFile, including which entries are
 * refused and that a refused entry leaves the file untouched. It also tests how the entry type is
 * chosen and how a protected duplicate merges into the listed file. Other tests cover sort keys
 * taken from file names, the size text, the recording time and sort order. The last test checks
 * the name check for commands. Every test is data-driven, and the parse tests start from
 * PrimedFile so that any field a parse fails to set shows up.
 */
#include "files/CameraFile.h"
#include "files/CameraFileName.h"

#include <QtTest>


namespace {

// 1 << 20 is 1048576 characters, used to feed inputs far past any limit.
const int HugeSize = 1 << 20;

// An entry as the camera sends it: the size is the sixth ':'-separated part.
QString Entry(const QString& name, const QString& size = QStringLiteral("1500000"),
              const QString& date = QStringLiteral("2021/03/04"), const QString& time = QStringLiteral("05:06:07"))
{
    // For example, Entry("a.mp4") gives
    // "CMD_GETCAMFILENAME:a.mp4TYPE:normal:FORM:0:1500000DAY:2021/03/04TIME:05:06:07COUNT:12",
    // where the time's own colons add parts after DAY.
    return QStringLiteral("CMD_GETCAMFILENAME:%1TYPE:normal:FORM:0:%2DAY:%3TIME:%4COUNT:12")
        .arg(name, size, date, time);
}

// A file whose every field differs from what any entry gives.
CameraFile PrimedFile()
{
    CameraFile file;
    file.name = QStringLiteral("primed");
    file.type = CameraFileType::Picture;
    file.size = 77;
    file.listedDay = QStringLiteral("day");
    file.listedTime = QStringLiteral("time");
    file.sortKey = 77;
    return file;
}

bool SameFile(const CameraFile& a, const CameraFile& b)
{
    // Compares field by field, including recorded and sizeNotANumber, which PrimedFile leaves at
    // their defaults.
    return a.name == b.name && a.type == b.type && a.size == b.size && a.sizeNotANumber == b.sizeNotANumber &&
           a.recorded == b.recorded && a.listedDay == b.listedDay && a.listedTime == b.listedTime &&
           a.sortKey == b.sortKey;
}

CameraFile Named(const QString& name)
{
    CameraFile file;
    file.name = name;
    // Only the name and key are set, which is all SortCameraFiles is given in sortOrder.
    file.sortKey = FileSortKey(name);
    return file;
}

}  // namespace

class TestCameraFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseEntry_data();
    void parseEntry();
    void entryType_data();
    void entryType();
    void protectedMerge_data();
    void protectedMerge();
    void sortKey_data();
    void sortKey();
    void sizeText_data();
    void sizeText();
    void recordingTime_data();
    void recordingTime();
    void sortOrder_data();
    void sortOrder();
    void commandName_data();
    void commandName();
};

void TestCameraFile::parseEntry_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("key");

    const QString video = QStringLiteral("20210304_050607_001.mp4");
    // 250 'a' plus ".mp4" is 254 bytes; 127 U+00E9 characters are also 254 bytes in UTF-8, at two
    // bytes each. With the rejected 255- and 256-byte rows below, this shows the name limit counts
    // UTF-8 bytes, not characters.
    const QString maxName = QString(250, 'a') + ".mp4";
    const QString wideName = QString(127, QChar(0xE9));
    auto accept = [&](const char* row, const QString& message, const QString& name, const QString& date,
                      const QString& time, qint64 size, qint64 key) {
        QTest::newRow(row) << message << true << name << date << time << size << key;
    };
    auto reject = [](const char* row, const QString& message) {
        // Rejected rows carry no values, since parseEntry then only checks that the file is
        // unchanged.
        QTest::newRow(row) << message << false << QString() << QString() << QString() << qint64(-1) << qint64(0);
    };

    // The key joins the name's date and time digits: 20210304 and 050607 give 20210304050607.
    accept("video", Entry(video), video, "2021/03/04", "05:06:07", 1500000, 20210304050607);
    accept("picture", Entry("20210304_050610_002.jpg", "81234"), "20210304_050610_002.jpg", "2021/03/04",
           "05:06:07", 81234, 20210304050610);
    // A name without a date and time is still accepted, with key 0.
    accept("undated name", Entry("clip.mp4"), "clip.mp4", "2021/03/04", "05:06:07", 1500000, 0);
    accept("name of 254 bytes", Entry(maxName), maxName, "2021/03/04", "05:06:07", 1500000, 0);
    accept("name of 254 bytes in 127 characters", Entry(wideName), wideName, "2021/03/04", "05:06:07", 1500000,
           0);
    // The day is cut to its first 10 characters and the time to its first 8, dropping "Z" and
    // ".250", while a 13-digit size is kept whole.
    accept("long day and time cut, the size whole", Entry(video, "1234567890123", "2021/03/04Z", "05:06:07.250"),
           video, "2021/03/04", "05:06:07", 1234567890123, 20210304050607);
    // Each U+FF12 is three bytes in UTF-8: three of them make 9 bytes, and a fourth would pass the
    // 10 kept for an ASCII day, so the cut falls between characters.
    accept("date cut between characters", Entry(video, "1", QString(4, QChar(0xFF12))), video,
           QString(3, QChar(0xFF12)), "05:06:07", 1, 20210304050607);
    // A million-digit day is cut to 10 nines instead of being refused.
    accept("huge date", Entry(video, "1", QString(HugeSize, '9')), video, "9999999999", "05:06:07", 1,
           20210304050607);

    // After the name there are only "normal" and "1500000DAY", too few parts.
    reject("fewer than six parts", "CMD_GETCAMFILENAME:" + video + "TYPE:normal:1500000DAY");
    reject("no DAY", Entry(video).replace("DAY", "DAX"));
    reject("no TIME", Entry(video).replace("TIME", "TIMX"));
    reject("no COUNT", Entry(video).replace("COUNT", "COUNX"));
    reject("empty name", Entry(""));
    reject("name of 255 bytes", Entry(QString(251, 'a') + ".mp4"));
    reject("name of 256 bytes in 128 characters", Entry(QString(128, QChar(0xE9))));
    reject("parent directory", Entry("../x.mp4"));
    reject("slash", Entry("a/b.mp4"));
    reject("backslash", Entry("a\\b.mp4"));
    reject("drive letter", Entry("C:x.mp4"));
    reject("tab", Entry("a\tb.mp4"));
    reject("control character", Entry(QStringLiteral("a\x01") + "b.mp4"));
    reject("huge name", Entry(QString(HugeSize, 'a')));
    // Gives a million empty parts, with no name.
    reject("huge run of colons", "CMD_GETCAMFILENAME" + QString(HugeSize, ':'));
    // A right-to-left override makes "x\u202Egpj.mp4" show as "xp4.mjpg".
    for (const ushort mark : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069, 0x200E,
                              0x200F, 0x061C}) {
        QTest::addRow("direction mark U+%04X", mark)
            << Entry(QStringLiteral("x") + QChar(mark) + QStringLiteral("gpj.mp4")) << false << QString()
            << QString() << QString() << qint64(-1) << qint64(0);
    }
    // U+200D is not in the list above, and the name keeps it.
    accept("joiner is not a direction mark", Entry(QStringLiteral("x\u200Dy.mp4")), QStringLiteral("x\u200Dy.mp4"),
           "2021/03/04", "05:06:07", 1500000, 0);
}

void TestCameraFile::parseEntry()
{
    QFETCH(QString, message);
    QFETCH(bool, accepted);

    CameraFile file = PrimedFile();
    QCOMPARE(ParseFileEntryText(message, file), accepted);
    if (!accepted) {
        QVERIFY(SameFile(file, PrimedFile()));
        return;
    }
    QTEST(file.name, "name");
    QTEST(file.listedDay, "date");
    QTEST(file.listedTime, "time");
    QTEST(file.size, "size");
    QTEST(file.sortKey, "key");
    // Every accepted row has a numeric size, so none may be flagged as not a number.
    QVERIFY(!file.sizeNotANumber);
}

void TestCameraFile::entryType_data()
{
    QTest::addColumn<QString>("type");
    // listedAs is the list the entry arrived in, passed as the third argument of
    // ParseFileEntryText.
    QTest::addColumn<int>("listedAs");
    QTest::addColumn<int>("expected");
    const int normal = int(CameraFileType::Normal);
    const int lock = int(CameraFileType::Lock);
    const int picture = int(CameraFileType::Picture);
    QTest::newRow("normal") << "normal" << normal << normal;
    QTest::newRow("lock") << "lock" << normal << lock;
    QTest::newRow("picture") << "picture" << normal << picture;
    // A known type word in the entry wins over the list; an unknown word falls back to the list's
    // type.
    QTest::newRow("own type beats the list") << "normal" << lock << normal;
    QTest::newRow("unknown: the list asked for") << "event" << lock << lock;
    QTest::newRow("unknown in the picture list") << "event" << picture << picture;
    // Matching is case-sensitive: "LOCK" is unknown, so the normal list's type is used.
    QTest::newRow("letter case matters") << "LOCK" << normal << normal;
}

void TestCameraFile::entryType()
{
    QFETCH(QString, type);
    QFETCH(int, listedAs);
    QFETCH(int, expected);
    QString message = Entry(QStringLiteral("20210304_050607_001.mp4"));
    message.replace(QStringLiteral("TYPE:normal:"), QStringLiteral("TYPE:%1:").arg(type));
    CameraFile file = PrimedFile();
    QVERIFY(ParseFileEntryText(message, file, CameraFileType(listedAs)));
    QCOMPARE(int(file.type), expected);
    QCOMPARE(file.size, qint64(1500000));
}

void TestCameraFile::protectedMerge_data()
{
    QTest::addColumn<QString>("listedSize");
    QTest::addColumn<QString>("lockedSize");
    QTest::addColumn<qint64>("kept");
    QTest::addColumn<bool>("differed");
    // Sizes are first the listed entry's, then the protected one's; kept is the larger readable
    // size, and differed is true when the sizes differ or only one is readable.
    QTest::newRow("same size") << "1000" << "1000" << qint64(1000) << false;
    QTest::newRow("protected is larger") << "1000" << "2500" << qint64(2500) << true;
    QTest::newRow("protected is smaller") << "2500" << "1000" << qint64(2500) << true;
    // "1O00" has a letter O, so only the protected size 1000 can be read.
    QTest::newRow("first size unreadable") << "1O00" << "1000" << qint64(1000) << true;
    QTest::newRow("second size unreadable") << "1000" << "x" << qint64(1000) << true;
    // With neither size readable, the size stays -1 and no difference is reported.
    QTest::newRow("both unreadable") << "x" << "y" << qint64(-1) << false;
}

void TestCameraFile::protectedMerge()
{
    QFETCH(QString, listedSize);
    QFETCH(QString, lockedSize);
    QFETCH(qint64, kept);
    QFETCH(bool, differed);
    const QString name = QStringLiteral("20210304_050607_001.mp4");
    CameraFile listed = PrimedFile();
    CameraFile locked = PrimedFile();
    QVERIFY(ParseFileEntryText(Entry(name, listedSize), listed));
    // The protected entry has another day, so the checks below prove the listed file keeps its own
    // day and recording time while taking the Lock type.
    QString lockedEntry = Entry(name, lockedSize, QStringLiteral("2021/03/05"));
    lockedEntry.replace(QStringLiteral("TYPE:normal:"), QStringLiteral("TYPE:lock:"));
    QVERIFY(ParseFileEntryText(lockedEntry, locked, CameraFileType::Lock));
    QCOMPARE(MergeProtectedFile(listed, locked), differed);
    QCOMPARE(int(listed.type), int(CameraFileType::Lock));
    QCOMPARE(listed.size, kept);
    QCOMPARE(listed.name, name);
    QCOMPARE(listed.listedDay, QStringLiteral("2021/03/04"));
    QCOMPARE(listed.recorded, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
}

void TestCameraFile::sortKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("key");

    // The name is split on '_', empty parts are dropped, and the first two parts are joined as
    // digits.
    QTest::newRow("date, time, sequence") << "20210304_050607_001.mp4" << qint64(20210304050607);
    QTest::newRow("picture") << "20210304_050607_002.jpg" << qint64(20210304050607);
    QTest::newRow("empty parts dropped") << "__20210304__050607__1.mp4" << qint64(20210304050607);
    // The second part is "050607.mp4", so the extension glued to it makes the key 0.
    QTest::newRow("extension glued to the time") << "20210304_050607.mp4" << qint64(0);
    QTest::newRow("letters") << "front_rear_001.mp4" << qint64(0);
    QTest::newRow("no underscore") << "clip.mp4" << qint64(0);
    QTest::newRow("shorter than the extension") << "ab" << qint64(0);
    // Twenty digits exceed the largest qint64 (about 9.22e18), so the key falls back to 0.
    QTest::newRow("too large for 64 bits") << "9999999999_9999999999_1.mp4" << qint64(0);
}

void TestCameraFile::sortKey()
{
    QFETCH(QString, name);
    QTEST(FileSortKey(name), "key");
}

void TestCameraFile::sizeText_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("text");

    // Each unit is 1000 times the one before, with two decimals; GB is the last, so 1e12 bytes
    // shows as 1000.00 GB.
    QTest::newRow("bytes") << "999" << "999.00 B";
    QTest::newRow("one thousand") << "1000" << "1.00 KB";
    QTest::newRow("one and a half million") << "1500000" << "1.50 MB";
    QTest::newRow("gigabytes") << "2500000000" << "2.50 GB";
    QTest::newRow("GB is the largest unit") << "1000000000000" << "1000.00 GB";
    // Text that does not parse as a number shows as 0.00 B.
    QTest::newRow("not a number") << "12a" << "0.00 B";
    QTest::newRow("empty") << "" << "0.00 B";
    // Exactly 1e15 bytes is the largest size shown; anything above it, negative, infinite, NaN or
    // fractional shows as "?".
    QTest::newRow("one petabyte") << "1e15" << "1000000.00 GB";
    QTest::newRow("above a petabyte") << "1000000000000001" << "?";
    QTest::newRow("1e308") << "1e308" << "?";
    QTest::newRow("too large for a double") << "1e400" << "?";
    QTest::newRow("negative") << "-5" << "?";
    QTest::newRow("negative zero") << "-0" << "0.00 B";
    QTest::newRow("infinite") << "inf" << "?";
    QTest::newRow("NaN") << "nan" << "?";
    QTest::newRow("not a whole count") << "1500.5" << "?";
}

void TestCameraFile::sizeText()
{
    QFETCH(QString, size);
    CameraFile file;
    // Every size text, even "nan" or "", still lets the entry parse, so the size text alone
    // decides the row.
    QVERIFY(ParseFileEntryText(Entry(QStringLiteral("a.mp4"), size), file));
    QTEST(CameraFileSizeText(file), "text");
}

void TestCameraFile::recordingTime_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("recorded");

    const QDateTime none;
    // The recording time comes from the day and time read as "yyyy/MM/dd hh:mm:ss"; any date or
    // time that does not exist gives a null QDateTime.
    QTest::newRow("camera's form") << "2021/03/04" << "05:06:07" << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
    QTest::newRow("last second of a year") << "1999/12/31" << "23:59:59"
                                          << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59));
    QTest::newRow("no such month") << "2021/13/04" << "05:06:07" << none;
    QTest::newRow("no such day") << "2021/02/30" << "05:06:07" << none;
    QTest::newRow("no such hour") << "2021/03/04" << "24:00:00" << none;
    QTest::newRow("letters") << "2021/O3/04" << "05:06:07" << none;
    QTest::newRow("dashes") << "2021-03-04" << "05:06:07" << none;
    QTest::newRow("sign in a field") << "2021/+3/04" << "05:06:07" << none;
    QTest::newRow("empty") << "" << "" << none;
    // The expectation is computed with the same Qt format, so the row follows whatever Qt makes of
    // one-digit fields.
    QTest::newRow("day cut short") << "2021/3/4" << "5:06:07"
                                   << QDateTime::fromString("2021/3/4 5:06:07", "yyyy/MM/dd hh:mm:ss");
}

void TestCameraFile::recordingTime()
{
    QFETCH(QString, day);
    QFETCH(QString, time);
    CameraFile file;
    QVERIFY(ParseFileEntryText(Entry(QStringLiteral("a.mp4"), QStringLiteral("1"), day, time), file));
    QTEST(file.recorded, "recorded");
}

void TestCameraFile::sortOrder_data()
{
    QTest::addColumn<QStringList>("arrival");
    QTest::addColumn<QStringList>("sorted");

    // Sorting is ascending by key; undated names have key 0 and come first.
    QTest::newRow("oldest first") << QStringList{"20210305_080000_003.mp4", "20210304_050607_001.mp4"}
                                  << QStringList{"20210304_050607_001.mp4", "20210305_080000_003.mp4"};
    // Equal keys keep arrival order, so the sort must be stable.
    QTest::newRow("equal keys keep arrival order")
        << QStringList{"20210304_050607_009.mp4", "20210304_050607_001.mp4"}
        << QStringList{"20210304_050607_009.mp4", "20210304_050607_001.mp4"};
    // Named sets no type, so each video comes before its picture here only because it arrived
    // first with an equal key.
    QTest::newRow("video before picture")
        << QStringList{"20210304_060000_002.mp4", "20210304_050000_001.mp4", "20210304_060000_002.jpg",
                       "20210304_050000_001.jpg"}
        << QStringList{"20210304_050000_001.mp4", "20210304_050000_001.jpg", "20210304_060000_002.mp4",
                       "20210304_060000_002.jpg"};
    QTest::newRow("undated first") << QStringList{"20210304_050607_001.mp4", "clip.mp4", "movie.mp4"}
                                   << QStringList{"clip.mp4", "movie.mp4", "20210304_050607_001.mp4"};
}

void TestCameraFile::sortOrder()
{
    QFETCH(QStringList, arrival);
    QList<CameraFile> files;
    for (const QString& name : qAsConst(arrival))
        files << Named(name);

    SortCameraFiles(files);

    QStringList names;
    for (const CameraFile& file : qAsConst(files))
        names << file.name;
    QTEST(names, "sorted");
}

void TestCameraFile::commandName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("camera name") << "20210304_050607_001.mp4" << true;
    // 251 plus 4 is 255 characters, accepted; one more is refused.
    QTest::newRow("255 characters") << QString(251, 'a') + ".mp4" << true;
    QTest::newRow("Latin-1 letter") << QString::fromUtf8("caf\xC3\xA9.mp4") << true;
    QTest::newRow("256 characters") << QString(252, 'a') + ".mp4" << false;
    // A character outside Latin-1 is refused, while é above is accepted.
    QTest::newRow("outside Latin-1") << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC.mp4") << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("parent directory") << "../x.mp4" << false;
    QTest::newRow("slash") << "a/b.mp4" << false;
    QTest::newRow("drive letter") << "C:x.mp4" << false;
    QTest::newRow("control character") << "a\x01" "b.mp4" << false;
    QTest::newRow("huge") << QString(HugeSize, 'a') << false;
}

void TestCameraFile::commandName()
{
    QFETCH(QString, name);
    QTEST(CanNameInCommands(name), "accepted");
}

QTEST_GUILESS_MAIN(TestCameraFile)
#include "test_camera_file.moc"
