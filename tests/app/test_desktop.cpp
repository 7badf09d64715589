// What a desktop user expects of the main window beyond its buttons: the
// hidden menus' shortcuts.

#include <QAction>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/TavrixCamera.h"
#include "tests/common/ModalAnswerer.h"
#include "tests/common/ScopedWorkDir.h"

class DesktopTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shortcutsWorkWithTheMenuBarHidden_data();
    void shortcutsWorkWithTheMenuBarHidden();

private:
    std::unique_ptr<ScopedWorkDir> m_WorkDir;
    std::unique_ptr<TavrixCamera> m_Window;
};

void DesktopTest::init()
{
    m_WorkDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_WorkDir->isValid());
    m_Window = std::make_unique<TavrixCamera>();
    m_Window->show();
    m_Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_Window.get()));
}

void DesktopTest::cleanup()
{
    m_Window.reset();
    m_WorkDir.reset();
}

void DesktopTest::shortcutsWorkWithTheMenuBarHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "actionFilePlayer";
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << "actionCamera_Setting";
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "actionLive_video";
}

void DesktopTest::shortcutsWorkWithTheMenuBarHidden()
{
    QFETCH(int, key);
    QFETCH(QString, action);
    // Without a camera the camera's actions ask to connect first.
    ModalAnswerer answerer;
    QSignalSpy triggered(m_Window->findChild<QAction*>(action), &QAction::triggered);
    QTest::keyClick(m_Window.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
}

QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
