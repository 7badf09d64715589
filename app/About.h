#pragma once

#include <QWidget>

namespace Ui {
class About;
}

// The About window: version, build date and the program's notes. Its texts
// are set once; it does not follow language changes.
class About : public QWidget
{
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);
    ~About() override;

private:
    Ui::About* ui;
};
