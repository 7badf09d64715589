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

    // The passwords the camera reported on this connection; the typed one is
    // checked against the chosen level's.
    void ShowLogin(const QString& adminPassword, const QString& maintPassword);
    // The password that passed the check; empty after Cancel.
    const QString& LoginResult() const { return m_LoginResult; }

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
    QString m_LoginResult;
    QString m_AdminPassword;
    QString m_MaintPassword;
    bool m_PasswordsKnown = false;
};
