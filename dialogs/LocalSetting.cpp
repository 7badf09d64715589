/*
 * Keeps the client's local settings and edits them in a dialog. The constructor starts from the
 * defaults, then overlays whatever Setting.txt holds. The fields show the stored members, and OK
 * checks the address and the video folder before writing the file. Every way of ending the dialog
 * passes through closeEvent, which refills the fields from the members. Edits that were not stored
 * therefore vanish, while a successful save leaves the fields matching what was written.
 */
#include "dialogs/LocalSetting.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>

#include "local/LocalLog.h"
#include "widgets/MessageBox.h"
#include "ui_LocalSetting.h"

namespace {
const QString WindowTitle = QStringLiteral("Norva_DVR");
}

LocalSetting::LocalSetting(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::LocalSetting>())
{
    ui->setupUi(this);

    // The defaults come first, so a load that fails still leaves a full set of values.
    const LocalSettingsValues defaults = DefaultLocalSettings();
    m_VideoPath = defaults.videoPath;
    m_SettingIp = defaults.settingIp;
    m_SettingPort = defaults.settingPort;
    m_Language = defaults.language;
    m_Thumbnail = defaults.thumbnail;
    LoadSettingFile(FILE_TEXT);

    ShowStoredTexts();
    ui->comboBox_Language->clear();
    // The list is written in the stored language, and an item's index equals its Tag_LanguageType
    // value. Any other stored number, such as 7 read from the file, selects nothing (-1).
    if (m_Language == LAN_JAPANESE)
        ui->comboBox_Language->addItems({QString::fromUtf8("英語"), QString::fromUtf8("日語")});
    else
        ui->comboBox_Language->addItems({QStringLiteral("English"), QStringLiteral("Japanese")});
    const bool listed = m_Language == LAN_ENGLISH || m_Language == LAN_JAPANESE;
    ui->comboBox_Language->setCurrentIndex(listed ? m_Language : -1);

    // These fields are hidden but still filled and read. The stored IP and port therefore pass
    // through OK and EditedValues unchanged.
    ui->label_CameraIP->hide();
    ui->lineEdit_CameraIp->hide();
    ui->label_ServerPort->hide();
    ui->lineEdit_CameraPort->hide();
    ui->lineEdit_MacAddr->hide();

    setWindowTitle(WindowTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

LocalSetting::~LocalSetting() = default;

bool LocalSetting::LoadSettingFile(Tag_FileFormat format)
{
    if (format != FILE_TEXT) {
        qCDebug(lcLocal) << "Unknown setting file format:" << format;
        return false;
    }
    // The values are seeded from the members and copied back only when the read succeeds.
    LocalSettingsValues values{m_VideoPath, m_SettingIp, m_SettingPort, m_Language, m_Thumbnail};
    switch (ReadSettingsFile(SettingsFilePath(), values)) {
    case SettingsFileRead::Read:
        break;
    case SettingsFileRead::Unreadable:
        // An unreadable file is replaced by one holding the defaults, but the members keep their
        // current values.
        SaveSettingFile(FILE_TEXT, SAVE_DEFAULT);
        return false;
    case SettingsFileRead::TooLarge:
        // Not ours to replace: whatever it is, the user keeps it, and this
        // run goes on with the values it had.
        return false;
    }
    m_VideoPath = values.videoPath;
    m_SettingIp = values.settingIp;
    m_SettingPort = values.settingPort;
    m_Language = values.language;
    m_Thumbnail = values.thumbnail;
    return true;
}

bool LocalSetting::SaveSettingFile(Tag_FileFormat format, Tag_SaveType type)
{
    if (format != FILE_TEXT) {
        qCDebug(lcLocal) << "Unknown setting file format:" << format;
        return false;
    }
    // SAVE_DEFAULT writes the defaults without touching the members.
    const LocalSettingsValues values = type == SAVE_SETTING ? EditedValues() : DefaultLocalSettings();
    const QString path = SettingsFilePath();
    QString reason;
    if (!WriteSettingsFile(path, values, reason)) {
        qCDebug(lcLocal) << "Setting file write fail:" << path << reason;
        ShowMessageBox(this, tr("\"%1\" - File create fail !!!").arg(path));
        return false;
    }
    // m_Language is not copied here because OK sets it before saving. The language choice
    // therefore changes even when the write fails.
    if (type == SAVE_SETTING) {
        m_VideoPath = values.videoPath;
        m_SettingIp = values.settingIp;
        m_SettingPort = values.settingPort;
        m_Thumbnail = values.thumbnail;
    }
    return true;
}

void LocalSetting::reject()
{
    close();
}

void LocalSetting::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form's own title is empty; keep the application name instead.
        setWindowTitle(WindowTitle);
    }
    QDialog::changeEvent(event);
}

void LocalSetting::closeEvent(QCloseEvent* event)
{
    // Whatever way the dialog ends, edits that OK did not store are dropped.
    ShowStoredTexts();
    event->accept();
}

void LocalSetting::on_pushButton_GetPath_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select Video Directory"), ui->lineEdit_VideoPath->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    qCDebug(lcLocal) << "Select VideoPath =" << folder;
    if (!folder.isEmpty())
        ui->lineEdit_VideoPath->setText(folder);
}

void LocalSetting::on_pushButton_OK_clicked()
{
    const QString address = ui->lineEdit_CameraIp->text().trimmed();
    // An address outside the accepted range stops OK. A changed but valid address only triggers a
    // notice and does not stop the save.
    if (!IsAcceptedCameraAddress(address)) {
        ShowMessageBox(this, tr("The range of server IP address would be 192.168.0.1 - 192.168.255.255!"));
        return;
    }
    if (address != m_SettingIp)
        ShowMessageBox(this, tr("The new IP address will take effect while next time you connect."));
    if (!IsStorableVideoFolder(ui->lineEdit_VideoPath->text())) {
        ShowMessageBox(this, tr("This video folder cannot be stored: its name is empty, starts with a blank "
                                "or holds a line break or another control character."));
        return;
    }
    // With nothing selected, the index is -1, which matches LAN_NULL.
    m_Language = ui->comboBox_Language->currentIndex();
    // A failed save has shown its own message; the dialog ends either way.
    SaveSettingFile(FILE_TEXT, SAVE_SETTING);
    setResult(QDialog::Accepted);
    // close() runs closeEvent, which refills the fields from the members that the save has just
    // updated.
    close();
}

void LocalSetting::on_pushButton_Cancel_clicked()
{
    close();
}

void LocalSetting::on_comboBox_Language_currentIndexChanged(int)
{
    // The choice is taken only by OK.
}

void LocalSetting::ShowStoredTexts()
{
    ui->lineEdit_VideoPath->setText(m_VideoPath);
    ui->lineEdit_CameraIp->setText(m_SettingIp);
    ui->lineEdit_CameraPort->setText(m_SettingPort);
    ui->checkBox_WithThumbnail->setChecked(m_Thumbnail);
}

LocalSettingsValues LocalSetting::EditedValues() const
{
    // The language comes from the member rather than the list, so only the choice OK stored is
    // written.
    return {ui->lineEdit_VideoPath->text(), ui->lineEdit_CameraIp->text().trimmed(),
            ui->lineEdit_CameraPort->text(), m_Language, ui->checkBox_WithThumbnail->isChecked()};
}
