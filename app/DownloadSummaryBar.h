#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

// The account of the last download queue, below the file table: how many
// files were saved, failed and skipped, and where, beside a button that
// opens that folder. It has a line of its own, so the status line's
// connection fields and the poll that rewrites them leave it alone, and it
// stays until the window hides it. The folder is shortened in its middle to
// whatever room the line leaves; the tooltip names it whole.
class DownloadSummaryBar : public QWidget
{
    Q_OBJECT
public:
    // openFolder is the action the button stands for.
    explicit DownloadSummaryBar(QAction* openFolder, QWidget* parent = nullptr);

    void ShowSummary(int saved, int failed, int skipped, const QString& folder);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Words the summary in the language in force, for the label's width.
    void Word();

    QLabel* m_Label;
    QToolButton* m_Button;
    int m_Saved = 0;
    int m_Failed = 0;
    int m_Skipped = 0;
    QString m_Folder;
};
