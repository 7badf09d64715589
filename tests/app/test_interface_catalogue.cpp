// The whole interface speaks Japanese: every window is opened in English,
// the language is switched to Japanese while they are open, and each text a
// user can see is read again. A text that reads the same in both languages
// was never translated (or never followed the switch); the test lists every
// one of them. Only the few texts below may stay as they are. The file
// chooser of Ctrl+O, which is Qt's own dialog and words most of itself from
// Qt's catalogue, is opened and read in each language as the user opens it.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/About.h"
#include "app/FilePlayer.h"
#include "app/FileTable.h"
#include "app/JpgViewer.h"
#include "app/LiveWindow.h"
#include "app/TavrixCamera.h"
#include "dialogs/CameraSettingDlg.h"
#include "dialogs/LocalSetting.h"
#include "dialogs/LoginDlg.h"
#include "tests/app/WindowDriver.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeMediaPlayer.h"
#include "tests/common/FileContent.h"
#include "tests/common/ScopedWorkDir.h"

using namespace WindowDriver;

namespace {

const char kAdminPassword[] = "admin-pw";

// Texts that are the same in Japanese, each for a reason.
const QStringList AllowedTexts = {
    QStringLiteral("Norva_DVR"),  // the program's name, in every window title
    QStringLiteral("OSD"),        // the camera's menu key and
    QStringLiteral("PTZ"),        // its pan/tilt/zoom key: the camera's own labels
    QStringLiteral("OK"),         // Japanese interfaces say OK too
    QStringLiteral("SSID"),       // the Wi-Fi term, as every Japanese router prints it
};

// Camera data the windows show as the camera gave it.
const QList<QRegularExpression> AllowedPatterns = {
    QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}_\\d{3}\\.(mp4|jpg)$")),  // the card's file names
    QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d [KMG]?B$")),             // sizes, with SI units
    QRegularExpression(QStringLiteral("^(\\d{3,4}P|W?VGA)$")),                   // the camera's resolution names
    QRegularExpression(QStringLiteral("^/")),  // the file chooser's folders, the user's own
};

bool Allowed(const QString& text)
{
    // Numbers, dates, times and marks carry no English word.
    if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        return true;
    if (AllowedTexts.contains(text))
        return true;
    for (const QRegularExpression& pattern : AllowedPatterns) {
        if (pattern.match(text).hasMatch())
            return true;
    }
    return false;
}

// Where each text stands ("LoginDlg/comboBox_SelectUser item 1"), and the text.
using Texts = QMap<QString, QString>;

void Note(Texts& texts, const QString& where, const QString& text)
{
    if (!text.trimmed().isEmpty())
        texts.insert(where, text);
}

// A widget's place in its window by object names, or by class and position
// where it has none: the same in both walks.
QString PlaceOf(const QObject* object, const QObject* window)
{
    QStringList parts;
    for (const QObject* o = object; o != nullptr && o != window; o = o->parent()) {
        QString name = o->objectName();
        if (name.isEmpty()) {
            int position = 0;
            for (const QObject* sibling : o->parent()->children()) {
                if (sibling == o)
                    break;
                position += sibling->metaObject() == o->metaObject() ? 1 : 0;
            }
            name = QStringLiteral("%1#%2").arg(QLatin1String(o->metaObject()->className())).arg(position);
        }
        parts.prepend(name);
    }
    return parts.join(QLatin1Char('/'));
}

void NoteTable(Texts& texts, const QString& where, const QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column)
        Note(texts, where + QStringLiteral(" header %1").arg(column),
             model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QString at = where + QStringLiteral(" cell %1,%2").arg(row).arg(column);
            Note(texts, at, cell.data().toString());
            Note(texts, at + QStringLiteral(" tooltip"), cell.data(Qt::ToolTipRole).toString());
        }
    }
}

void NoteWidget(Texts& texts, const QString& where, const QWidget* widget)
{
    Note(texts, where + QStringLiteral(" tooltip"), widget->toolTip());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        Note(texts, where, label->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        Note(texts, where, button->text());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        Note(texts, where, group->title());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        for (int item = 0; item < combo->count(); ++item)
            Note(texts, where + QStringLiteral(" item %1").arg(item), combo->itemText(item));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // What a field holds is the user's or the camera's; its hint is ours.
        Note(texts, where + QStringLiteral(" placeholder"), edit->placeholderText());
    } else if (const auto* document = qobject_cast<const QTextEdit*>(widget)) {
        const QStringList lines = document->toPlainText().split(QLatin1Char('\n'));
        for (int line = 0; line < lines.size(); ++line)
            Note(texts, where + QStringLiteral(" line %1").arg(line), lines.at(line));
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            Note(texts, where + QStringLiteral(" tab %1").arg(tab), tabs->tabText(tab));
    } else if (const auto* table = qobject_cast<const QTableView*>(widget)) {
        NoteTable(texts, where, table);
    } else if (const auto* tree = qobject_cast<const QTreeView*>(widget)) {
        // The file chooser's columns; its rows are the user's files.
        for (int column = 0; column < tree->model()->columnCount(tree->rootIndex()); ++column)
            Note(texts, where + QStringLiteral(" header %1").arg(column),
                 tree->model()->headerData(column, Qt::Horizontal).toString());
    } else if (const auto* status = qobject_cast<const QStatusBar*>(widget)) {
        Note(texts, where + QStringLiteral(" message"), status->currentMessage());
    }
}

