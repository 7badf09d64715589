/*
 * Parses the norva-dvr command line into ClientOptions and chooses the logging rules for a start.
 * ParseClientOptions registers the host, user-folder, verbose and four port options. It returns
 * early with exitNow set on a parse error (exit code 2), on help or on version. Otherwise it
 * overwrites only the endpoint fields whose options were given, keeping the defaults for the rest.
 * ClientTraceRules maps the verbose flag and the user's own rules to a rule string.
 */
#include "client/ClientOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The help names the program from the application object, but the command
// line is read before there is one (a display may be missing): without this
// one, --help crashed.
QString HelpText(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (QCoreApplication::instance() != nullptr)
        return parser.helpText();
    QByteArray program = arguments.value(0).toLocal8Bit();
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    // The temporary application exists until the function returns, so the help text is read while
    // it lives; argv points into program, which outlives it, and argc is a variable because the
    // constructor takes it by reference.
    const QCoreApplication naming(argc, argv);
    return parser.helpText();
}

}  // namespace

ClientOptions ParseClientOptions(const QStringList& arguments)
{
    ClientOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Norva_DVR: client for the Wi-Fi dash camera.\n"
                                                    "'norva-dvr sync --help' describes the headless downloader."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // The default named in the help comes from the endpoint itself, so the text follows whatever
    // default the endpoint carries.
    const QCommandLineOption hostOption(QStringLiteral("camera-host"),
                                        QStringLiteral("Camera address (default %1).").arg(options.endpoint.host),
                                        QStringLiteral("HOST"));
    struct PortOption
    {
        QCommandLineOption option;
        quint16* target;
    };
    // Each port option carries a pointer to its endpoint field, so one loop registers all four and
    // another parses each value straight into place.
    const PortOption ports[] = {
        {QCommandLineOption(QStringLiteral("command-port"), QStringLiteral("Command port (default 8888)."),
                            QStringLiteral("N")),
         &options.endpoint.commandPort},
        {QCommandLineOption(QStringLiteral("upload-port"), QStringLiteral("Firmware upload port (default 18890)."),
                            QStringLiteral("N")),
         &options.endpoint.uploadPort},
        {QCommandLineOption(QStringLiteral("http-port"), QStringLiteral("HTTP file port (default 80)."),
                            QStringLiteral("N")),
         &options.endpoint.httpPort},
        {QCommandLineOption(QStringLiteral("rtsp-port"), QStringLiteral("RTSP stream port (default 554)."),
                            QStringLiteral("N")),
         &options.endpoint.rtspPort},
    };
    const QCommandLineOption userFolderOption(
        QStringLiteral("user-folder"),
        QStringLiteral("Keep Setting.txt in $XDG_DATA_HOME/norva-dvr (default ~/.local/share/norva-dvr) instead "
                       "of the working directory; its first start sets the video folder to Norva_DVR in the "
                       "user's videos folder (~/Videos/Norva_DVR)."));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("Write the client's traces (norva.*) to the error stream; passwords stay hidden. Without it "
                       "they are off, unless QT_LOGGING_RULES says otherwise."));
    parser.addOption(hostOption);
    parser.addOption(userFolderOption);
    parser.addOption(verboseOption);
    for (const PortOption& port : ports)
        parser.addOption(port.option);

    // Marks the options as a failure with exit code 2 and a newline-ended message, then returns a
    // copy that the caller hands back at once.
    auto fail = [&options](const QString& message) {
        options.exitNow = true;
        options.exitCode = 2;
        options.output = message + QLatin1Char('\n');
        return options;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Any positional argument fails the parse; only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    // Help is checked before version, so help wins when both are given; both leave exitCode at 0.
    if (parser.isSet(helpOption)) {
        options.exitNow = true;
        options.output = HelpText(parser, arguments);
        return options;
    }
    if (parser.isSet(versionOption)) {
        options.exitNow = true;
        options.output = QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return options;
    }
    options.userFolder = parser.isSet(userFolderOption);
    options.verbose = parser.isSet(verboseOption);
    if (parser.isSet(hostOption)) {
        options.endpoint.host = parser.value(hostOption).trimmed();
        // A host that is empty or only spaces fails rather than falling back to the default.
        if (options.endpoint.host.isEmpty())
            return fail(QStringLiteral("--camera-host needs an address"));
    }
    for (const PortOption& port : ports) {
        // Only ports given on the command line are parsed. The first bad value ends the parse, and
        // the message names the option by its first name.
        if (parser.isSet(port.option) && !ParsePort(parser.value(port.option), *port.target))
            return fail(QStringLiteral("--%1: '%2' is not a port number (1-65535)")
                            .arg(port.option.names().first(), parser.value(port.option)));
    }
    return options;
}

QString ClientTraceRules(bool verbose, bool userRules)
{
    // Verbose takes precedence over userRules here; with userRules alone the empty result leaves
    // Qt's own rules in force.
    if (verbose)
        return QStringLiteral("norva.*.debug=true");
    return userRules ? QString() : QStringLiteral("norva.*.debug=false");
}
