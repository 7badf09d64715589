#pragma once

#include <QString>
#include <QStringList>

#include "files/ResumableDownload.h"
#include "protocol/CameraEndpoint.h"

// Which of the card's files a run fetches.
enum class FileSelection { All, Videos, Photos, Protected };

struct SyncOptions
{
    CameraEndpoint endpoint;
    QString folder;
    FileSelection selection = FileSelection::All;
    bool dryRun = false;
    int keepDays = 0;  // 0: nothing is ever removed
    // A transfer slower than this (bytes a second) over a whole window ends
    // its try; 0: never.
    qint64 minRate = ResumableDownload::DefaultMinimumRate;
    bool verbose = false;
};

// The command line of "norva-dvr sync", read before anything else happens.
struct SyncCommandLine
{
    SyncOptions options;
    bool exitNow = false;  // help printed or the command line was wrong
    int exitCode = 0;
    QString output;        // help for stdout, or the error for stderr
};

// arguments: the whole command line, "norva-dvr sync ...".
SyncCommandLine ParseSyncOptions(const QStringList& arguments);
