#pragma once

#include <QWidget>

namespace Ui {
class JpgViewer;
}

// Shows one picture stretched to the window. The main window reuses one
// viewer for every picture and cleans up when it reports its close.
class JpgViewer : public QWidget
{
    Q_OBJECT
public:
    explicit JpgViewer(QWidget* parent = nullptr);
    ~JpgViewer() override;

    void ShowPicture(const QString& path);

Q_SIGNALS:
    void WindowClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::JpgViewer* ui;
};
