/*
 * Turns the sync command line into a SyncCommandLine: options filled in on success, or exitNow
 * with text to print for help or bad usage. QCommandLineParser does the parsing, then checks run
 * in order (the 'sync' argument, --to, the host, the ports, one selection, the keep-days and
 * min-rate ranges) and the first one that fails returns. Options that are not given keep their
 * SyncOptions defaults, which the help text for the host shows.
 */
#include "sync/SyncOptions.h"

#include <QCommandLineParser>

#include <utility>

#include "sync/SyncStatus.h"

namespace {

// A century: anything longer is a typo, not a retention policy.
constexpr int MaxKeepDays = 36500;
// Far above what the camera's Wi-Fi carries: anything more is a typo.
constexpr qint64 MaxMinRate = 1LL << 30;

}  // namespace

SyncCommandLine ParseSyncOptions(const QStringList& arguments)
{
    SyncCommandLine command;
    SyncOptions& options = command.options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copies the recordings that are new on the camera's SD card into a folder, without a window.\n"
        "An interrupted file waits in DIR/.<name>.part; the next try continues it only where the camera\n"
        "sends the part's last 64 KiB again unchanged, and otherwise fetches the file from its start.\n"
        "Exit status: 0 all synced, 1 some files failed, 2 bad usage, 3 camera unreachable or rejected,\n"
        "4 another sync is running on the folder, 130 stopped by SIGINT (Ctrl+C), SIGTERM or SIGHUP\n"
        "(the summary is printed, the file being fetched keeps its part and the lock is released).\n"
        "A DIR that does not exist yet is made, and locked, only when the first file is about to arrive."));
    parser.addPositionalArgument(QStringLiteral("sync"), QStringLiteral("Run the headless downloader."),
                                 QStringLiteral("sync"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("Folder that receives the files."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption hostOption(QStringLiteral("camera-host"),
                                        QStringLiteral("Camera address (default %1).").arg(options.endpoint.host),
                                        QStringLiteral("HOST"));
    const QCommandLineOption commandPortOption(QStringLiteral("command-port"),
                                               QStringLiteral("Command port (default 8888)."), QStringLiteral("N"));
    const QCommandLineOption httpPortOption(QStringLiteral("http-port"), QStringLiteral("HTTP file port (default 80)."),
                                            QStringLiteral("N"));
    const QCommandLineOption videosOption(QStringLiteral("videos"), QStringLiteral("Fetch videos only."));
    const QCommandLineOption photosOption(QStringLiteral("photos"), QStringLiteral("Fetch pictures only."));
    const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("Fetch videos and pictures (default)."));
    const QCommandLineOption protectedOption(QStringLiteral("protected-only"),
                                             QStringLiteral("Fetch the protected (locked) recordings only."));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          QStringLiteral("List what would be fetched and removed; change nothing."));
    const QCommandLineOption keepDaysOption(
        QStringLiteral("keep-days"),
        QStringLiteral("After a fully successful run, remove files this run or an earlier one downloaded that were "
                       "recorded more than N days ago, except protected recordings; older recordings that are not "
                       "protected are not fetched. Ages count by the camera's clock; while it is more than a day "
                       "off this computer's (or before 2010) nothing is removed and everything is fetched."),
        QStringLiteral("N"));
    const QCommandLineOption minRateOption(
        QStringLiteral("min-rate"),
        QStringLiteral("End a try of a file that brings fewer than this many bytes a second over a minute; its part "
                       "is kept for the next try (default %1, 0: never).")
            .arg(ResumableDownload::DefaultMinimumRate),
        QStringLiteral("BYTES_PER_SEC"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Trace the camera link (passwords stay hidden)."));
    parser.addOptions({toOption, hostOption, commandPortOption, httpPortOption, videosOption, photosOption, allOption,
                       protectedOption, dryRunOption, keepDaysOption, minRateOption, verboseOption});

    // Returns a copy of command, so each failing check can end parsing with a single return.
    auto fail = [&command](const QString& message) {
        command.exitNow = true;
        command.exitCode = SYNC_BAD_USAGE;
        command.output = QStringLiteral("norva-dvr sync: %1\nTry 'norva-dvr sync --help'.\n").arg(message);
        return command;
    };
    // Unknown options or an option missing its value end here, with the parser's own message.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Checked before the positional argument, so --help alone still prints the help.
    if (parser.isSet(helpOption)) {
        command.exitNow = true;
        command.output = parser.helpText();
        return command;
    }
    const QStringList positional = parser.positionalArguments();
    // value(0) is empty when there is no positional argument, so a missing 'sync' fails here too.
    if (positional.value(0) != QLatin1String("sync"))
        return fail(QStringLiteral("the first argument must be 'sync'"));
    if (positional.size() > 1)
        return fail(QStringLiteral("unexpected argument: %1").arg(positional.at(1)));

    options.folder = parser.value(toOption);
    if (options.folder.isEmpty())
        return fail(QStringLiteral("--to DIR is required"));
    if (parser.isSet(hostOption)) {
        // Trimmed so that an address of only spaces counts as no address.
        options.endpoint.host = parser.value(hostOption).trimmed();
        if (options.endpoint.host.isEmpty())
            return fail(QStringLiteral("--camera-host needs an address"));
    }
    // One loop checks both ports with ParsePort; the message names the option, as in "--http-port:
    // 'x'".
    const std::pair<const QCommandLineOption*, quint16*> ports[] = {
        {&commandPortOption, &options.endpoint.commandPort},
        {&httpPortOption, &options.endpoint.httpPort},
    };
    for (const auto& port : ports) {
        if (parser.isSet(*port.first) && !ParsePort(parser.value(*port.first), *port.second))
            return fail(QStringLiteral("--%1: '%2' is not a port number (1-65535)")
                            .arg(port.first->names().constFirst(), parser.value(*port.first)));
    }

    // Any two, even --all with --videos, are refused. --all sets nothing below and leaves the
    // SyncOptions default.
    const int selections = int(parser.isSet(videosOption)) + int(parser.isSet(photosOption)) +
                           int(parser.isSet(allOption)) + int(parser.isSet(protectedOption));
    if (selections > 1)
        return fail(QStringLiteral("choose one of --videos, --photos, --all and --protected-only"));
    if (parser.isSet(videosOption))
        options.selection = FileSelection::Videos;
    else if (parser.isSet(photosOption))
        options.selection = FileSelection::Photos;
    else if (parser.isSet(protectedOption))
        options.selection = FileSelection::Protected;

    if (parser.isSet(keepDaysOption)) {
        bool ok = false;
        options.keepDays = parser.value(keepDaysOption).toInt(&ok);
        // Fails on text that is not a whole number, on 0 and on more than 36500.
        if (!ok || options.keepDays < 1 || options.keepDays > MaxKeepDays)
            return fail(QStringLiteral("--keep-days: '%1' is not a number of days (1-%2)")
                            .arg(parser.value(keepDaysOption))
                            .arg(MaxKeepDays));
    }
    if (parser.isSet(minRateOption)) {
        bool ok = false;
        options.minRate = parser.value(minRateOption).toLongLong(&ok);
        // 0 is allowed; per the help it turns the rate floor off.
        if (!ok || options.minRate < 0 || options.minRate > MaxMinRate)
            return fail(QStringLiteral("--min-rate: '%1' is not a number of bytes a second (0-%2)")
                            .arg(parser.value(minRateOption))
                            .arg(MaxMinRate));
    }
    // Plain flags with no value to check.
    options.dryRun = parser.isSet(dryRunOption);
    options.verbose = parser.isSet(verboseOption);
    return command;
}
