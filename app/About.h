#pragma once

#include <QWidget>

namespace Ui {
class About;
}

// The About window: version, build date and the program's notes, in the
// interface's language. Esc closes it, as it closes a dialog.
class About : public QWidget
{
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowTexts();

    Ui::About* ui;
};
