#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class LoginDlg;
}

// Asks for the administrator or maintenance password once the camera has
// reported both, and checks the typed text against the chosen level's one.
// Not modal: the main window stays usable while it is open.
class LoginDlg : public QWidget
{
    Q_OBJECT
public:
    explicit LoginDlg(QWidget* parent = nullptr);
    ~LoginDlg() override;

    // The three texts are the main window's members; the window keeps the pointers until the next call.
    void ShowLogin(QString* loginResult, const QString* adminPassword, const QString* maintPassword);

Q_SIGNALS:
    void WindowClose();
    void LoginSucceeded();   // emitted on a successful check, just before WindowClose(): the main window
                             // unlocks the functions that change the camera only on this signal

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void on_pushButton_Login_clicked();
    void on_pushButton_Cancel_clicked();
    void on_comboBox_SelectUser_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::LoginDlg> ui;
    QString* m_LoginResult = nullptr;
    const QString* m_AdminPassword = nullptr;
    const QString* m_MaintPassword = nullptr;
};
