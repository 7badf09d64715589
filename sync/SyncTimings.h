#pragma once

#include "files/ResumableDownload.h"
#include "link/SessionTimings.h"

// Every time-out and pause of a sync run, so that tests can shorten them.
struct SyncTimings
{
    SessionTimings session;
    // A camera of ours reports its identity right after a connection; one
    // that stays silent this long is not going to.
    int identifyTimeoutMs = 10000;
    // A transfer that brings no byte for this long has failed.
    int stallTimeoutMs = 30000;
    // The window over which a transfer must keep up the options' minRate.
    int rateWindowMs = ResumableDownload::DefaultRateWindowMs;
    // Between a failed try of a file and the next; a link that just dropped
    // needs a moment before the camera accepts it again.
    int retryPauseMs = 1000;
    // The first try of a file and its retries.
    int attemptsPerFile = 4;
    // keep-days asks the camera for its clock; a camera silent this long is
    // judged by this computer's clock.
    int clockTimeoutMs = 3000;
};
