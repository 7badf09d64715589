/*
 * Drives the main window and its dialogs for window tests the way a user would. Widgets are found
 * by object name or by class among the top-level windows, and clicks go through QTest. Each
 * waiting step returns false when its condition does not hold within a timeout scaled by
 * CamsimProcess. LogIn and AnswerSettings act on dialogs that something else has already opened.
 */
#include "tests/app/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "app/TavrixCamera.h"
#include "dialogs/CameraSettingDlg.h"
#include "dialogs/LoginDlg.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"

namespace WindowDriver {

int Timeout(int ms)
{
    return CamsimProcess::scaledTimeout(ms);
}

CameraEndpoint LoopbackEndpoint(const CamsimProcess& camsim)
{
    return camsim.endpoint();
}

QPushButton* Button(TavrixCamera& window, const char* objectName)
{
    return window.findChild<QPushButton*>(QLatin1String(objectName));
}

QString StatusLine(TavrixCamera& window)
{
    return window.statusBar()->currentMessage();
}

QString DownloadSummary(TavrixCamera& window)
{
    const auto* label = window.findChild<QLabel*>(QStringLiteral("label_DownloadSummary"));
    // Empty unless the label exists and would be visible if the window were shown, so a hidden
    // summary reads as no summary.
    return label != nullptr && label->isVisibleTo(&window) ? label->text() : QString();
}

CameraSession& Session(TavrixCamera& window)
{
    // Dereferences the first CameraSession child without a check, so the window must own one.
    return *window.findChild<CameraSession*>();
}

LoginDlg* LoginWindow()
{
    return TopLevel<LoginDlg>();
}

CameraSettingDlg* SettingsWindow()
{
    return TopLevel<CameraSettingDlg>();
}

bool AnswerSettings(const char* button)
{
    CameraSettingDlg* dialog = SettingsWindow();
    // False when no dialog exists or it does not appear in time; after the click, success means
    // the dialog is no longer visible.
    if (dialog == nullptr || !QTest::qWaitFor([&] { return dialog->isVisible(); }, Timeout(5000)))
        return false;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    return !dialog->isVisible();
}

bool Connect(TavrixCamera& window)
{
    QPushButton* connect = Button(window, "pushButton_Connect");
    QTest::mouseClick(connect, Qt::LeftButton);
    return QTest::qWaitFor([&] { return Session(window).IsConnected(); }, Timeout(5000));
}

bool SendSentinel(TavrixCamera& window)
{
    CameraSession& session = Session(window);
    QSignalSpy answered(&session, &CameraSession::CameraClockReported);
    // Queued, so the request is sent from the event loop after whatever the window had already
    // posted, and the spy, set up first, cannot miss the answer.
    QMetaObject::invokeMethod(
        &session, [&session] { session.SendCommand(QLatin1String(Protocol::GetCurrentDateTime)); },
        Qt::QueuedConnection);
    return answered.wait(Timeout(5000));
}

bool LogIn(const QString& level, const QString& password)
{
    LoginDlg* login = LoginWindow();
    if (login == nullptr || !QTest::qWaitFor([&] { return login->isVisible(); }, Timeout(5000)))
        return false;
    // By the level each item stands for: the words shown follow the language.
    QComboBox* levels = login->findChild<QComboBox*>(QStringLiteral("comboBox_SelectUser"));
    levels->setCurrentIndex(levels->findData(level));
    login->findChild<QLineEdit*>(QStringLiteral("lineEdit_EnterPassword"))->setText(password);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("pushButton_Login")), Qt::LeftButton);
    // Success is the login window having closed right after the click.
    return !login->isVisible();
}

}  // namespace WindowDriver
