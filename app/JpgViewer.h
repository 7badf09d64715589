#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

namespace Ui {
class JpgViewer;
}

// Shows one picture, as large as the window allows with its shape kept. The
// main window reuses one viewer for every picture and cleans up when it
// reports its close.
class JpgViewer : public QWidget
{
    Q_OBJECT
public:
    // Pictures beyond either bound are refused before they are decoded: a
    // few bytes of header can announce gigabytes of pixels.
    static constexpr qint64 MaxPixels = 100'000'000;
    static constexpr int MaxSide = 30000;

    explicit JpgViewer(QWidget* parent = nullptr);
    ~JpgViewer() override;

    // Shows the picture at path. A file that is no picture shows an empty
    // window; a picture too large to show is refused with a message, and the
    // viewer reports its close at once, as if it had been shown and closed.
    void ShowPicture(const QString& path);

Q_SIGNALS:
    void WindowClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Refits the picture whenever its label changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picture decoded at no more than the screen's free area: more
    // pixels than that would never be seen.
    QPixmap ReadForScreen(const QString& path, bool* tooLarge) const;
    void FitPictureToWindow();

    Ui::JpgViewer* ui;
    QPixmap m_Picture;
};
