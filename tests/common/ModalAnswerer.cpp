#include "tests/common/ModalAnswerer.h"

#include <QApplication>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer, QObject* parent)
    : QObject(parent), m_Answer(answer)
{
    connect(&m_Timer, &QTimer::timeout, this, &ModalAnswerer::answerOpenBoxes);
    m_Timer.start(20);
}

void ModalAnswerer::answerOpenBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible())
            continue;
        m_Texts << box->text();
        QAbstractButton* button = box->button(m_Answer);
        if (button == nullptr)
            button = box->buttons().value(0);
        if (button != nullptr)
            button->click();
        else
            box->reject();
    }
}
