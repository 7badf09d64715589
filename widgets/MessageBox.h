#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's one form of user message: modal, no icon, a title of one
// blank, fixed size. Returns the button the user pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