// Every text of one window that a user can reach: its title, its widgets in
// view, and its actions and menus (the menu bar may be hidden, the keys and
// the context menus are not).
Texts Walk(const QString& name, const QWidget* window)
{
    Texts texts;
    Note(texts, name + QStringLiteral(" title"), window->windowTitle());
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QMenu*>(widget) != nullptr)
            Note(texts, name + QLatin1Char('/') + PlaceOf(widget, window),
                 static_cast<const QMenu*>(widget)->title());
        else if (widget->isVisibleTo(window))
            NoteWidget(texts, name + QLatin1Char('/') + PlaceOf(widget, window), widget);
    }
    for (const QAction* action : window->findChildren<QAction*>()) {
        const QString where = name + QLatin1Char('/') + PlaceOf(action, window);
        Note(texts, where, action->text());
        Note(texts, where + QStringLiteral(" tooltip"), action->toolTip());
    }
    return texts;
}

// The windows, each found as the program holds it.
const QList<QPair<const char*, std::function<QWidget*()>>>& Windows()
{
    static const QList<QPair<const char*, std::function<QWidget*()>>> windows = {
        {"main window", [] { return TopLevel<TavrixCamera>(); }},
        {"live window", [] { return TopLevel<LiveWindow>(); }},
        {"file player", [] { return TopLevel<FilePlayer>(); }},
        {"Setting window", [] { return TopLevel<CameraSettingDlg>(); }},
        {"login", [] { return TopLevel<LoginDlg>(); }},
        {"local settings", [] { return TopLevel<LocalSetting>(); }},
        {"About", [] { return TopLevel<About>(); }},
        {"picture viewer", [] { return TopLevel<JpgViewer>(); }},
    };
    return windows;
}

const char kFileChooser[] = "file chooser";

// The chooser of Ctrl+O is modal: it is read while it is open, then closed.
Texts WalkFileChooser(TavrixCamera& window)
{
    Texts texts;
    QTimer reader;
    reader.setInterval(20);
    QObject::connect(&reader, &QTimer::timeout, [&texts] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            texts = Walk(QLatin1String(kFileChooser), chooser);
            chooser->reject();
        }
    });
    reader.start();
    window.findChild<QAction*>(QStringLiteral("actionFilePlayer"))->trigger();
    return texts;
}

}  // namespace

class InterfaceCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyTextIsJapanese_data();
    void everyTextIsJapanese();

private:
    bool openEveryWindow();
    // Each row state the table words, one row each.
    bool showEveryRowState();

    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    QTemporaryDir m_Card;
    std::unique_ptr<CamsimProcess> m_Camsim;
    FakePlayerLog m_Players;
    std::unique_ptr<TavrixCamera> m_Window;
    std::unique_ptr<LiveWindow> m_Live;
    std::unique_ptr<FilePlayer> m_Player;
    // The windows' texts in English, then in Japanese.
    QMap<QString, Texts> m_English;
    QMap<QString, Texts> m_Japanese;
};

void InterfaceCatalogueTest::initTestCase()
{
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    QVERIFY(WriteFile(m_WorkDir->filePath(QStringLiteral("Setting.txt")), "Language\t0\nThumbnail\t0\n"));
    for (const QString name : {"Language_en.qm", "Language_jp.qm"})
        QVERIFY(QFile::copy(QStringLiteral(PROGRAM_CATALOGUES "/") + name, m_WorkDir->filePath(name)));

    // Enough recordings for one row per state, one of them protected, and a picture.
    QVERIFY(m_Card.isValid());
    for (const QString folder : {"VIDEO", "LOCK", "PHOTO"})
        QVERIFY(QDir(m_Card.path()).mkpath(folder));
    for (int i = 0; i < 10; ++i)
        QVERIFY(WriteFile(m_Card.filePath(QStringLiteral("VIDEO/20240101_0900%1_001.mp4").arg(i, 2, 10, QLatin1Char('0'))),
                          QByteArray(999, 'v')));
    QVERIFY(WriteFile(m_Card.filePath(QStringLiteral("LOCK/20240101_080000_001.mp4")), QByteArray(999, 'l')));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_Card.filePath(QStringLiteral("PHOTO/20240101_100000_001.jpg")), "JPG"));
    QVERIFY(picture.save(m_WorkDir->filePath(QStringLiteral("shown.png")), "PNG"));

    m_Camsim = std::make_unique<CamsimProcess>(
        QStringList{"--sd", m_Card.path(), "--admin-password", kAdminPassword});
    QVERIFY(m_Camsim->start());
    QVERIFY(openEveryWindow());
    for (const auto& window : Windows()) {
        QWidget* widget = window.second();
        QVERIFY2(widget != nullptr && widget->isVisible(), window.first);
        m_English.insert(QLatin1String(window.first), Walk(QLatin1String(window.first), widget));
    }
    m_English.insert(QLatin1String(kFileChooser), WalkFileChooser(*m_Window));

    m_Window->findChild<QAction*>(QStringLiteral("actionJapanese"))->trigger();
    // The windows hear of the new language through posted events.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Button(*m_Window, "pushButton_FileList")->text(), QString::fromUtf8("ファイル一覧"));
    for (const auto& window : Windows())
        m_Japanese.insert(QLatin1String(window.first), Walk(QLatin1String(window.first), window.second()));
    m_Japanese.insert(QLatin1String(kFileChooser), WalkFileChooser(*m_Window));
}

