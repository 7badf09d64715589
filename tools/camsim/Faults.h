#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

// The HTTP thread reads these while the main thread flips them.
struct HttpFaults {
    std::atomic<bool> error{false};       // every GET answers 500
    std::atomic<bool> breakBody{false};   // half the body, then the connection closes
    std::atomic<bool> stallBody{false};   // half the body, then a long silence
    std::atomic<bool> stallHeader{false}; // the request is taken, then a long silence before any header
    std::atomic<bool> gzip{false};        // a small gzip body that inflates to a gibibyte
    std::atomic<bool> oversize{false};    // the file, then more bytes in chunks without end
    std::atomic<qint64> dropAfterBytes{-1}; // every body is cut after this many bytes; -1 is off
    std::atomic<qint64> throttle{0};      // bytes per second of all bodies together, as over Wi-Fi; 0 is off
};

// Named ways in which the emulated camera misbehaves on purpose, so that a
// test can reproduce what a real camera does on a bad day. A switch is named
// on the command line and on the control channel by the same text.
struct Faults {
    // The largest burst push-burst writes, so a typing error cannot exhaust memory.
    static constexpr qint64 MaxBurstBytes = 64LL << 20;

    bool mute = false;           // the camera answers nothing at all
    bool sdError = false;        // the card reports an error
    bool noPhotoNotice = false;  // a photograph is stored but never announced
    QSet<QString> deleteRefused; // file names whose deletion is refused
    int dropAfterEntries = -1;   // drop the link after this many listing entries; -1 is off
    int entriesSinceArmed = 0;
    bool endlessListing = false; // every listing step answers a new made-up entry, never the end
    bool lockMute = false;       // the request for the protected list goes unanswered
    qint64 pushBurstBytes = -1;  // a burst of this many bytes greets every client; -1 is off
    bool formatError = false;    // a format fails: the status answers ERR and the card stays as it was
    bool formatMute = false;     // status queries go unanswered while a format runs
    bool otaNoVerdict = false;   // an uploaded firmware image is never judged
    qint64 uploadThrottle = 0;   // bytes per second read from the upload port; 0 is off
    // Names of CMD_ARGSETTING<name>: writes the camera answers like any
    // other but does not apply, as firmware that rejects a value in silence.
    QSet<QString> ignoredSettings;
    HttpFaults http;

    // setting is a switch name, followed by ":" and its argument for the
    // switches that take one. Returns false for an unknown or malformed setting.
    bool set(const QString& setting, bool on);
    QStringList active() const;
};
