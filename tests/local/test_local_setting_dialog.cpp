/*
 * Tests the LocalSetting dialog against a settings file in a fresh working folder for every test
 * function and data row. Each test arranges the file before it builds the dialog, because the
 * constructor reads the file and, when it is missing, writes the defaults. The ModalAnswerer is
 * created before the dialog so that it collects the texts of message boxes raised during
 * construction as well as on OK. The helpers find child widgets by their object names, so those
 * names must match the dialog's form.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "dialogs/LocalSetting.h"
#include "tests/common/ScopedWorkDir.h"
#include "tests/common/MarkingTranslator.h"
#include "tests/common/ModalAnswerer.h"

namespace {

// Shown when OK stores a camera address that differs from the stored one; compared verbatim with
// the texts the answerer collected.
const QString NewAddressText = QStringLiteral("The new IP address will take effect while next time you connect.");
// Shown when OK finds the stored camera address outside the accepted network, as
// badStoredAddressKeepsDialogOpen arranges.
const QString RangeText = QStringLiteral("The range of server IP address would be 192.168.0.1 - 192.168.255.255!");

// A file that cannot be opened yields an empty array, so a missing file and an empty file compare
// equal.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the open succeeds and every byte is written; WriteOnly truncates any earlier
// content.
bool WriteAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Returns null when no child has that name; callers dereference it unchecked, so a renamed widget
// fails the test at once.
QLineEdit* Editor(const LocalSetting& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

QComboBox* LanguageList(const LocalSetting& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("comboBox_Language"));
}

QCheckBox* ThumbnailBox(const LocalSetting& dialog)
{
    return dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_WithThumbnail"));
}

QPushButton* Button(const LocalSetting& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Keeps the item order, so the comparisons check both the labels that the current translation
// gives and the number of items.
QStringList ListLabels(const LocalSetting& dialog)
{
    QStringList labels;
    for (int i = 0; i < LanguageList(dialog)->count(); ++i)
        labels << LanguageList(dialog)->itemText(i);
    return labels;
}

} // namespace

class TestLocalSettingDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartWritesDefaultFile();
    void languageListFollowsStoredLanguage_data();
    void languageListFollowsStoredLanguage();
    void okStoresAndWrites_data();
    void okStoresAndWrites();
    void endingWithoutOkRestoresEditors_data();
    void endingWithoutOkRestoresEditors();
    void badStoredAddressKeepsDialogOpen();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void languageChangeRelabelsTexts();
    void oversizedFileIsKeptAndDefaultsUsed();
    void unstorableFolderKeepsDialogOpen();

private:
    // Replaced for every test function and data row by init, so no test sees another's settings
    // file; its path is the dialog's default video folder.
    std::unique_ptr<ScopedWorkDir> m_Dir;
};

void TestLocalSettingDialog::init()
{
    m_Dir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_Dir->isValid());
}

void TestLocalSettingDialog::cleanup()
{
    // failedSaveIsReported can leave the folder without write permission, and its contents could
    // not be removed without restoring it first.
    QFile::setPermissions(m_Dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_Dir.reset();
}

// With no settings file, the constructor falls back to the working folder, port 8888, Japanese and
// thumbnails on, writes exactly what FormatSettingsText gives for DefaultLocalSettings, and shows
// no message.
void TestLocalSettingDialog::firstStartWritesDefaultFile()
{
    ModalAnswerer answerer;
    LocalSetting dialog;

    QCOMPARE(dialog.VideoPath(), m_Dir->path());
    QCOMPARE(dialog.SettingIp(), QStringLiteral("192.168.100.1"));
    QCOMPARE(dialog.SettingPort(), QStringLiteral("8888"));
    QCOMPARE(dialog.Language(), int(LocalSetting::LAN_JAPANESE));
    QCOMPARE(dialog.Thumbnail(), true);
    QCOMPARE(ReadAll(SettingsFilePath()), FormatSettingsText(DefaultLocalSettings()));
    QCOMPARE(Editor(dialog, "lineEdit_VideoPath")->text(), m_Dir->path());
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_WithThumbnail"))->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Norva_DVR"));
    QVERIFY(answerer.texts().isEmpty());
}

// Stored language 1 gives the Japanese labels with item 1 selected; 0 gives English labels with
// item 0 selected; 7 is out of range, so the English labels appear and nothing is selected (-1).
void TestLocalSettingDialog::languageListFollowsStoredLanguage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("selected");
    QTest::newRow("Japanese") << QByteArray("Language\t1\n") << QStringList{QString::fromUtf8("英語"), QString::fromUtf8("日語")}
                              << 1;
    QTest::newRow("English") << QByteArray("Language\t0\n") << QStringList{"English", "Japanese"} << 0;
    QTest::newRow("out of range") << QByteArray("Language\t7\n") << QStringList{"English", "Japanese"} << -1;
}

void TestLocalSettingDialog::languageListFollowsStoredLanguage()
{
    QFETCH(QByteArray, content);
    // Only a Language line is written, so every other value comes from the defaults; the dialog
    // must be built after this write because it reads the file on construction.
    QVERIFY(WriteAll(SettingsFilePath(), content));
    LocalSetting dialog;
    QTEST(ListLabels(dialog), "labels");
    QTEST(LanguageList(dialog)->currentIndex(), "selected");
}

void TestLocalSettingDialog::okStoresAndWrites_data()
{
    QTest::addColumn<QString>("videoPath");
    QTest::addColumn<QString>("typedIp");
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<bool>("thumbnail");
    QTest::addColumn<QString>("storedIp");
    QTest::addColumn<QStringList>("messages");
    // Each row changes one input from the defaults; only the row whose typed address differs
    // expects a message.
    QTest::newRow("folder") << QStringLiteral("/srv/dash videos") << QStringLiteral("192.168.100.1") << 1 << true
                            << QStringLiteral("192.168.100.1") << QStringList();
    QTest::newRow("English") << QStringLiteral("/srv/v") << QStringLiteral("192.168.100.1") << 0 << true
                             << QStringLiteral("192.168.100.1") << QStringList();
    // The typed address has blanks around it; the stored value and the file get it trimmed, and
    // because it differs from the stored address, NewAddressText is shown once.
    QTest::newRow("new address with blanks") << QStringLiteral("/srv/v") << QStringLiteral("  192.168.1.20 ") << 1
                                             << true << QStringLiteral("192.168.1.20") << QStringList{NewAddressText};
    QTest::newRow("without thumbnails") << QStringLiteral("/srv/v") << QStringLiteral("192.168.100.1") << 1 << false
                                        << QStringLiteral("192.168.100.1") << QStringList();
}

void TestLocalSettingDialog::okStoresAndWrites()
{
    QFETCH(QString, videoPath);
    QFETCH(QString, typedIp);
    QFETCH(int, languageIndex);
    QFETCH(bool, thumbnail);
    QFETCH(QString, storedIp);
    ModalAnswerer answerer;
    LocalSetting dialog;
    // Shown so that the visibility checks mean something and clicking OK can hide it.
    dialog.show();

    Editor(dialog, "lineEdit_VideoPath")->setText(videoPath);
    Editor(dialog, "lineEdit_CameraIp")->setText(typedIp);
    LanguageList(dialog)->setCurrentIndex(languageIndex);
    QVERIFY(ThumbnailBox(dialog)->isVisible());
    ThumbnailBox(dialog)->setChecked(thumbnail);
    Button(dialog, "pushButton_OK")->click();

    // OK hides the dialog and stores every edited value; the port was not touched, so the file
    // holds 8888 beside the entered values.
    QVERIFY(!dialog.isVisible());
    QTEST(answerer.texts(), "messages");
    QCOMPARE(dialog.VideoPath(), videoPath);
    QCOMPARE(dialog.SettingIp(), storedIp);
    QCOMPARE(dialog.Language(), languageIndex);
    QCOMPARE(Editor(dialog, "lineEdit_VideoPath")->text(), videoPath);
    QCOMPARE(dialog.Thumbnail(), thumbnail);
    const LocalSettingsValues expected{videoPath, storedIp, QStringLiteral("8888"), languageIndex, thumbnail};
    QCOMPARE(ReadAll(SettingsFilePath()), FormatSettingsText(expected));
}

void TestLocalSettingDialog::endingWithoutOkRestoresEditors_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("close button") << QStringLiteral("close");
    QTest::newRow("Escape") << QStringLiteral("escape");
}

// The file is read before the dialog is shown. After ending without OK, every editor, Language(),
// Thumbnail() and the file are back to what was stored.
void TestLocalSettingDialog::endingWithoutOkRestoresEditors()
{
    QFETCH(QString, how);
    LocalSetting dialog;
    const QByteArray fileBefore = ReadAll(SettingsFilePath());
    dialog.show();
    Editor(dialog, "lineEdit_VideoPath")->setText(QStringLiteral("/somewhere/else"));
    Editor(dialog, "lineEdit_CameraIp")->setText(QStringLiteral("192.168.9.9"));
    Editor(dialog, "lineEdit_CameraPort")->setText(QStringLiteral("1"));
    LanguageList(dialog)->setCurrentIndex(0);
    ThumbnailBox(dialog)->setChecked(false);

    // All three endings must lead to the same restored state.
    if (how == QLatin1String("cancel"))
        Button(dialog, "pushButton_Cancel")->click();
    else if (how == QLatin1String("close"))
        dialog.close();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(Editor(dialog, "lineEdit_VideoPath")->text(), m_Dir->path());
    QCOMPARE(Editor(dialog, "lineEdit_CameraIp")->text(), QStringLiteral("192.168.100.1"));
    QCOMPARE(Editor(dialog, "lineEdit_CameraPort")->text(), QStringLiteral("8888"));
    QCOMPARE(dialog.VideoPath(), m_Dir->path());
    QCOMPARE(dialog.Language(), int(LocalSetting::LAN_JAPANESE));
    QVERIFY(ThumbnailBox(dialog)->isChecked());
    QVERIFY(dialog.Thumbnail());
    // The list is not reset: it shows the last choice the next time the dialog opens.
    QCOMPARE(LanguageList(dialog)->currentIndex(), 0);
    QCOMPARE(ReadAll(SettingsFilePath()), fileBefore);
}

// The stored address lies outside the accepted network, so OK shows only RangeText, the dialog
// stays open, Language() stays Japanese although English was picked, and the file is left byte for
// byte as written.
void TestLocalSettingDialog::badStoredAddressKeepsDialogOpen()
{
    const QByteArray content = "Camera_IP\t\t10.0.0.1\nLanguage\t1\n";
    QVERIFY(WriteAll(SettingsFilePath(), content));
    ModalAnswerer answerer;
    LocalSetting dialog;
    dialog.show();
    LanguageList(dialog)->setCurrentIndex(0);
    Button(dialog, "pushButton_OK")->click();

    QCOMPARE(answerer.texts(), QStringList{RangeText});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Language(), int(LocalSetting::LAN_JAPANESE));
    QCOMPARE(ReadAll(SettingsFilePath()), content);
}

void TestLocalSettingDialog::failedSaveIsReported_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    // A folder named like the settings file, or a working folder without write permission, both
    // make the file impossible to create.
    QTest::newRow("Setting.txt is a folder") << false;
    QTest::newRow("read-only working folder") << true;
}

void TestLocalSettingDialog::failedSaveIsReported()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(m_Dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        // CTest runs this program through tests/common/bound-by-permissions,
        // under which the superuser is bound too.
        if (QFileInfo(m_Dir->path()).isWritable())
            QSKIP("Permissions do not bind this user (root outside CTest)");
    } else {
        QVERIFY(QDir(m_Dir->path()).mkdir(QStringLiteral("Setting.txt")));
    }
    // The failure message quotes the full settings path.
    const QString failure = QStringLiteral("\"%1\" - File create fail !!!").arg(SettingsFilePath());

    ModalAnswerer answerer;
    LocalSetting dialog;
    // The default file cannot be written on first start, so the failure is already reported once
    // during construction.
    QCOMPARE(answerer.texts(), QStringList{failure});
    QCOMPARE(dialog.VideoPath(), m_Dir->path());

    dialog.show();
    Editor(dialog, "lineEdit_VideoPath")->setText(QStringLiteral("/elsewhere"));
    Button(dialog, "pushButton_OK")->click();

    // A failed save on OK reports the same text a second time, yet still closes the dialog; the
    // old path stays in both the stored value and the editor.
    QCOMPARE(answerer.texts(), (QStringList{failure, failure}));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.VideoPath(), m_Dir->path());
    QCOMPARE(Editor(dialog, "lineEdit_VideoPath")->text(), m_Dir->path());
}

void TestLocalSettingDialog::languageChangeRelabelsTexts()
{
    LocalSetting dialog;
    // Before any translator is installed, the labels follow the default language, Japanese.
    QCOMPARE(ListLabels(dialog), (QStringList{QString::fromUtf8("英語"), QString::fromUtf8("日語")}));

    MarkingTranslator translator("LocalSetting");
    QVERIFY(QCoreApplication::installTranslator(&translator));

    // Installing a translator raises a LanguageChange event that is delivered later, so
    // QTRY_COMPARE waits until the labels are retranslated. The marking translator brackets each
    // source text, which shows that the labels come from the English source strings.
    QTRY_COMPARE(ListLabels(dialog), (QStringList{"[English]", "[Japanese]"}));
    // Retranslating keeps the selected item, and the window title is not a translated text.
    QCOMPARE(LanguageList(dialog)->currentIndex(), 1);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_VideoPath"))->text(), QStringLiteral("[Video Path]"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Norva_DVR"));
}

void TestLocalSettingDialog::oversizedFileIsKeptAndDefaultsUsed()
{
    QByteArray content = "Language\t0\n";
    // The padding makes the file 11 bytes longer than MaxSettingsFileBytes, so it is refused as a
    // whole and its Language line is ignored.
    content += QByteArray(int(MaxSettingsFileBytes), '#');
    QVERIFY(WriteAll(SettingsFilePath(), content));
    ModalAnswerer answerer;
    LocalSetting dialog;

    QCOMPARE(dialog.Language(), int(LocalSetting::LAN_JAPANESE));
    QCOMPARE(dialog.VideoPath(), m_Dir->path());
    // Unlike a missing file, an oversized one is neither reported nor overwritten with the
    // defaults.
    QVERIFY(answerer.texts().isEmpty());
    QVERIFY(ReadAll(SettingsFilePath()) == content);
}

void TestLocalSettingDialog::unstorableFolderKeepsDialogOpen()
{
    ModalAnswerer answerer;
    LocalSetting dialog;
    const QByteArray before = ReadAll(SettingsFilePath());
    dialog.show();
    // The trailing carriage return makes the folder unstorable.
    Editor(dialog, "lineEdit_VideoPath")->setText(QStringLiteral("/srv/videos\r"));
    Button(dialog, "pushButton_OK")->click();

    // Exactly one message, the refusal; the dialog stays open with the old path, and the file is
    // unchanged.
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY(answerer.texts().first().contains(QStringLiteral("cannot be stored")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.VideoPath(), m_Dir->path());
    QCOMPARE(ReadAll(SettingsFilePath()), before);
}

QTEST_MAIN(TestLocalSettingDialog)
#include "test_local_setting_dialog.moc"
