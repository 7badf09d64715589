#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace {

struct ButtonText
{
    QMessageBox::StandardButton button;
    const char* text;
};

// The toolkit words the standard buttons itself, in its own context. They
// are named here so that the program's catalogues carry them: a Japanese
// window asks with "キャンセル", whatever the desktop's theme would say.
const ButtonText StandardButtonTexts[] = {
    {QMessageBox::Ok, QT_TRANSLATE_NOOP("QPlatformTheme", "OK")},
    {QMessageBox::Cancel, QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel")},
};

void TranslateButtons(QMessageBox& box)
{
    for (const ButtonText& standard : StandardButtonTexts) {
        if (QAbstractButton* button = box.button(standard.button))
            button->setText(QCoreApplication::translate("QPlatformTheme", standard.text));
    }
}

}  // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), text, buttons, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    TranslateButtons(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton AskMessageBox(QWidget* parent, const QString& text, const QString& informative)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), text, QMessageBox::Ok | QMessageBox::Cancel, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    TranslateButtons(box);
    box.setInformativeText(informative);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
