// The interface languages: the saved language at start, catalogues that are
// missing, the order of the language actions' translators, the windows that
// follow a language change (Qt's own file chooser too), and the About
// window that does not but is centred again each time it shows; and the window driver of the tests,
// which must not care which language the window speaks; a file table in
// Japanese that downloads and queues again as in English.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/About.h"
#include "app/FileTable.h"
#include "app/LiveWindow.h"
#include "app/TavrixCamera.h"
#include "dialogs/LocalSetting.h"
#include "dialogs/LoginDlg.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

const QStringList CatalogueNames = {QStringLiteral("Language_en.qm"), QStringLiteral("Language_jp.qm")};

// Filled by CaptureTrace only while it is installed as the message handler; init empties it, so
// each test reads only its own messages.
QStringList g_Trace;

// Keeps just the message text; the type and context are dropped because the test only searches the
// words with QStringList::filter.
void CaptureTrace(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_Trace << message;
}

// QMetaObject::cast is non-null for an instance of the class or of any subclass, so subclasses
// count too. With the About window shown twice, a result of 1 proves the second click reused the
// first window.
int CountTopLevel(const QMetaObject& kind)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += kind.cast(widget) != nullptr ? 1 : 0;
    return count;
}

// The named child must exist and be of type Widget; its text is read in whatever language the
// window currently speaks.
template <typename Widget>
QString TextOf(QWidget* window, const char* objectName)
{
    return window->findChild<Widget*>(QLatin1String(objectName))->text();
}

}  // namespace

class LanguagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void savedLanguageAppliesAtStart();
    void missingCataloguesAreSilent();
    void actionsSwapTheTranslators_data();
    void actionsSwapTheTranslators();
    void windowsFollowTheLanguage();
    void aboutIsCentredAgainOnEachShowing();
    void driverConnectsInJapanese();
    void japaneseTableDownloadsAndQueuesAgain();

private:
    // Writes Setting.txt with the language and copies the catalogues of one
    // folder into the working directory.
    bool prepare(int language, const QString& catalogueFolder);
    void openWindow();
    void trigger(const char* action);

    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    std::unique_ptr<TavrixCamera> m_Window;
};

void LanguagesTest::init()
{
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    g_Trace.clear();
}

// The handler is removed first so no later message lands in g_Trace. The window is destroyed while
// the working directory it was started in still exists.
void LanguagesTest::cleanup()
{
    qInstallMessageHandler(nullptr);
    m_Window.reset();
    m_WorkDir.reset();
}

// For language 7 the file holds "Language\t7\n". An empty folder copies nothing, so the program
// starts with no catalogue beside it. Any failed copy fails the whole preparation, and each test
// starts from a fresh directory.
bool LanguagesTest::prepare(int language, const QString& catalogueFolder)
{
    QFile settings(m_WorkDir->filePath(QStringLiteral("Setting.txt")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(QByteArray("Language\t") +
                                                               QByteArray::number(language) + '\n') < 0)
        return false;
    if (catalogueFolder.isEmpty())
        return true;
    for (const QString& name : CatalogueNames) {
        if (!QFile::copy(catalogueFolder + QLatin1Char('/') + name, m_WorkDir->filePath(name)))
            return false;
    }
    return true;
}

void LanguagesTest::openWindow()
{
    // Built without a camera endpoint, so only texts and translators are exercised, not a session.
    m_Window = std::make_unique<TavrixCamera>();
    m_Window->show();
}

void LanguagesTest::trigger(const char* action)
{
    // The action must exist under that object name in the main window.
    m_Window->findChild<QAction*>(QLatin1String(action))->trigger();
}

void LanguagesTest::savedLanguageAppliesAtStart()
{
    QVERIFY(prepare(LocalSetting::LAN_JAPANESE, QStringLiteral(PROGRAM_CATALOGUES)));
    openWindow();
    // Waited for rather than compared at once, since the catalogue's effect may arrive only after
    // the window is shown. The title stays untranslated.
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_FileList")->text(), QString::fromUtf8("ファイル一覧"),
                              Timeout(5000));
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString::fromUtf8("接続"));
    QCOMPARE(StatusLine(*m_Window), QString::fromUtf8("無線LAN : 未接続...  |  カメラ : 不明...  |  "));
    QCOMPARE(m_Window->windowTitle(), QString("Norva_DVR"));
}

