#include "app/PostedMessages.h"

#include <QTimer>
#include <QWidget>

#include "widgets/MessageBox.h"

PostedMessages::PostedMessages(QWidget* window) : QObject(window), m_Window(window)
{
}

void PostedMessages::Post(const QString& text)
{
    if (m_Texts.contains(text))
        return;
    m_Texts.append(text);
    if (m_Texts.size() > 1)
        return;
    QTimer::singleShot(0, this, [this] {
        // Texts posted while a box is open are shown after it, not on top.
        while (!m_Texts.isEmpty()) {
            ShowMessageBox(m_Window, m_Texts.first());
            m_Texts.removeFirst();
        }
    });
}
