#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Boxes for outcomes reported from inside a network callback: a box opens
// once control is back in the event loop. Posted boxes open one at a time,
// and a text already waiting is not added again.
class PostedMessages : public QObject
{
    Q_OBJECT
public:
    explicit PostedMessages(QWidget* window);

    void Post(const QString& text);

private:
    QWidget* m_Window;
    // The first is the box shown now.
    QStringList m_Texts;
};