void LanguagesTest::missingCataloguesAreSilent()
{
    QVERIFY(prepare(LocalSetting::LAN_JAPANESE, QString()));
    // Turns on the program's window debug messages so the loading trace reaches CaptureTrace.
    QLoggingCategory::setFilterRules(QStringLiteral("norva.window.debug=true"));
    qInstallMessageHandler(CaptureTrace);
    openWindow();
    // A catalogue that loaded would have posted its language change by now.
    QCoreApplication::sendPostedEvents();
    qInstallMessageHandler(nullptr);
    QVERIFY2(g_Trace.filter(QStringLiteral("successfully load")).isEmpty(), qPrintable(g_Trace.join('\n')));
    // Proves the handler did catch the start-up trace, so an empty "successfully load" filter
    // means nothing loaded, not that nothing was logged.
    QVERIFY(!g_Trace.filter(QStringLiteral("Build Date is")).isEmpty());
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString("Connect"));
    QCOMPARE(StatusLine(*m_Window), QString("WLAN : Disonnected...  |  Camera : Unknown...  |  "));
}

void LanguagesTest::actionsSwapTheTranslators_data()
{
    // The marked English says "Connect (en)" and "Local Setup (en)"; the
    // marked Japanese knows only "接続". A text missing from the top
    // translator shows what lies underneath it.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("localSetup");
    // Japanese replaces English and knows only "接続", so Local Setup falls back to the source text
    // rather than "Local Setup (en)"; the English translator is therefore no longer installed
    // underneath.
    QTest::newRow("English then Japanese")
        << QStringList{"actionEnglish", "actionJapanese"} << QString::fromUtf8("接続") << "Local Setup";
    QTest::newRow("Chinese then English")
        << QStringList{"actionChinese", "actionEnglish"} << "Connect (en)" << "Local Setup (en)";
    // The expected texts require the Chinese action to leave neither marked catalogue in place, so
    // both buttons show their source texts.
    QTest::newRow("English then Chinese")
        << QStringList{"actionEnglish", "actionChinese"} << "Connect" << "Local Setup";
    QTest::newRow("Japanese then English")
        << QStringList{"actionJapanese", "actionEnglish"} << "Connect (en)" << "Local Setup (en)";
}

void LanguagesTest::actionsSwapTheTranslators()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, connect);
    QFETCH(QString, localSetup);
    // A saved language that is neither English nor Japanese installs nothing.
    QVERIFY(prepare(7, QStringLiteral(MARKED_CATALOGUES)));
    openWindow();
    for (const QString& action : actions)
        trigger(action.toLatin1().constData());
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_Connect")->text(), connect, Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_LocalSetup")->text(), localSetup, Timeout(5000));
}

