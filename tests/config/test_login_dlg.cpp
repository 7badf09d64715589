/*
 * Tests the login window as the main window drives it. ShowLogin hands over the two passwords; the
 * user picks a level in the combo box, types a password and presses Login or Cancel. LoginFixture
 * finds the child widgets by object name and records the LoginSucceeded and WindowClose signals in
 * the order they fire. ModalAnswerer collects the text of any message box shown. Cases cover exact
 * password matching per level, what Cancel and the close button each leave behind, translation of
 * every text, and logging in with Enter.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "dialogs/LoginDlg.h"
#include "tests/common/MarkingTranslator.h"
#include "tests/common/ModalAnswerer.h"

namespace {

// The login window as the main window drives it, with the signals it gave, in order.
struct LoginFixture
{
    LoginDlg window;
    // Passwords passed to ShowLogin by open(); checksPassword overwrites them before opening.
    QString admin = QStringLiteral("Adm1n");
    QString maint = QStringLiteral("M4int");
    // Signal names in emission order, so cases can check LoginSucceeded comes before WindowClose.
    QStringList emitted;

    LoginFixture()
    {
        QObject::connect(&window, &LoginDlg::LoginSucceeded, [this] { emitted << QStringLiteral("LoginSucceeded"); });
        QObject::connect(&window, &LoginDlg::WindowClose, [this] { emitted << QStringLiteral("WindowClose"); });
    }
    QComboBox* users() const { return window.findChild<QComboBox*>(QStringLiteral("comboBox_SelectUser")); }
    QLineEdit* password() const { return window.findChild<QLineEdit*>(QStringLiteral("lineEdit_EnterPassword")); }
    // Clicking through QPushButton::click emits clicked as a real click would, so the dialog's own
    // slots run.
    void press(const char* button) { window.findChild<QPushButton*>(QLatin1String(button))->click(); }
    void open() { window.ShowLogin(admin, maint); }
    // Index 0 is Administrator and 1 is Maintenance, as isFixedSizeTopLevelWindow checks.
    void login(int level, const QString& typed)
    {
        users()->setCurrentIndex(level);
        password()->setText(typed);
        press("pushButton_Login");
    }
};

} // namespace

class TestLoginDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isFixedSizeTopLevelWindow();
    void checksPassword_data();
    void checksPassword();
    void endingWithoutLogin_data();
    void endingWithoutLogin();
    void translatesEverythingAndChoosesByLevel();
    void enterInThePasswordFieldLogsIn();
};

void TestLoginDlg::isFixedSizeTopLevelWindow()
{
    LoginFixture f;
    QVERIFY(f.window.isWindow());
    QVERIFY(f.window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(f.window.size(), QSize(457, 310));
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.users()->count(), 2);
    QCOMPARE(f.users()->itemText(0), QStringLiteral("Administrator"));
    QCOMPARE(f.users()->itemText(1), QStringLiteral("Maintenance"));
}

void TestLoginDlg::checksPassword_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("maint");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("success");

    QTest::newRow("administrator") << 0 << "Adm1n" << "M4int" << "Adm1n" << true;
    QTest::newRow("maintenance") << 1 << "Adm1n" << "M4int" << "M4int" << true;
    QTest::newRow("administrator with maintenance password") << 0 << "Adm1n" << "M4int" << "M4int" << false;
    QTest::newRow("maintenance with administrator password") << 1 << "Adm1n" << "M4int" << "Adm1n" << false;
    // The comparison is exact: a change of case, or a blank before or after, fails.
    QTest::newRow("letter case") << 0 << "Adm1n" << "M4int" << "adm1n" << false;
    QTest::newRow("leading blank") << 0 << "Adm1n" << "M4int" << " Adm1n" << false;
    QTest::newRow("trailing blank") << 1 << "Adm1n" << "M4int" << "M4int " << false;
    // An empty stored password accepts an empty entry, while an empty entry against a non-empty
    // password fails.
    QTest::newRow("empty matches empty") << 0 << "" << "M4int" << "" << true;
    QTest::newRow("empty entry") << 0 << "Adm1n" << "M4int" << "" << false;
    QTest::newRow("entry against empty") << 1 << "Adm1n" << "" << "x" << false;
}

void TestLoginDlg::checksPassword()
{
    QFETCH(int, level);
    QFETCH(QString, typed);
    QFETCH(bool, success);
    LoginFixture f;
    QFETCH(QString, admin);
    QFETCH(QString, maint);
    f.admin = admin;
    f.maint = maint;
    // Created before the login attempt so it catches the message box the failure shows.
    ModalAnswerer answerer;
    f.open();
    f.login(level, typed);

    if (success) {
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(f.window.LoginResult(), typed);
        QCOMPARE(f.emitted, (QStringList{"LoginSucceeded", "WindowClose"}));
        QVERIFY(!f.window.isVisible());
        // A successful login clears the password field and hides the window.
        QVERIFY(f.password()->text().isEmpty());
    } else {
        // On failure the window stays open with the typed text kept, and no signal is emitted.
        QCOMPARE(answerer.texts(), QStringList{" Password Incorrect !!!"});
        QVERIFY(f.window.LoginResult().isEmpty());
        QVERIFY(f.emitted.isEmpty());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.password()->text(), typed);
    }
}

void TestLoginDlg::endingWithoutLogin_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("emitted");
    // Cancel emits WindowClose and clears the earlier result; the title-bar close emits nothing
    // and leaves the earlier "Adm1n" result in place.
    QTest::newRow("Cancel") << true << QString() << QStringList{"WindowClose"};
    QTest::newRow("close button") << false << QStringLiteral("Adm1n") << QStringList();
}

void TestLoginDlg::endingWithoutLogin()
{
    QFETCH(bool, cancel);
    LoginFixture f;
    f.open();
    // A first successful login sets a result, so the second ending shows whether it is kept or
    // cleared.
    f.login(0, QStringLiteral("Adm1n"));
    QCOMPARE(f.window.LoginResult(), QStringLiteral("Adm1n"));
    f.emitted.clear();

    f.open();
    f.users()->setCurrentIndex(1);
    f.password()->setText(QStringLiteral("half typed"));
    if (cancel)
        f.press("pushButton_Cancel");
    else
        f.window.close();

    QVERIFY(!f.window.isVisible());
    QTEST(f.window.LoginResult(), "result");
    QTEST(f.emitted, "emitted");
    // Either way of ending clears the half-typed password but keeps the selected level.
    QVERIFY(f.password()->text().isEmpty());
    QCOMPARE(f.users()->currentIndex(), 1);
}

void TestLoginDlg::translatesEverythingAndChoosesByLevel()
{
    LoginFixture f;
    // Translated text comes back in brackets, as the expected values show, so any untranslated
    // text stands out.
    MarkingTranslator translator("LoginDlg");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    f.open();
    // QTRY_ retries because retranslation happens when the language-change event is delivered, not
    // at install time.
    QTRY_COMPARE(f.window.findChild<QLabel*>(QStringLiteral("label_LoginTitle"))->text(),
                 QStringLiteral("[Please Login]"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("[Login]"));
    QCOMPARE(f.users()->itemText(0), QStringLiteral("[Administrator]"));
    QCOMPARE(f.users()->itemText(1), QStringLiteral("[Maintenance]"));

    ModalAnswerer answerer;
    f.login(0, QStringLiteral("wrong"));
    f.login(1, QStringLiteral("wrong"));
    QCOMPARE(answerer.texts(), (QStringList{"[ Password Incorrect !!!]", "[ Password Incorrect !!!]"}));
    // The level is known by the item, not by the words it shows.
    f.login(1, f.maint);
    QCOMPARE(f.window.LoginResult(), f.maint);
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    // Removing the translator brings back the untranslated texts, again once the event has been
    // handled.
    QTRY_COMPARE(f.users()->itemText(1), QStringLiteral("Maintenance"));
}

void TestLoginDlg::enterInThePasswordFieldLogsIn()
{
    LoginFixture login;
    login.open();
    // Focus only settles once the window is active; on opening, the password field holds it.
    QVERIFY(QTest::qWaitForWindowActive(&login.window));
    QCOMPARE(QApplication::focusWidget(), login.password());
    QTest::keyClicks(QApplication::focusWidget(), login.admin);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(login.window.LoginResult(), login.admin);
    QCOMPARE(login.emitted, QStringList({"LoginSucceeded", "WindowClose"}));
    QVERIFY(!login.window.isVisible());
}

QTEST_MAIN(TestLoginDlg)
#include "test_login_dlg.moc"
