/*
 * Every 20 ms, looks through the top-level widgets for visible message boxes, records each one's
 * text, informative text and default button, then answers it: Enter for NoButton, otherwise the
 * chosen button, else the box's first button, else reject.
 */
#include "tests/common/ModalAnswerer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer, QObject* parent)
    : QObject(parent), m_Answer(answer)
{
    connect(&m_Timer, &QTimer::timeout, this, &ModalAnswerer::answerOpenBoxes);
    // The timer runs as long as the object lives, and a box's exec loop still processes it.
    m_Timer.start(20);
}

void ModalAnswerer::answerOpenBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible())
            continue;
        m_Texts << box->text();
        m_InformativeTexts << box->informativeText();
        m_DefaultButtons << box->standardButton(box->defaultButton());
        if (m_Answer == QMessageBox::NoButton) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            continue;
        }
        QAbstractButton* button = box->button(m_Answer);
        if (button == nullptr)
            button = box->buttons().value(0);
        if (button != nullptr)
            button->click();
        else
            box->reject();
    }
}