void LanguagesTest::windowsFollowTheLanguage()
{
    QVERIFY(prepare(LocalSetting::LAN_ENGLISH, QStringLiteral(PROGRAM_CATALOGUES)));
    openWindow();
    // A default PlayerFactory is enough here, because only the toolbar text is read.
    LiveWindow live{LiveWindow::PlayerFactory()};
    live.show();
    // Login and local settings are found as top-level windows the main window already holds, shown
    // or not.
    LoginDlg* login = LoginWindow();
    LocalSetting* localSetup = TopLevel<LocalSetting>();
    QVERIFY(login != nullptr && localSetup != nullptr);
    QCOMPARE(TextOf<QLabel>(login, "label_LoginTitle"), QString("Please Login"));
    // Qt's own dialogs, the file choosers among them, take Qt's catalogue.
    QFileDialog chooser;
    // Only Qt's own dialog has widgets such as lookInLabel; a native dialog would have no child to
    // read.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.show();
    QCOMPARE(TextOf<QLabel>(&chooser, "lookInLabel"), QString("Look in:"));

    trigger("actionJapanese");
    QTRY_COMPARE_WITH_TIMEOUT(Button(*m_Window, "pushButton_LiveVideo")->text(), QString::fromUtf8("ライブ映像"),
                              Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(TextOf<QLabel>(login, "label_LoginTitle"), QString::fromUtf8("ログインしてください"),
                              Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(TextOf<QLabel>(localSetup, "label_VideoPath"), QString::fromUtf8("動画の保存先"),
                              Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(TextOf<QToolButton>(&live, "toolButton_Snapshot"), QString::fromUtf8("静止画撮影"),
                              Timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(TextOf<QLabel>(&chooser, "lookInLabel"), QString::fromUtf8("アドレス:"), Timeout(5000));

    trigger("actionEnglish");
    // Only the first text is waited for; the rest are compared directly, on the assumption that
    // the same round of events has already reached them.
    QTRY_COMPARE_WITH_TIMEOUT(TextOf<QToolButton>(&live, "toolButton_Snapshot"), QString("Snapshot"), Timeout(5000));
    QCOMPARE(Button(*m_Window, "pushButton_LiveVideo")->text(), QString("Live Video"));
    QCOMPARE(TextOf<QLabel>(&chooser, "lookInLabel"), QString("Look in:"));
}

void LanguagesTest::aboutIsCentredAgainOnEachShowing()
{
    QVERIFY(prepare(LocalSetting::LAN_ENGLISH, QString()));
    openWindow();
    m_Window->move(100, 80);
    QPushButton* aboutButton = Button(*m_Window, "pushButton_About");
    QTest::mouseClick(aboutButton, Qt::LeftButton);
    About* about = TopLevel<About>();
    QVERIFY(about != nullptr && about->isVisible());

    // Both windows are moved before the second click, so a position kept from the first showing
    // would fail the check.
    about->move(0, 0);
    m_Window->move(180, 140);
    QTest::mouseClick(aboutButton, Qt::LeftButton);
    QCOMPARE(CountTopLevel(About::staticMetaObject), 1);
    QVERIFY(about->isVisible());
    // The About window is expected at the main window's centre. For example, a 400×300 window on
    // an 800×600 main window at (180, 140) lands at (380, 290).
    QCOMPARE(about->pos(), QPoint(m_Window->x() + (m_Window->width() - about->width()) / 2,
                                  m_Window->y() + (m_Window->height() - about->height()) / 2));
}

void LanguagesTest::driverConnectsInJapanese()
{
    QVERIFY(prepare(LocalSetting::LAN_JAPANESE, QStringLiteral(PROGRAM_CATALOGUES)));
    CamsimProcess camsim;
    QVERIFY(camsim.start());
    // The window talks to the local camera simulator, so the driver's Connect runs against a real
    // session while the buttons are in Japanese.
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(camsim));
    m_Window->show();
    QVERIFY(Connect(*m_Window));
    QCOMPARE(Button(*m_Window, "pushButton_Connect")->text(), QString::fromUtf8("切断"));
    // Reset while camsim is still alive, since locals are destroyed only after this line.
    m_Window.reset();
}

void LanguagesTest::japaneseTableDownloadsAndQueuesAgain()
{
    QVERIFY(prepare(LocalSetting::LAN_JAPANESE, QStringLiteral(PROGRAM_CATALOGUES)));
    QTemporaryDir card;
    QVERIFY(card.isValid() && QDir(card.path()).mkpath(QStringLiteral("VIDEO")));
    QFile video(card.filePath(QStringLiteral("VIDEO/20240101_090000_001.mp4")));
    QVERIFY(video.open(QIODevice::WriteOnly) && video.write(QByteArray(4096, 'v')) == 4096);
    video.close();
    CamsimProcess camsim({QStringLiteral("--sd"), card.path()});
    QVERIFY(camsim.start());
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(camsim));
    m_Window->show();
    QVERIFY(Connect(*m_Window));
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    QTableView* view = m_Window->findChild<QTableView*>(QStringLiteral("tableView"));
    FileTable* table = m_Window->findChild<FileTable*>();
    // The button is only clicked once the single row is listed, the session is idle and the
    // download button is enabled.
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == 1 && Session(*m_Window).ReceiveType() == ReceiveState::Idle &&
                                 Button(*m_Window, "pushButton_DownloadFile")->isEnabled(),
                             Timeout(10000));
    // Read through the view's model, so the text is what the user sees in the current language,
    // not the raw state.
    const auto status = [view] { return view->model()->index(0, FileTable::Status).data().toString(); };
    QCOMPARE(view->model()->headerData(FileTable::Status, Qt::Horizontal).toString(), QString::fromUtf8("状態"));

    // The second round finds the file in the folder and asks; yes fetches it again.
    ModalAnswerer answerer(QMessageBox::Yes);
    DownloadQueue* queue = m_Window->findChild<DownloadQueue*>();
    // In round one the file is fetched directly. In round two it already exists in the folder, so
    // one question box appears and the answerer says Yes; that is why only one text is recorded.
    for (int round = 0; round < 2; ++round) {
        view->selectRow(0);
        QSignalSpy finished(queue, &DownloadQueue::Finished);
        QTest::mouseClick(Button(*m_Window, "pushButton_DownloadFile"), Qt::LeftButton);
        QVERIFY(finished.wait(Timeout(10000)));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(table->RowState(0), FileRowState::Completed);
        QCOMPARE(status(), QString::fromUtf8("完了"));
        QCOMPARE(queue->SavedCount(), 1);
    }
    QCOMPARE(answerer.texts().size(), 1);

    auto* shown = m_Window->findChild<QLabel*>(QStringLiteral("label_ShownFiles"));
    // The count label is worded per language; the English check below also covers the singular
    // form.
    QVERIFY2(shown->text().startsWith(QString::fromUtf8("1 件、")), qPrintable(shown->text()));

    // A row keeps its state through a change of language, worded anew.
    trigger("actionEnglish");
    // Waited for because the table words its rows again only once the language change is
    // delivered.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Completed"), Timeout(5000));
    QCOMPARE(view->model()->headerData(FileTable::Status, Qt::Horizontal).toString(), QString("Status"));
    // One file, not "1 files".
    QVERIFY2(shown->text().startsWith(QStringLiteral("1 file, ")), qPrintable(shown->text()));
    // Reset while camsim and the card folder still exist.
    m_Window.reset();
}

QTEST_MAIN(LanguagesTest)
#include "test_languages.moc"
