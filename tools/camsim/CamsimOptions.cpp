/*
 * Turns the command line into CamsimOptions. parseOptions declares every option with its help
 * text, lets QCommandLineParser handle syntax, help and version, then hands off to readOptions.
 * readOptions checks each value in turn and stops at the first bad one, filling in the error
 * message. Options absent from the command line leave the caller's fields as they were, except
 * rcSync, glue, passwordsFirst and faults, which are always overwritten. The returned
 * OptionsResult tells the caller whether to run, print help or version, or give up.
 */
#include "tools/camsim/CamsimOptions.h"

#include "tools/camsim/Faults.h"
#include "tools/camsim/LiveStream.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Upper bound of synthetic entries: names step by one minute, and a listing
// of this size already takes the client a long while.
constexpr int MaxSyntheticVideos = 1000000;
// The encoder takes even sizes from a thumbnail up to 4K.
const QSize MinStreamSize(32, 32);
const QSize MaxStreamSize(3840, 2160);

// An unset option leaves *size untouched. The range check relies on boundedTo and expandedTo:
// boundedTo(MinStreamSize) equals the minimum only when both sides are at least 32, and
// expandedTo(MaxStreamSize) equals the maximum only when neither side exceeds it. For example,
// 30x40 bounds to 30x32 and is rejected.
bool readStreamSize(const QCommandLineParser& parser, QSize* size, QString* error)
{
    if (!parser.isSet(QStringLiteral("stream-size")))
        return true;
    const QStringList parts = parser.value(QStringLiteral("stream-size")).split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    // Anything but exactly two parts (say "640X360", which does not split on a lowercase 'x')
    // leaves both flags false, so the check below rejects it.
    const QSize wanted = parts.size() == 2 ? QSize(parts.at(0).toInt(&widthOk), parts.at(1).toInt(&heightOk)) : QSize();
    if (!widthOk || !heightOk || wanted.width() % 2 != 0 || wanted.height() % 2 != 0 ||
        wanted.boundedTo(MinStreamSize) != MinStreamSize || wanted.expandedTo(MaxStreamSize) != MaxStreamSize) {
        *error = QStringLiteral("--stream-size needs WIDTHxHEIGHT, even numbers from %1x%2 to %3x%4")
                     .arg(MinStreamSize.width())
                     .arg(MinStreamSize.height())
                     .arg(MaxStreamSize.width())
                     .arg(MaxStreamSize.height());
        return false;
    }
    *size = wanted;
    return true;
}

bool readStreamDelay(const QCommandLineParser& parser, int* delayMs, QString* error)
{
    if (!parser.isSet(QStringLiteral("stream-delay")))
        return true;
    bool isNumber = false;
    const int value = parser.value(QStringLiteral("stream-delay")).toInt(&isNumber);
    // The upper limit comes from LiveStream, so this check follows whatever delay the stream
    // accepts.
    if (!isNumber || value < 0 || value > LiveStream::MaxStartDelayMs) {
        *error = QStringLiteral("--stream-delay needs milliseconds from 0 to %1").arg(LiveStream::MaxStartDelayMs);
        return false;
    }
    *delayMs = value;
    return true;
}

bool readPort(const QCommandLineParser& parser, const QString& name, quint16* port, QString* error)
{
    if (!parser.isSet(name))
        return true;
    bool isNumber = false;
    // toUInt fails on negatives and non-digits. Port 0 passes and, as the help says, means any
    // free port.
    const uint value = parser.value(name).toUInt(&isNumber);
    if (!isNumber || value > 65535) {
        *error = QStringLiteral("--%1 needs a port number from 0 to 65535").arg(name);
        return false;
    }
    *port = static_cast<quint16>(value);
    return true;
}