bool InterfaceCatalogueTest::openEveryWindow()
{
    m_Window = std::make_unique<TavrixCamera>(LoopbackEndpoint(*m_Camsim), SessionTimings(),
                                              [this] { return std::make_unique<FakeMediaPlayer>(&m_Players); });
    m_Window->show();
    if (!Connect(*m_Window) || !LogIn(QStringLiteral("Administrator"), QLatin1String(kAdminPassword)))
        return false;
    QTest::mouseClick(Button(*m_Window, "pushButton_FileList"), Qt::LeftButton);
    const auto listed = [this] {
        return m_Window->findChild<FileTable*>()->rowCount() >= 12 && Session(*m_Window).ReceiveType() == ReceiveState::Idle &&
               Button(*m_Window, "pushButton_CameraSetup")->isEnabled();
    };
    if (!QTest::qWaitFor(listed, Timeout(10000)) || !showEveryRowState())
        return false;

    QTest::mouseClick(Button(*m_Window, "pushButton_CameraSetup"), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return SettingsWindow() != nullptr && SettingsWindow()->isVisible(); }, Timeout(10000)))
        return false;
    QTest::mouseClick(Button(*m_Window, "pushButton_About"), Qt::LeftButton);
    // Shown without their modal loop or the camera's call: their texts are
    // what counts here.
    TopLevel<LocalSetting>()->show();
    LoginWindow()->show();
    TopLevel<JpgViewer>()->ShowPicture(m_WorkDir->filePath(QStringLiteral("shown.png")));
    m_Live = std::make_unique<LiveWindow>([this] { return std::make_unique<FakeMediaPlayer>(&m_Players); });
    m_Live->show();
    m_Player = std::make_unique<FilePlayer>(new FakeMediaPlayer(&m_Players));
    m_Player->Play(m_WorkDir->filePath(QStringLiteral("20240101_090000_001.mp4")),
                   PlaybackController::Origin::LocalFile);
    return true;
}

bool InterfaceCatalogueTest::showEveryRowState()
{
    FileTable* table = m_Window->findChild<FileTable*>();
    const FileRowState states[] = {FileRowState::Waiting,   FileRowState::Reading,   FileRowState::Downloading,
                                   FileRowState::Playing,   FileRowState::Completed, FileRowState::Failed,
                                   FileRowState::Canceled,  FileRowState::Deleted,   FileRowState::NotFound};
    int row = 0;
    for (FileRowState state : states)
        table->SetRowState(row++, state);
    table->MarkAlreadyDownloaded({0});
    return row <= table->rowCount();
}

void InterfaceCatalogueTest::cleanupTestCase()
{
    m_Player.reset();
    m_Live.reset();
    m_Window.reset();
    m_Camsim.reset();
    m_WorkDir.reset();
}

void InterfaceCatalogueTest::everyTextIsJapanese_data()
{
    QTest::addColumn<QString>("window");
    for (const auto& window : Windows())
        QTest::newRow(window.first) << QString::fromLatin1(window.first);
    QTest::newRow(kFileChooser) << QString::fromLatin1(kFileChooser);
}

void InterfaceCatalogueTest::everyTextIsJapanese()
{
    QFETCH(QString, window);
    const Texts english = m_English.value(window);
    const Texts japanese = m_Japanese.value(window);
    QVERIFY(!japanese.isEmpty());
    QStringList untranslated;
    for (auto text = japanese.cbegin(); text != japanese.cend(); ++text) {
        if (english.value(text.key()) == text.value() && !Allowed(text.value()))
            untranslated << QStringLiteral("%1: \"%2\"").arg(text.key(), text.value());
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable("Still in English:\n" + untranslated.join(QLatin1Char('\n'))));
    // A window that lost texts in the switch would hide them from the check.
    QCOMPARE(japanese.keys(), english.keys());
}

QTEST_MAIN(InterfaceCatalogueTest)
#include "test_interface_catalogue.moc"
