// The Setting window's words for the settings the camera did not take.

#include "dialogs/CameraSettingDlg.h"

#include "ui_CameraSettingDlg.h"

// Builds the warning text from SettingsNotTaken, which compares the plan last sent with what the
// camera now reports. The text is a header line followed by one line per setting the camera did
// not take. It is empty when no plan was sent or when every setting was taken.
QString CameraSettingDlg::NotTakenReport(const DeviceSettings& reported) const
{
    // With no plan sent there is nothing to compare against, so the report stays empty.
    if (!m_SentPlan)
        return QString();
    QStringList lines;
    for (const SettingNotTaken& missing : SettingsNotTaken(*m_SentPlan, reported))
        lines << NotTakenLine(missing);
    if (lines.isEmpty())
        return QString();
    return tr("The camera did not take every new setting:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// Builds one line of the report. The label is taken from the window's own caption, so the line
// follows the interface language. The asked and reported values are shown as the texts the window
// itself offers for them.
QString CameraSettingDlg::NotTakenLine(const SettingNotTaken& missing) const
{
    QString label;
    QString asked;
    QString reported;
    const auto choice = [&](const QWidget* caption, const QComboBox* box) {
        label = caption->property("text").toString();
        asked = ChoiceText(box, missing.asked);
        reported = ChoiceText(box, missing.reported);
    };
    const auto onOff = [&](const QWidget* caption) {
        label = caption->property("text").toString();
        asked = OnOffText(missing.asked);
        reported = OnOffText(missing.reported);
    };
    // There is no default branch. Each field either fills label, asked and reported, or returns
    // early as Wi-Fi does.
    switch (missing.field) {
    case SettingField::Resolution:
        choice(ui->label_VideoLength_2, ui->comboBox_Resolution);
        break;
    case SettingField::VideoLength:
        choice(ui->label_VideoLength, ui->comboBox_VideoLength);
        break;
    case SettingField::Quality:
        choice(ui->label_Quality, ui->comboBox_Quality);
        break;
    case SettingField::FrameRate:
        choice(ui->label_FrameRate, ui->comboBox_FrameRate);
        break;
    case SettingField::BootRecord:
        onOff(ui->checkBox_BootRecord);
        break;
    case SettingField::MotionDetection:
        onOff(ui->checkBox_MotionDetect);
        break;
    case SettingField::MotionSensitivity:
        choice(ui->label_MotionSensitivity, ui->comboBox_MotionSensitivity);
        break;
    case SettingField::Schedule:
        onOff(ui->checkBox_Son);
        break;
    case SettingField::Language:
        choice(ui->label_Language, ui->comboBox_Language);
        break;
    case SettingField::VideoOut: {
        // The window offers one output; the camera may name another.
        const QStringList& names = m_HVariant ? VideoOutNamesH : VideoOutNames;
        label = ui->label_CvbsOut->text();
        asked = missing.asked < names.size() ? names.at(missing.asked) : tr("nothing");
        reported = missing.reported < names.size() ? names.at(missing.reported) : tr("nothing");
        break;
    }
    case SettingField::Channel:
        choice(ui->label_Channel, ui->comboBox_Channel);
        break;
    case SettingField::Wifi:
        // A password is never shown, not even here.
        return tr("The camera did not take the new Wi-Fi password.");
    }
    // Blanks around the caption text are trimmed before it enters the line.
    return tr("%1: asked %2, the camera still reports %3").arg(label.trimmed(), asked, reported);
}

// An index past the box's items shows as "nothing". For example, 5 on a four-item box gives
// "nothing", and 3 gives the fourth item.
QString CameraSettingDlg::ChoiceText(const QComboBox* box, quint8 index) const
{
    return index < box->count() ? box->itemText(index) : tr("nothing");
}

QString CameraSettingDlg::OnOffText(quint8 value) const
{
    // NoValue means no value at all. Any other nonzero number reads as On, so 2 shows "On" just as
    // 1 does.
    if (value == NoValue)
        return tr("nothing");
    return value != 0 ? tr("On") : tr("Off");
}
