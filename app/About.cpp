#include "app/About.h"

#include <QPixmap>

#include "ui_About.h"

namespace {

const char kAboutDocument[] =
    "<h3>Usage</h3><p>==========</p>"
    "<p>Join the camera's Wi-Fi network, then press Connect. File List shows the recordings and pictures on "
    "the camera's SD card; select rows to download, play or delete them. Live Video shows the camera's "
    "picture.</p>"
    "<h3>Disclaimer</h3><p>==========</p>"
    "<p>Deleting or formatting on the camera cannot be undone. Download the recordings you need before you "
    "delete them.</p>"
    "<h3>Release history</h3><p>==========</p>"
    "<p>2026/12/13 &nbsp; 1.2.3_13-2 &nbsp; Downloads are written safely and never replace a file on "
    "failure.</p>"
    "<p>2026/11/02 &nbsp; 1.2.2 &nbsp; Login required before the camera's settings can be changed.</p>"
    "<p>2026/10/01 &nbsp; 1.2.0 &nbsp; First release.</p>";

}  // namespace

About::About(QWidget* parent) : QWidget(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    ui->label_BuildDate->setText(QStringLiteral("Build Date (%1  -  %2)").arg(QLatin1String(__DATE__),
                                                                               QLatin1String(__TIME__)));
    ui->label_2->setText(QStringLiteral("Norva_DVR Version:1.2.3_13-2"));
    setWindowTitle(QStringLiteral("Norva_DVR"));
    ui->textBrowser->setHtml(QLatin1String(kAboutDocument));
    ui->label->setPixmap(QPixmap(QStringLiteral(":/Icon/Resource/AppIconQuorl.png")));
}

About::~About()
{
    delete ui;
}
