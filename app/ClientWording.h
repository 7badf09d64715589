#pragma once

#include <QCoreApplication>
#include <QString>

#include "client/CameraClient.h"
#include "files/DownloadQueue.h"

class QWidget;

// How the main window words what the camera client asks and reports; the
// texts are the main window's own.
class ClientWording
{
    Q_DECLARE_TR_FUNCTIONS(TavrixCamera)
public:
    // Shows the question in a box and returns the user's answer: whether to
    // go on.
    static bool Ask(QWidget* parent, const ClientQuestion& question);
    static QString DownloadProblem(DownloadQueue::Problem problem, const QString& detail);
};
