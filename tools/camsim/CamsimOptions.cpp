#include "tools/camsim/CamsimOptions.h"

#include "tools/camsim/Faults.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Upper bound of synthetic entries: names step by one minute, and a listing
// of this size already takes the client a long while.
constexpr int MaxSyntheticVideos = 1000000;

bool readPort(const QCommandLineParser& parser, const QString& name, quint16* port, QString* error)
{
    if (!parser.isSet(name))
        return true;
    bool isNumber = false;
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
    if (!readPort(parser, QStringLiteral("command-port"), &options->commandPort, error) ||
        !readPort(parser, QStringLiteral("upload-port"), &options->uploadPort, error) ||
        !readPort(parser, QStringLiteral("http-port"), &options->httpPort, error) ||
        !readPort(parser, QStringLiteral("rtsp-port"), &options->rtspPort, error))
        return false;

    if (parser.isSet(QStringLiteral("sd"))) {
        options->sdRoot = parser.value(QStringLiteral("sd"));
        if (!QFileInfo(options->sdRoot).isDir()) {
            *error = QStringLiteral("--sd needs an existing folder");
            return false;
        }
    }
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
    if (options->productId.isEmpty()) {
        *error = QStringLiteral("--product-id must not be empty");
        return false;
    }
    options->rcSync = !parser.isSet(QStringLiteral("no-rcsync"));
    options->glue = parser.isSet(QStringLiteral("glue"));

    const QString order = parser.value(QStringLiteral("report-order"));
    if (order != QLatin1String("passwords-first") && order != QLatin1String("productid-first")) {
        *error = QStringLiteral("--report-order is passwords-first or productid-first");
        return false;
    }
    options->passwordsFirst = order == QLatin1String("passwords-first");

    options->faults = parser.values(QStringLiteral("fault"));
    Faults probe;
    for (const QString& fault : options->faults) {
        if (!probe.set(fault, true)) {
            *error = QStringLiteral("unknown fault: ") + fault;
            return false;
        }
    }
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
        "(record, gps, drop, send, send-repeat, fault, sent, clear-sent, state) on stdin, one per line.\n"
        "Faults: mute, sd-error, delete-refuse:<file>, http-error, http-break, http-stall, drop-after-entries:<K>,\n"
        "format-error, format-mute, ota-no-verdict, upload-throttle:<bytes per second>."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("command-port"), QStringLiteral("Command port (0: any free port)."), QStringLiteral("N"), QStringLiteral("8888")},
        {QStringLiteral("upload-port"), QStringLiteral("Firmware upload port."), QStringLiteral("N"), QStringLiteral("18890")},
        {QStringLiteral("http-port"), QStringLiteral("HTTP file server port."), QStringLiteral("N"), QStringLiteral("80")},
        {QStringLiteral("rtsp-port"), QStringLiteral("Live stream port."), QStringLiteral("N"), QStringLiteral("554")},
        {QStringLiteral("sd"), QStringLiteral("SD card folder holding VIDEO/*.mp4 and PHOTO/*.jpg."), QStringLiteral("DIR")},
        {QStringLiteral("synthetic-videos"), QStringLiteral("Add N generated video entries."), QStringLiteral("N")},
        {QStringLiteral("synthetic-size"), QStringLiteral("Size of each generated video."), QStringLiteral("BYTES")},
        {QStringLiteral("product-id"), QStringLiteral("Product id the camera reports."), QStringLiteral("ID"), QStringLiteral("NV1234")},
        {QStringLiteral("admin-password"), QStringLiteral("Administrator password."), QStringLiteral("PW")},
        {QStringLiteral("maint-password"), QStringLiteral("Maintenance password."), QStringLiteral("PW")},
        {QStringLiteral("no-rcsync"), QStringLiteral("Leave the optional RcSync key out of the settings reply.")},
        {QStringLiteral("report-order"), QStringLiteral("When the passwords are reported: passwords-first or productid-first."),
         QStringLiteral("ORDER"), QStringLiteral("passwords-first")},
        {QStringLiteral("glue"), QStringLiteral("Write the password reports together with what they accompany.")},
        {QStringLiteral("fault"), QStringLiteral("Start with a fault switch on (repeatable)."), QStringLiteral("NAME")},
    });
    *usage = parser.helpText();
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return OptionsResult::Invalid;
    }
    if (parser.isSet(help))
        return OptionsResult::ShowHelp;
    return readOptions(parser, options, error) ? OptionsResult::Run : OptionsResult::Invalid;
}
