/*
 * Builds the About window's labels and an HTML document of usage notes, a disclaimer and the
 * release history. The long texts sit in static tables as untranslated sources marked with
 * QT_TRANSLATE_NOOP under the "About" context. They are worded only when ShowTexts assembles them.
 * A language change therefore rewords the whole window by running retranslateUi and then ShowTexts
 * again. A bare Esc closes the window.
 */
#include "app/About.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>

#include "protocol/Version.h"
#include "ui_About.h"

namespace {

const QSize AppIconSize(64, 64);

// One source for the version: it is both the newest release's entry in the history and the version
// label's value, so the two cannot differ.
const char VersionText[] = NORVA_FULL_VERSION;

// One row of the release history; only change is a translatable source text, the other two are
// shown as written.
struct Release
{
    const char* date;
    const char* version;
    const char* change;
};

// Newest first.
const Release Releases[] = {
    {"2026/12/13", VersionText,
     QT_TRANSLATE_NOOP("About",
                       "English and Japanese interface; this About window; a desktop entry and a Debian package; "
                       "the main window remembers its place; download progress with speed and time left; files "
                       "already downloaded are marked.")},
    {"2026/11/30", "1.2.2",
     QT_TRANSLATE_NOOP("About",
                       "Headless sync for cron with resumable downloads; the live view with its keys, clock and GPS "
                       "state.")},
    {"2026/11/02", "1.2.1",
     QT_TRANSLATE_NOOP("About",
                       "A login is needed before the camera's settings or files can be changed; downloads never "
                       "replace a file with a broken one.")},
    {"2026/10/01", "1.2.0",
     QT_TRANSLATE_NOOP("About", "First release: connect, file list, download, delete and the picture viewer.")},
};

const char UsageText[] = QT_TRANSLATE_NOOP(
    "About",
    "Join the camera's Wi-Fi network, start Norva_DVR and press Connect. File List reads the recordings and "
    "pictures on the camera's SD card; select rows to download them into the video folder chosen in Local Setup, "
    "to show a picture, or to delete them on the camera. Files already in the video folder are marked in the "
    "Status column. Live Video shows the camera's picture (Ctrl+L); Camera Setup (Ctrl+I) changes the camera "
    "after a login with the password the camera reports. The interface language is chosen in Local Setup.");

const char DisclaimerText[] = QT_TRANSLATE_NOOP(
    "About",
    "A recording may be evidence after an accident: download it before you delete it or format the card. "
    "Deleting and formatting on the camera cannot be undone. Do not operate the program or the camera while "
    "driving. Norva_DVR is provided as it is, without warranty of any kind.");

// The context must match the one the texts were marked with, or the lookup finds nothing and the
// source text shows.
QString Translated(const char* text)
{
    return QCoreApplication::translate("About", text);
}

QString Paragraph(const char* text)
{
    // Escaping after translation makes a translated text with & or < show as written instead of
    // being read as markup.
    return QStringLiteral("<p>%1</p>").arg(Translated(text).toHtmlEscaped());
}

// A heading underlined by a row of "=" as long as itself.
QString Section(const QString& heading, const QString& body)
{
    // For the heading "Usage", five characters long, the row is "=====", set in a fixed-pitch
    // font.
    return QStringLiteral("<p><b>%1</b><br/><tt>%2</tt></p>%3")
        .arg(heading, QString(heading.size(), QLatin1Char('=')), body);
}

QString AboutDocument()
{
    QString history;
    // Newest first, in table order. All three values go into one arg call, so a "%2" inside a
    // translated change text is left as it is rather than filled in by a later substitution.
    for (const Release& release : Releases)
        history += QStringLiteral("<p>%1&nbsp;&nbsp;%2&nbsp;&nbsp;%3</p>")
                       .arg(QLatin1String(release.date), QLatin1String(release.version),
                            Translated(release.change).toHtmlEscaped());
    return Section(About::tr("Usage"), Paragraph(UsageText)) +
           Section(About::tr("Disclaimer"), Paragraph(DisclaimerText)) +
           Section(About::tr("Release history"), history);
}

}  // namespace

About::About(QWidget* parent) : QWidget(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    // Runs after setupUi, since ShowTexts writes into the form's widgets.
    ShowTexts();
    // Through QIcon, which picks the @2x rendering on a dense screen.
    ui->label->setPixmap(QIcon(QStringLiteral(":/Icon/Resource/AppIconQuorl.png")).pixmap(AppIconSize));
}

void About::ShowTexts()
{
    ui->label_BuildDate->setText(tr("Build Date (%1  -  %2)").arg(QLatin1String(__DATE__), QLatin1String(__TIME__)));
    ui->label_2->setText(tr("Norva_DVR Version:%1").arg(QLatin1String(VersionText)));
    setWindowTitle(QStringLiteral("Norva_DVR"));
    ui->textBrowser->setHtml(AboutDocument());
}

void About::changeEvent(QEvent* event)
{
    // retranslateUi puts back the form's own texts on these labels; ShowTexts must follow it to
    // write the build date, version and document again.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ShowTexts();
    }
    QWidget::changeEvent(event);
}

void About::keyPressEvent(QKeyEvent* event)
{
    // The document browser passes Esc on to the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only a bare Esc closes; with a modifier the key goes on to the base class.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

About::~About()
{
    delete ui;
}
