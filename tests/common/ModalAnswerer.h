#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives, so a test never
// hangs on one. It records each box's text, informative text and default
// button in order; tests assert on them. The answer NoButton presses Enter,
// as a user in a hurry would.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok, QObject* parent = nullptr);

    // The answer given to the boxes that open from now on.
    void setAnswer(QMessageBox::StandardButton answer) { m_Answer = answer; }
    QStringList texts() const { return m_Texts; }
    QStringList informativeTexts() const { return m_InformativeTexts; }
    QList<QMessageBox::StandardButton> defaultButtons() const { return m_DefaultButtons; }
    void clear()
    {
        m_Texts.clear();
        m_InformativeTexts.clear();
        m_DefaultButtons.clear();
    }

private:
    void answerOpenBoxes();

    QTimer m_Timer;
    QMessageBox::StandardButton m_Answer;
    QStringList m_Texts;
    QStringList m_InformativeTexts;
    QList<QMessageBox::StandardButton> m_DefaultButtons;
};
