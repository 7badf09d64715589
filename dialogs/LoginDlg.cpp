#include "dialogs/LoginDlg.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLoggingCategory>
#include <iterator>

#include "widgets/MessageBox.h"
#include "ui_LoginDlg.h"

Q_LOGGING_CATEGORY(lcLogin, "norva.login")

namespace {
// The user levels, in the list's order. Each item carries its level's
// English name, which the choice is read from: what the list shows follows
// the interface's language.
const char* const Levels[] = {QT_TRANSLATE_NOOP("LoginDlg", "Administrator"),
                              QT_TRANSLATE_NOOP("LoginDlg", "Maintenance")};
const QLatin1String AdministratorLevel(Levels[0]);
const QLatin1String MaintenanceLevel(Levels[1]);
}

LoginDlg::LoginDlg(QWidget* parent)
    : QWidget(parent, Qt::MSWindowsFixedSizeDialogHint), ui(std::make_unique<Ui::LoginDlg>())
{
    ui->setupUi(this);
    for (const char* level : Levels)
        ui->comboBox_SelectUser->addItem(tr(level), QLatin1String(level));
    // The window is no dialog and so has no default button: Enter in the
    // password field is what the user expects to log in.
    connect(ui->lineEdit_EnterPassword, &QLineEdit::returnPressed, this, &LoginDlg::on_pushButton_Login_clicked);
}

LoginDlg::~LoginDlg() = default;

void LoginDlg::ShowLogin(const QString& adminPassword, const QString& maintPassword)
{
    m_AdminPassword = adminPassword;
    m_MaintPassword = maintPassword;
    m_PasswordsKnown = true;
    // The level is usually the one chosen last time: typing starts at once.
    ui->lineEdit_EnterPassword->setFocus();
    show();
}

void LoginDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        for (int item = 0; item < int(std::size(Levels)); ++item)
            ui->comboBox_SelectUser->setItemText(item, tr(Levels[item]));
    }
    QWidget::changeEvent(event);
}

void LoginDlg::closeEvent(QCloseEvent* event)
{
    ui->lineEdit_EnterPassword->clear();
    event->accept();
}

void LoginDlg::on_pushButton_Login_clicked()
{
    if (!m_PasswordsKnown) {
        qCDebug(lcLogin) << "Login pressed before the camera reported its passwords";
        return;
    }
    const QString user = ui->comboBox_SelectUser->currentData().toString();
    const QString typed = ui->lineEdit_EnterPassword->text();
    if (user == AdministratorLevel) {
        if (typed != m_AdminPassword) {
            ShowMessageBox(this, tr(" Password Incorrect !!!"));
            return;
        }
    } else if (user == MaintenanceLevel) {
        if (typed != m_MaintPassword) {
            ShowMessageBox(this, tr(" Password Incorrect !!!"));
            return;
        }
    } else {
        return;
    }
    m_LoginResult = typed;
    Q_EMIT LoginSucceeded();
    Q_EMIT WindowClose();
    close();
}

void LoginDlg::on_pushButton_Cancel_clicked()
{
    Q_EMIT WindowClose();
    ui->lineEdit_EnterPassword->clear();
    m_LoginResult.clear();
    close();
}

void LoginDlg::on_comboBox_SelectUser_currentIndexChanged(int index)
{
    qCDebug(lcLogin) << "User select:" << index;
}
