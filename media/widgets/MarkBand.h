#pragma once

#include <QWidget>

class QSlider;

// A strip along the foot of a slider showing the stretch between two of its
// values (the clip's start and end marks), or a tick where only one is set.
// Lies over the slider and lets every mouse event through to it.
class MarkBand : public QWidget
{
    Q_OBJECT
public:
    explicit MarkBand(QSlider* slider);

    // Slider values; -1 for no mark.
    void SetMarks(qint64 from, qint64 to);
    qint64 From() const { return m_From; }
    qint64 To() const { return m_To; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int XOf(qint64 value) const;

    QSlider* m_Slider;
    qint64 m_From = -1;
    qint64 m_To = -1;
};
