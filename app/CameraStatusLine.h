#pragma once

#include <QCoreApplication>
#include <QString>

class QStatusBar;

// The main window's status line: the link's field, the camera's field, and
// a text of its own after them. The fields are kept as source texts and
// worded whenever the line is shown, so they follow a change of language;
// the own text stays through the recording poll until it is replaced.
class CameraStatusLine
{
    Q_DECLARE_TR_FUNCTIONS(TavrixCamera)
public:
    explicit CameraStatusLine(QStatusBar* bar) : m_Bar(bar) {}

    // Source texts marked with QT_TR_NOOP in the main window's context.
    void SetLinkField(const char* text) { m_Link = text; }
    void SetCameraField(const char* text) { m_Camera = text; }
    void Show(const QString& text);
    // The fields again, the own text as it is.
    void Reword() { Show(m_Text); }
    const QString& Text() const { return m_Text; }

private:
    QStatusBar* m_Bar;
    const char* m_Link = "";
    const char* m_Camera = "";
    QString m_Text;
};
