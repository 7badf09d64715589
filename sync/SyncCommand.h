#pragma once

#include <QStringList>

#include "sync/SyncFolder.h"
#include "sync/SyncOptions.h"
#include "sync/SyncTimings.h"

class QIODevice;

// "norva-dvr sync" from its command line to its exit status (a
// Tag_SyncStatus). Needs a QCoreApplication and no display.
int RunSync(const QStringList& arguments);

// One run with its options read: the folder and its lock (SyncFolder), the
// job, keep-days and the closing summary. terminal: out is a terminal, so
// progress is drawn. stopOnSignals: SIGINT, SIGTERM and SIGHUP end the run
// as SYNC_INTERRUPTED, with its summary, and the lock released.
int ExecuteSync(const SyncOptions& options, const SyncTimings& timings, QIODevice& out, QIODevice& err,
                bool terminal, bool stopOnSignals = false);
