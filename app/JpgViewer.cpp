#include "app/JpgViewer.h"

#include <QCloseEvent>
#include <QPixmap>

#include "ui_JpgViewer.h"

JpgViewer::JpgViewer(QWidget* parent) : QWidget(parent), ui(new Ui::JpgViewer)
{
    ui->setupUi(this);
    ui->label_ShowJpg->setBackgroundRole(QPalette::Base);
    ui->label_ShowJpg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->label_ShowJpg->setScaledContents(true);
    setWindowTitle(QStringLiteral("Norva_DVR"));
}

JpgViewer::~JpgViewer()
{
    delete ui;
}

void JpgViewer::ShowPicture(const QString& path)
{
    // A file that is no picture gives an empty pixmap: the window still opens,
    // so the user can close it and the temporary copy is still removed.
    ui->label_ShowJpg->setPixmap(QPixmap(path));
    show();
}

void JpgViewer::closeEvent(QCloseEvent* event)
{
    Q_EMIT WindowClose();
    event->accept();
}
