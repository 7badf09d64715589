#pragma once

// Every time-out and pause of the camera session in one place, so tests can
// shorten them. The defaults are the camera client's own.
struct SessionTimings
{
    int connectTimeoutMs = 5000;
    // After an attempt is aborted, how long until the user is told.
    int connectRetryMs = 500;
    int statusPollMs = 1000;
    // A locking sequence the camera stops answering ends after this.
    int operationTimeoutMs = 10000;
    // Pauses of the settings read before its last request and before the
    // dialog opens.
    int readPauseMs = 20;
    int dialogPauseMs = 100;
    // A settings answer that does not look whole waits this long for its
    // next piece before it is read as it is.
    int replyJoinMs = 500;
};
