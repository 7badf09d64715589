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
    bool verbose = false;     // --verbose: the norva.* traces on the error stream
    bool exitNow = false;  // --help or --version printed; nothing else to do
    int exitCode = 0;      // 2 when the command line was wrong
    QString output;        // what to print before exiting (stdout for help and version, stderr for errors)
};

ClientOptions ParseClientOptions(const QStringList& arguments);

// The logging rules a start sets: the norva.* traces are for whoever debugs
// the client, so a start from the desktop or a terminal is quiet unless
// --verbose asks for them. A QT_LOGGING_RULES of the user's own
// (userRules) leaves the traces as Qt has them; Qt applies it over whatever
// the program sets, so it also has the last word after --verbose. Empty:
// nothing to set.
QString ClientTraceRules(bool verbose, bool userRules);
