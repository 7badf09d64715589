#pragma once

#include <QString>
#include <QStringList>

#include "protocol/CameraEndpoint.h"

// The command line of norva-dvr. Without options the client talks to the
// camera at its fixed address; the options move it (for the emulator).
struct ClientOptions
{
    CameraEndpoint endpoint;
    bool userFolder = false;  // --user-folder: work in the user's own folder (the desktop entry's start)
    bool exitNow = false;  // --help or --version printed; nothing else to do
    int exitCode = 0;      // 2 when the command line was wrong
    QString output;        // what to print before exiting (stdout for help and version, stderr for errors)
};

ClientOptions ParseClientOptions(const QStringList& arguments);
