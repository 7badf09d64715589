#pragma once

#include <QImage>
#include <QWidget>

// Shows the newest picture of a player, as large as fits and with its
// proportions kept; the rest of the widget stays black.
class FrameView : public QWidget
{
    Q_OBJECT
public:
    explicit FrameView(QWidget* parent = nullptr);

    void ShowFrame(const QImage& frame);
    const QImage& CurrentFrame() const { return m_Frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_Frame;
};
