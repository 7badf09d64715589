#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "local/SettingsFile.h"

namespace Ui {
class LocalSetting;
}

// Holds the client's own settings for the whole program run and is also the
// dialog that edits them. The values are loaded from Setting.txt when the object
// is built; OK rewrites the file.
class LocalSetting : public QDialog
{
    Q_OBJECT
public:
    enum Tag_FileFormat { FILE_TEXT = 0 };
    Q_ENUM(Tag_FileFormat)
    enum Tag_SaveType { SAVE_DEFAULT = 0, SAVE_SETTING = 1 };
    Q_ENUM(Tag_SaveType)
    enum Tag_LanguageType { LAN_ENGLISH = 0, LAN_JAPANESE = 1, LAN_NULL = -1 };
    Q_ENUM(Tag_LanguageType)

    explicit LocalSetting(QWidget* parent = nullptr);
    ~LocalSetting() override;

    // Reads Setting.txt; without a readable file, writes one with the defaults
    // and keeps the values as they are. A file too large to be settings is
    // neither read nor replaced. True when the file was read.
    bool LoadSettingFile(Tag_FileFormat format);
    // Rewrites Setting.txt, with the defaults or with the edited values. Only a
    // written file changes the members; a failure is shown to the user.
    bool SaveSettingFile(Tag_FileFormat format, Tag_SaveType type);

    const QString& VideoPath() const { return m_VideoPath; }
    const QString& SettingIp() const { return m_SettingIp; }
    const QString& SettingPort() const { return m_SettingPort; }
    // A Tag_LanguageType value, or whatever number the file held.
    int Language() const { return m_Language; }
    bool Thumbnail() const { return m_Thumbnail; }

public Q_SLOTS:
    // Escape ends the dialog through the same path as its close button.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void on_pushButton_GetPath_clicked();
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();
    void on_comboBox_Language_currentIndexChanged(int index);

private:
    void ShowStoredTexts();
    LocalSettingsValues EditedValues() const;

    std::unique_ptr<Ui::LocalSetting> ui;
    QString m_VideoPath;
    QString m_SettingIp;
    QString m_SettingPort;
    int m_Language;
    bool m_Thumbnail;
};
