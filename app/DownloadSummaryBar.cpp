/*
 * Shows a one-line download account beside a button for the video folder. ShowSummary stores the
 * counts and folder and words them. Word runs again on every resize of the label and on a language
 * change while the bar is shown, since the folder's elided form depends on the label's current
 * width.
 */
#include "app/DownloadSummaryBar.h"

#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

DownloadSummaryBar::DownloadSummaryBar(QAction* openFolder, QWidget* parent)
    : QWidget(parent), m_Label(new QLabel(this)), m_Button(new QToolButton(this))
{
    m_Label->setObjectName(QStringLiteral("label_DownloadSummary"));
    // The label takes the room the line leaves and never asks for more: a
    // long folder must not widen the window.
    m_Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_Label->installEventFilter(this);
    m_Button->setObjectName(QStringLiteral("toolButton_OpenDownloadFolder"));
    m_Button->setDefaultAction(openFolder);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Label, 1);
    layout->addWidget(m_Button);
    // Hidden until the first ShowSummary.
    hide();
}

void DownloadSummaryBar::ShowSummary(int saved, int failed, int skipped, const QString& folder)
{
    m_Saved = saved;
    m_Failed = failed;
    m_Skipped = skipped;
    m_Folder = QDir::toNativeSeparators(folder);
    m_Label->setToolTip(m_Folder);
    show();
    Word();
}

void DownloadSummaryBar::Word()
{
    const QString text = tr("Saved %1, failed %2, skipped %3 (already there) in %4")
                             .arg(m_Saved)
                             .arg(m_Failed)
                             .arg(m_Skipped);
    const QFontMetrics metrics(m_Label->font());
    // The room for the folder is the label's width less the text without it. A 400 pixel label
    // with 250 pixels of other text leaves 150 for the middle-elided folder, and a negative room
    // is held at zero.
    const int room = m_Label->contentsRect().width() - metrics.horizontalAdvance(QString(text).arg(QString()));
    m_Label->setText(text.arg(metrics.elidedText(m_Folder, Qt::ElideMiddle, qMax(room, 0))));
}

void DownloadSummaryBar::changeEvent(QEvent* event)
{
    // A hidden bar is skipped; the next ShowSummary words it in the language then in force.
    if (event->type() == QEvent::LanguageChange && !isHidden())
        Word();
    QWidget::changeEvent(event);
}

bool DownloadSummaryBar::eventFilter(QObject* watched, QEvent* event)
{
    // The label's width follows the window's and the button's text.
    if (watched == m_Label && event->type() == QEvent::Resize && !isHidden())
        Word();
    return QWidget::eventFilter(watched, event);
}
