/*
 * Opens a modal box with no icon and a blank title and returns the button that closed it.
 */
#include "app/MessageBox.h"

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons)
{
    // A single space as the title; the fixed-size hint keeps the box from being resized on
    // Windows.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), text, buttons, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
