/*
 * Tests the settings file functions on their own, without the dialog: line parsing from a file and
 * from raw bytes, exact output format, round trips through write and read, refusal of unstorable
 * folders, the size limit, and camera address validation. Every read starts from Base(), so a key
 * the parser skipped leaves a value that differs from anything a row writes. Each test function
 * and data row gets its own working folder from init.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "tests/common/ScopedWorkDir.h"
#include "local/SettingsFile.h"

namespace {

// Distinct from what the rows write, so an untouched value is visible.
LocalSettingsValues Base()
{
    // Rows expect these values for every key they do not set. For example, "lower-case key" writes
    // language 0 but expects 1, because the key match is case-sensitive.
    return {QStringLiteral("/base/videos"), QStringLiteral("192.168.100.1"), QStringLiteral("8888"), 1, false};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Registered so that SettingsFileRead can be a QTest data column and be compared by QTEST.
Q_DECLARE_METATYPE(SettingsFileRead)

class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsSettingLines_data();
    void readsSettingLines();
    void writesExactFile();
    void writtenFileReadsBack_data();
    void writtenFileReadsBack();
    void unstorableFolderIsRefused_data();
    void unstorableFolderIsRefused();
    void oversizedFileIsNotRead_data();
    void oversizedFileIsNotRead();
    void acceptsCameraAddress_data();
    void acceptsCameraAddress();

private:
    std::unique_ptr<ScopedWorkDir> m_Dir;
};

void TestSettingsFile::init()
{
    m_Dir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_Dir->isValid());
}

void TestSettingsFile::cleanup()
{
    // No test here changes folder permissions, so nothing needs restoring before removal.
    m_Dir.reset();
}

void TestSettingsFile::readsSettingLines_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("videoPath");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("thumbnail");

    const LocalSettingsValues b = Base();
    // Without a file, ReadSettingsFile reports something other than Read, and parsing the empty
    // bytes changes nothing.
    QTest::newRow("no file") << false << QByteArray() << false
                             << b.videoPath << b.settingIp << b.settingPort << b.language << b.thumbnail;
    // A single blank is enough to separate key and value.
    QTest::newRow("blank after Language") << true << QByteArray("Language 0\n") << true
                                          << b.videoPath << b.settingIp << b.settingPort << 0 << b.thumbnail;
    QTest::newRow("lower-case key") << true << QByteArray("language\t0\n") << true
                                    << b.videoPath << b.settingIp << b.settingPort << b.language << b.thumbnail;
    // A line counts as a comment when its first non-blank character is '#'.
    QTest::newRow("comment") << true << QByteArray("#Language\t0\n") << true
                             << b.videoPath << b.settingIp << b.settingPort << b.language << b.thumbnail;
    QTest::newRow("blanks before #") << true << QByteArray("  #Language\t0\n") << true
                                     << b.videoPath << b.settingIp << b.settingPort << b.language << b.thumbnail;
    // A value that is not a number reads as 0, and an out-of-range number such as 7 is kept as it
    // is.
    QTest::newRow("Language letters") << true << QByteArray("Language\tjp\n") << true
                                      << b.videoPath << b.settingIp << b.settingPort << 0 << b.thumbnail;
    QTest::newRow("Language 7") << true << QByteArray("Language\t7\n") << true
                                << b.videoPath << b.settingIp << b.settingPort << 7 << b.thumbnail;
    // When a key repeats, the later line wins, and only a value of exactly 1 turns thumbnails on,
    // so "2" and "yes" both give false.
    QTest::newRow("Thumbnail 2") << true << QByteArray("Thumbnail\t1\nThumbnail\t2\n") << true
                                 << b.videoPath << b.settingIp << b.settingPort << b.language << false;
    QTest::newRow("Thumbnail word") << true << QByteArray("Thumbnail\t1\nThumbnail\tyes\n") << true
                                    << b.videoPath << b.settingIp << b.settingPort << b.language << false;
    QTest::newRow("Thumbnail 1") << true << QByteArray("Thumbnail\t1\n") << true
                                 << b.videoPath << b.settingIp << b.settingPort << b.language << true;
    QTest::newRow("two Video_Path lines") << true << QByteArray("Video_Path\t\t/first\nVideo_Path\t\t/second\n") << true
                                          << QStringLiteral("/second") << b.settingIp << b.settingPort << b.language
                                          << b.thumbnail;
    // The video path is the whole rest of the line after the separators, keeping inner tabs and a
    // trailing blank.
    QTest::newRow("Video_Path with blanks")
        << true << QByteArray("Video_Path\t\t/home/u/My Videos/dash\tcam \n") << true
        << QStringLiteral("/home/u/My Videos/dash\tcam ") << b.settingIp << b.settingPort << b.language << b.thumbnail;
    // Leading blanks and runs of blanks or tabs are skipped, and the camera address is only the
    // first word of the value.
    QTest::newRow("runs of separators") << true << QByteArray("  Camera_IP \t 192.168.1.7   more words\n") << true
                                        << b.videoPath << QStringLiteral("192.168.1.7") << b.settingPort << b.language
                                        << b.thumbnail;
    // A key with no value, or only separators after it, leaves the base value in place.
    QTest::newRow("keys without value") << true << QByteArray("Language\nVideo_Path\t\t\nConnect_Port \t\n") << true
                                        << b.videoPath << b.settingIp << b.settingPort << b.language << b.thumbnail;
    QTest::newRow("CR LF line ends")
        << true
        << QByteArray("#---\r\n\r\nVideo_Path\t\t/crlf/dir\r\nCamera_IP\t\t192.168.3.4\r\n"
                      "Connect_Port\t9999\r\nLanguage\t7\r\nThumbnail\t1\r\n")
        << true << QStringLiteral("/crlf/dir") << QStringLiteral("192.168.3.4") << QStringLiteral("9999") << 7 << true;
    // Everything after a NUL byte is ignored, up to the end of that line.
    QTest::newRow("NUL ends the line") << true << QByteArray("Video_Path\t\t/nul/dir") + '\0' + "/rest\n" << true
                                       << QStringLiteral("/nul/dir") << b.settingIp << b.settingPort << b.language
                                       << b.thumbnail;
    // Values are decoded as UTF-8.
    QTest::newRow("UTF-8 folder") << true << QByteArray("Video_Path\t\t/home/\xe5\x8b\x95\xe7\x94\xbb\n") << true
                                  << QString::fromUtf8("/home/動画") << b.settingIp << b.settingPort << b.language
                                  << b.thumbnail;
}

// Each row is checked twice: through ReadSettingsFile on a written file and through
// ParseSettingsText on the same bytes. Both must give the row's values.
void TestSettingsFile::readsSettingLines()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    if (present)
        QVERIFY(WriteAll(SettingsFilePath(), content));

    LocalSettingsValues fromFile = Base();
    QCOMPARE(ReadSettingsFile(SettingsFilePath(), fromFile) == SettingsFileRead::Read, readable);
    // Text-mode reading already drops CRs; the parser must cope with them itself.
    LocalSettingsValues fromBytes = Base();
    ParseSettingsText(content, fromBytes);

    for (const LocalSettingsValues& values : {fromFile, fromBytes}) {
        QTEST(values.videoPath, "videoPath");
        QTEST(values.settingIp, "ip");
        QTEST(values.settingPort, "port");
        QTEST(values.language, "language");
        QTEST(values.thumbnail, "thumbnail");
    }
}

void TestSettingsFile::writesExactFile()
{
    // The comment and the unknown key already in the file are gone after the write, because the
    // whole file is replaced.
    QVERIFY(WriteAll(SettingsFilePath(), "# hand edited\nExtra_Key\t1\nLanguage\t0\n"));
    // A language of -1 is written as it stands, and false thumbnails are written as 0.
    const LocalSettingsValues values{QStringLiteral("/home/u/My Videos"), QStringLiteral("192.168.100.1"),
                                     QStringLiteral("8888"), -1, false};
    QString reason;
    QVERIFY(WriteSettingsFile(SettingsFilePath(), values, reason));

    const QByteArray rule = "#-------------------------------------------------------------------------\n";
    // A rule of 74 characters plus the newline; checked on its own so that a miscounted literal
    // fails here and not only in the whole-file comparison.
    QCOMPARE(rule.size(), 75);
    const QByteArray expected = rule
        + "#\n"
          "#\tNorva_DVR Setting File\n"
          "#\n"
          "#\t\tWritten by the Norva_DVR client; comments and unknown keys are lost when it saves.\n"
          "#\n"
        + rule
        + "\n"
          "\n"
          "Video_Path\t\t/home/u/My Videos\n"
          "Camera_IP\t\t192.168.100.1\n"
          "Connect_Port\t8888\n"
          "Language\t-1\n"
          "Thumbnail\t0\n";
    QCOMPARE(ReadAll(m_Dir->filePath(QStringLiteral("Setting.txt"))), expected);
    // The file and FormatSettingsText must agree byte for byte, which lets the dialog tests
    // compare against FormatSettingsText.
    QCOMPARE(FormatSettingsText(values), expected);
}

void TestSettingsFile::writtenFileReadsBack_data()
{
    QTest::addColumn<QString>("videoPath");
    // Each path has characters the reader could mistake for separators or comments; all must read
    // back unchanged, since the value runs to the end of the line and '#' only marks a comment at
    // the start of a line.
    QTest::newRow("blanks inside") << QStringLiteral("/home/u/My Videos/dash cam");
    QTest::newRow("tab and trailing blank") << QStringLiteral("/mnt/a\tb/c ");
    QTest::newRow("non-ASCII") << QString::fromUtf8("C:/ユーザー/動画");
    QTest::newRow("trailing tab") << QStringLiteral("/mnt/videos\t");
    QTest::newRow("hash inside") << QStringLiteral("/mnt/#1");
}

void TestSettingsFile::writtenFileReadsBack()
{
    QFETCH(QString, videoPath);
    // Every field differs from Base(), so a field the reader dropped would show.
    const LocalSettingsValues written{videoPath, QStringLiteral("192.168.7.8"), QStringLiteral("18888"), 0, true};
    QString reason;
    QVERIFY(WriteSettingsFile(SettingsFilePath(), written, reason));

    LocalSettingsValues read = Base();
    QCOMPARE(ReadSettingsFile(SettingsFilePath(), read), SettingsFileRead::Read);
    QCOMPARE(read.videoPath, written.videoPath);
    QCOMPARE(read.settingIp, written.settingIp);
    QCOMPARE(read.settingPort, written.settingPort);
    QCOMPARE(read.language, written.language);
    QCOMPARE(read.thumbnail, written.thumbnail);
}

void TestSettingsFile::unstorableFolderIsRefused_data()
{
    QTest::addColumn<QString>("videoPath");
    // Refused are control characters (a line feed would put a second key line into the file),
    // leading blanks or tabs (the reader skips them after the key, so they would be lost on
    // read-back), and the empty path.
    QTest::newRow("carriage return at the end") << QStringLiteral("/mnt/videos\r");
    QTest::newRow("carriage return inside") << QStringLiteral("/mnt/a\rb");
    QTest::newRow("line feed") << QStringLiteral("/mnt/a\nLanguage\t0");
    QTest::newRow("NUL") << QStringLiteral("/mnt/a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("other control character") << QStringLiteral("/mnt/a\x01b");
    QTest::newRow("leading blank") << QStringLiteral(" /mnt/videos");
    QTest::newRow("leading tab") << QStringLiteral("\t/mnt/videos");
    QTest::newRow("empty") << QString();
}

void TestSettingsFile::unstorableFolderIsRefused()
{
    QFETCH(QString, videoPath);
    const QByteArray before = "Video_Path\t\t/kept\n";
    QVERIFY(WriteAll(SettingsFilePath(), before));

    // Both the check and the write refuse; the write gives a non-empty reason and leaves the
    // earlier file byte for byte.
    QVERIFY(!IsStorableVideoFolder(videoPath));
    LocalSettingsValues values = Base();
    values.videoPath = videoPath;
    QString reason;
    QVERIFY(!WriteSettingsFile(SettingsFilePath(), values, reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(ReadAll(SettingsFilePath()), before);
}

void TestSettingsFile::oversizedFileIsNotRead_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<SettingsFileRead>("result");
    QTest::addColumn<int>("language");
    // The limit is inclusive: a file of exactly MaxSettingsFileBytes is read, and one byte more
    // returns TooLarge with nothing changed.
    QTest::newRow("exactly the limit") << int(MaxSettingsFileBytes) << SettingsFileRead::Read << 0;
    QTest::newRow("one byte over") << int(MaxSettingsFileBytes) + 1 << SettingsFileRead::TooLarge << Base().language;
}

void TestSettingsFile::oversizedFileIsNotRead()
{
    QFETCH(int, size);
    QByteArray content = "Language\t0\n";
    // Pads with '#' and a final newline to exactly size bytes: the 11-byte Language line, size -
    // 12 '#', then '\n'.
    content += QByteArray(size - content.size() - 1, '#') + '\n';
    QVERIFY(WriteAll(SettingsFilePath(), content));

    LocalSettingsValues values = Base();
    QTEST(ReadSettingsFile(SettingsFilePath(), values), "result");
    QTEST(values.language, "language");
    QCOMPARE(values.videoPath, Base().videoPath);
}

void TestSettingsFile::acceptsCameraAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    // Accepted addresses are in the 192.168 network, with the third part 0 to 255 and the fourth 1
    // to 255. Each part is ASCII decimal without a leading zero, there are exactly four parts, and
    // nothing may follow.
    QTest::newRow("lowest") << QStringLiteral("192.168.0.1") << true;
    QTest::newRow("highest") << QStringLiteral("192.168.255.255") << true;
    QTest::newRow("camera") << QStringLiteral("192.168.100.1") << true;
    QTest::newRow("host 0") << QStringLiteral("192.168.1.0") << false;
    QTest::newRow("256") << QStringLiteral("192.168.256.1") << false;
    QTest::newRow("leading zero") << QStringLiteral("192.168.01.5") << false;
    QTest::newRow("other network") << QStringLiteral("10.0.0.1") << false;
    QTest::newRow("letter for dot") << QStringLiteral("192x168.1.1") << false;
    QTest::newRow("trailing line feed") << QStringLiteral("192.168.1.1\n") << false;
    QTest::newRow("five parts") << QStringLiteral("192.168.1.1.1") << false;
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("192.168.1.١") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSettingsFile::acceptsCameraAddress()
{
    QFETCH(QString, address);
    QTEST(IsAcceptedCameraAddress(address), "accepted");
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
