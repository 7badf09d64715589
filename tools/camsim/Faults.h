#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

// The HTTP thread reads these while the main thread flips them.
struct HttpFaults {
    std::atomic<bool> error{false};   // every GET answers 500
    std::atomic<bool> breakBody{false}; // half the body, then the connection closes
    std::atomic<bool> stallBody{false}; // half the body, then a long silence
};

// Named ways in which the emulated camera misbehaves on purpose, so that a
// test can reproduce what a real camera does on a bad day. A switch is named
// on the command line and on the control channel by the same text.
struct Faults {
    bool mute = false;           // the camera answers nothing at all
    bool sdError = false;        // the card reports an error
    QSet<QString> deleteRefused; // file names whose deletion is refused
    int dropAfterEntries = -1;   // drop the link after this many listing entries; -1 is off
    int entriesSinceArmed = 0;
    bool formatError = false;    // a format fails: the status answers ERR and the card stays as it was
    bool formatMute = false;     // status queries go unanswered while a format runs
    bool otaNoVerdict = false;   // an uploaded firmware image is never judged
    qint64 uploadThrottle = 0;   // bytes per second read from the upload port; 0 is off
    HttpFaults http;

    // setting is a switch name, followed by ":" and its argument for the
    // switches that take one. Returns false for an unknown or malformed setting.
    bool set(const QString& setting, bool on);
    QStringList active() const;
};
