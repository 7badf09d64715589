#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's one form of user message: modal, no icon, a title of one
// blank, fixed size. Returns the button the user pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A question about something that cannot be undone, in the same form: OK
// and Cancel, and Cancel is what Enter and Escape press. informative, when
// given, is shown below the question. Returns the button the user pressed.
QMessageBox::StandardButton AskMessageBox(QWidget* parent, const QString& text,
                                          const QString& informative = QString());