bool readOptions(const QCommandLineParser& parser, CamsimOptions* options, QString* error)
{
    // Checked in this order and short-circuited, so only the first bad option is reported; options
    // read before it are already written into *options.
    if (!readPort(parser, QStringLiteral("command-port"), &options->commandPort, error) ||
        !readPort(parser, QStringLiteral("upload-port"), &options->uploadPort, error) ||
        !readPort(parser, QStringLiteral("http-port"), &options->httpPort, error) ||
        !readPort(parser, QStringLiteral("rtsp-port"), &options->rtspPort, error) ||
        !readStreamSize(parser, &options->streamSize, error) ||
        !readStreamDelay(parser, &options->streamDelayMs, error))
        return false;

    if (parser.isSet(QStringLiteral("sd"))) {
        options->sdRoot = parser.value(QStringLiteral("sd"));
        // The folder's existence is checked only here, once, at startup.
        if (!QFileInfo(options->sdRoot).isDir()) {
            *error = QStringLiteral("--sd needs an existing folder");
            return false;
        }
    }
    // isNumber starts true so that, when the option is absent, the caller's existing count still
    // goes through the range check.
    bool isNumber = true;
    if (parser.isSet(QStringLiteral("synthetic-videos")))
        options->syntheticVideos = parser.value(QStringLiteral("synthetic-videos")).toInt(&isNumber);
    if (!isNumber || options->syntheticVideos < 0 || options->syntheticVideos > MaxSyntheticVideos) {
        *error = QStringLiteral("--synthetic-videos needs a count from 0 to %1").arg(MaxSyntheticVideos);
        return false;
    }
    if (parser.isSet(QStringLiteral("synthetic-size")))
        options->syntheticSize = parser.value(QStringLiteral("synthetic-size")).toLongLong(&isNumber);
    if (!isNumber || options->syntheticSize < 0) {
        *error = QStringLiteral("--synthetic-size needs a byte count");
        return false;
    }

    if (parser.isSet(QStringLiteral("product-id")))
        options->productId = parser.value(QStringLiteral("product-id"));
    if (parser.isSet(QStringLiteral("admin-password")))
        options->adminPassword = parser.value(QStringLiteral("admin-password"));
    if (parser.isSet(QStringLiteral("maint-password")))
        options->maintPassword = parser.value(QStringLiteral("maint-password"));
    // Checked after the override, so an explicitly empty --product-id is rejected; the passwords
    // may be empty.
    if (options->productId.isEmpty()) {
        *error = QStringLiteral("--product-id must not be empty");
        return false;
    }
    // These flags are set whether or not the option appears, so a caller's earlier values never
    // survive.
    options->rcSync = !parser.isSet(QStringLiteral("no-rcsync"));
    options->glue = parser.isSet(QStringLiteral("glue"));

    // value() returns the declared default "passwords-first" when the option is absent, so the
    // check passes without it.
    const QString order = parser.value(QStringLiteral("report-order"));
    if (order != QLatin1String("passwords-first") && order != QLatin1String("productid-first")) {
        *error = QStringLiteral("--report-order is passwords-first or productid-first");
        return false;
    }
    options->passwordsFirst = order == QLatin1String("passwords-first");

    // Every --fault occurrence is kept as typed, in order. The throwaway Faults instance only
    // tests that each name is known, so no live fault switches are touched here.
    options->faults = parser.values(QStringLiteral("fault"));
    Faults probe;
    for (const QString& fault : options->faults) {
        if (!probe.set(fault, true)) {
            *error = QStringLiteral("unknown fault: ") + fault;
            return false;
        }
    }
    // Checked last, so an earlier option error is reported before any stray argument.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst();
        return false;
    }
    return true;
}

}  // namespace

