#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives, so a test never
// hangs on one. It records each box's text in order; tests assert on them.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok, QObject* parent = nullptr);

    // The answer given to the boxes that open from now on.
    void setAnswer(QMessageBox::StandardButton answer) { m_Answer = answer; }
    QStringList texts() const { return m_Texts; }
    void clear() { m_Texts.clear(); }

private:
    void answerOpenBoxes();

    QTimer m_Timer;
    QMessageBox::StandardButton m_Answer;
    QStringList m_Texts;
};
