#include "app/JpgViewer.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "widgets/MessageBox.h"
#include "ui_JpgViewer.h"

Q_LOGGING_CATEGORY(lcViewer, "norva.viewer")

JpgViewer::JpgViewer(QWidget* parent) : QWidget(parent), ui(new Ui::JpgViewer)
{
    ui->setupUi(this);
    ui->label_ShowJpg->setBackgroundRole(QPalette::Base);
    ui->label_ShowJpg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The picture is fitted to the label here, shape kept, rather than
    // stretched by the label.
    ui->label_ShowJpg->setScaledContents(false);
    ui->label_ShowJpg->setAlignment(Qt::AlignCenter);
    ui->label_ShowJpg->installEventFilter(this);
    setWindowTitle(QStringLiteral("Norva_DVR"));
}

JpgViewer::~JpgViewer()
{
    ui->label_ShowJpg->removeEventFilter(this);
    delete ui;
}

void JpgViewer::ShowPicture(const QString& path)
{
    bool tooLarge = false;
    m_Picture = ReadForScreen(path, &tooLarge);
    // A file that is no picture gives an empty pixmap: the window still opens,
    // so the user can close it and the temporary copy is still removed.
    FitPictureToWindow();
    if (!tooLarge) {
        show();
        return;
    }
    hide();
    Q_EMIT WindowClose();
    // The picture arrives from inside the download's own callback: the box
    // waits for the event loop.
    QTimer::singleShot(0, this, [this] { ShowMessageBox(this, tr("This picture is too large to show.")); });
}

QPixmap JpgViewer::ReadForScreen(const QString& path, bool* tooLarge) const
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid())
        return QPixmap();
    if (size.width() > MaxSide || size.height() > MaxSide || qint64(size.width()) * size.height() > MaxPixels) {
        qCDebug(lcViewer) << "JpgViewer: refused a picture of" << size << "in" << path;
        *tooLarge = true;
        return QPixmap();
    }
    const QSize room = screen()->availableSize();
    if (size.width() > room.width() || size.height() > room.height())
        reader.setScaledSize(size.scaled(room, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcViewer) << "JpgViewer: cannot read" << path << reader.errorString();
    return QPixmap::fromImage(image);
}

void JpgViewer::FitPictureToWindow()
{
    if (m_Picture.isNull()) {
        ui->label_ShowJpg->setPixmap(QPixmap());
        return;
    }
    ui->label_ShowJpg->setPixmap(
        m_Picture.scaled(ui->label_ShowJpg->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void JpgViewer::closeEvent(QCloseEvent* event)
{
    Q_EMIT WindowClose();
    event->accept();
}

bool JpgViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->label_ShowJpg && event->type() == QEvent::Resize)
        FitPictureToWindow();
    return QWidget::eventFilter(watched, event);
}