OptionsResult parseOptions(const QStringList& arguments, CamsimOptions* options, QString* error, QString* usage)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the dash camera on 127.0.0.1: its command port, upload port, HTTP file server and stream port.\n"
        "Prints {\"command\":N,\"upload\":N,\"http\":N,\"rtsp\":N} when ready, then reads control commands\n"
        "(record, gps, drop, send, send-repeat, fault, sent, clear-sent, state, stream, marker, clock) on stdin, one per line.\n"
        "Faults: mute, sd-error, no-photo-notice, delete-refuse:<file>, http-error, http-break, http-stall,\n"
        "http-stall-header, http-gzip, http-oversize, drop-after-entries:<K>, endless-listing, lock-mute\n"
        "(the request for protected recordings goes unanswered), push-burst:<BYTES>, http-drop-after:<N>,\n"
        "format-error, format-mute, ota-no-verdict, upload-throttle:<bytes per second>,\n"
        "ignore-setting:<NAME> (CMD_ARGSETTING<NAME>: is answered but not applied, e.g. FrameRate),\n"
        "http-throttle:<bytes per second> (all HTTP bodies together, as over Wi-Fi).\n"
        "HTTP files carry an ETag and a Last-Modified; a Range is honoured, and with an If-Range naming\n"
        "another version of the file the whole file is sent instead.\n"
        "Every HTTP request is logged on stderr when it ends: \"camsim: http <path> <range> status=N sent=BYTES\"."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The emulator's passwords are no secrets: the help names the defaults
    // so that the client's login can be tried at once.
    const CamsimOptions defaults;
    // A default value here appears in the help and is what value() returns, but isSet stays false
    // for it, so the readers above keep the caller's field instead.
    parser.addOptions({
        {QStringLiteral("command-port"), QStringLiteral("Command port (0: any free port)."), QStringLiteral("N"), QStringLiteral("8888")},
        {QStringLiteral("upload-port"), QStringLiteral("Firmware upload port."), QStringLiteral("N"), QStringLiteral("18890")},
        {QStringLiteral("http-port"), QStringLiteral("HTTP file server port."), QStringLiteral("N"), QStringLiteral("80")},
        {QStringLiteral("rtsp-port"), QStringLiteral("Live stream port."), QStringLiteral("N"), QStringLiteral("554")},
        {QStringLiteral("stream-size"), QStringLiteral("Picture size of the live stream."), QStringLiteral("WxH"),
         QStringLiteral("640x360")},
        {QStringLiteral("stream-delay"),
         QStringLiteral("Answer the DESCRIBE of every newly set-up live stream this much later, as a slow "
                        "camera does (control: stream delay MS)."),
         QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("sd"), QStringLiteral("SD card folder holding VIDEO/*.mp4, LOCK/*.mp4 (protected) and PHOTO/*.jpg."), QStringLiteral("DIR")},
        {QStringLiteral("synthetic-videos"), QStringLiteral("Add N generated video entries."), QStringLiteral("N")},
        {QStringLiteral("synthetic-size"), QStringLiteral("Size of each generated video."), QStringLiteral("BYTES")},
        {QStringLiteral("product-id"), QStringLiteral("Product id the camera reports."), QStringLiteral("ID"), QStringLiteral("NV1234")},
        {QStringLiteral("admin-password"),
         QStringLiteral("Administrator password (default: %1).").arg(defaults.adminPassword), QStringLiteral("PW")},
        {QStringLiteral("maint-password"),
         QStringLiteral("Maintenance password (default: %1).").arg(defaults.maintPassword), QStringLiteral("PW")},
        {QStringLiteral("no-rcsync"), QStringLiteral("Leave the optional RcSync key out of the settings reply.")},
        {QStringLiteral("report-order"), QStringLiteral("When the passwords are reported: passwords-first or productid-first."),
         QStringLiteral("ORDER"), QStringLiteral("passwords-first")},
        {QStringLiteral("glue"), QStringLiteral("Write the password reports together with what they accompany.")},
        {QStringLiteral("fault"), QStringLiteral("Start with a fault switch on (repeatable)."), QStringLiteral("NAME")},
    });
    *usage = parser.helpText();
    // usage has already been filled, so the caller can print it whatever the result, including
    // Invalid.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return OptionsResult::Invalid;
    }
    // Help and version are answered before readOptions runs, so bad option values cannot block
    // them.
    if (parser.isSet(help))
        return OptionsResult::ShowHelp;
    if (parser.isSet(version))
        return OptionsResult::ShowVersion;
    return readOptions(parser, options, error) ? OptionsResult::Run : OptionsResult::Invalid;
}
