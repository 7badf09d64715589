/*
 * Turns the camera client's questions and download problems into the main window's message boxes
 * and texts. Ask shows a box whose buttons depend on the question's kind and reduces the answer to
 * go on or not. DownloadProblem only words a problem and shows nothing.
 */
#include "app/ClientWording.h"

#include <QMessageBox>
#include <QStringList>

#include "widgets/MessageBox.h"

bool ClientWording::Ask(QWidget* parent, const ClientQuestion& question)
{
    // At most ten names: a user who picked a hundred rows reads the start.
    const int shown = 10;
    // With 25 names, the list holds the first ten and a last line "...", so the box stays
    // readable.
    QStringList names = question.names.mid(0, shown);
    if (question.names.size() > shown)
        names << QStringLiteral("...");
    switch (question.kind) {
    case ClientQuestion::Kind::DownloadAgain:
        // Anything but Yes gives false.
        return ShowMessageBox(parent,
                              tr("These files are already in the video folder with the size the camera lists:\n%1\n\n"
                                 "Download them again?")
                                  .arg(names.join(QLatin1Char('\n'))),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    // The names here are the protected recordings only: an empty list asks the plain question;
    // otherwise %n counts all names, not just the ten shown.
    case ClientQuestion::Kind::Delete: {
        const QString text = tr("Are you sure you want to delete the selected file(s)?");
        // A protected recording is one the driver chose to keep: the question
        // names it, and Enter or Escape keeps it.
        const QMessageBox::StandardButton answer =
            question.names.isEmpty()
                ? ShowMessageBox(parent, text, QMessageBox::Ok | QMessageBox::Cancel)
                : AskMessageBox(parent, text,
                                tr("The selection holds %n protected recording(s):", nullptr, question.names.size()) +
                                    QLatin1Char('\n') + names.join(QLatin1Char('\n')));
        return answer == QMessageBox::Ok;
    }
    case ClientQuestion::Kind::LogIn:
        return ShowMessageBox(parent, tr("Please log in before changing the camera.\nLog in now?"),
                              QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    // Reached only for a kind outside the listed values; it answers no.
    return false;
}

QString ClientWording::DownloadProblem(DownloadQueue::Problem problem, const QString& detail)
{
    switch (problem) {
    case DownloadQueue::Problem::NoFileName:
        return tr("File not found!!!");
    case DownloadQueue::Problem::NetworkError:
        return tr("File download fail. Please check connection!!!");
    case DownloadQueue::Problem::Canceled:
        return tr("Download canceled!!!");
    case DownloadQueue::Problem::FolderUnusable:
        // Only this problem uses detail, the folder named in the message.
        return tr("Files cannot be saved in the video folder \"%1\".\nPlease choose another folder in "
                  "Local Setup.")
            .arg(detail);
    }
    // A value outside the listed problems gives an empty text.
    return QString();
}
