/*
 * Starts the simulated camera. It parses options, wires SIGTERM and SIGINT to quit, and builds the
 * shared state, faults and card. It then opens the command, upload, RTSP and HTTP servers in turn,
 * exiting with status 1 on the first that cannot listen. Once all are up, it writes their bound
 * ports as one JSON line on the control channel and serves control commands until the event loop
 * ends. Stack objects are destroyed in reverse order, so the control channel goes before the
 * servers, and the card before its temporary folder.
 */
#include "tools/camsim/CameraCore.h"
#include "tools/camsim/CameraState.h"
#include "tools/camsim/CamsimOptions.h"
#include "tools/camsim/CommandServer.h"
#include "tools/camsim/ControlChannel.h"
#include "tools/camsim/ControlCommands.h"
#include "tools/camsim/Faults.h"
#include "tools/camsim/HttpFileServer.h"
#include "tools/camsim/LiveStream.h"
#include "tools/camsim/SdCard.h"
#include "tools/camsim/SignalWatcher.h"
#include "tools/camsim/UploadSink.h"
#include "protocol/Version.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {

CameraState initialState(const CamsimOptions& options)
{
    CameraState state;
    state.productId = options.productId;
    state.adminPassword = options.adminPassword;
    state.maintPassword = options.maintPassword;
    state.passwordsFirst = options.passwordsFirst;
    state.glueReports = options.glue;
    state.reportsRcSync = options.rcSync;
    return state;
}

int fail(const QString& what)
{
    std::fprintf(stderr, "camsim: %s\n", qPrintable(what));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    ControlChannel::reserveStdin();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camsim"));
    // Log lines carry the message alone, without category or level.
    qSetMessagePattern(QStringLiteral("%{message}"));

    CamsimOptions options;
    QString error;
    QString usage;
    switch (parseOptions(QCoreApplication::arguments(), &options, &error, &usage)) {
    case OptionsResult::ShowHelp:
        std::fputs(qPrintable(usage), stdout);
        return 0;
    case OptionsResult::ShowVersion:
        std::printf("camsim %s\n", NORVA_VERSION);
        return 0;
    case OptionsResult::Invalid:
        std::fprintf(stderr, "camsim: %s\n\n%s", qPrintable(error), qPrintable(usage));
        // Exit status 2 marks bad options, as against 1 for a failure at start-up.
        return 2;
    case OptionsResult::Run:
        break;
    }
    // A client that goes away mid-write must not take the camera with it.
    std::signal(SIGPIPE, SIG_IGN);

    SignalWatcher stopSignals;
    if (!stopSignals.install())
        return fail(QStringLiteral("cannot watch for SIGTERM and SIGINT"));
    QObject::connect(&stopSignals, &SignalWatcher::stopRequested, &app, &QCoreApplication::quit);

    CameraState state = initialState(options);
    Faults faults;
    for (const QString& fault : options.faults)
        faults.set(fault, true);
    // A camera always has a card to store its photographs on.
    QTemporaryDir spareCard;
    if (options.sdRoot.isEmpty())
        options.sdRoot = spareCard.path();
    SdCard card(options.sdRoot, options.syntheticVideos, options.syntheticSize);
    CameraCore core(state, card, faults);

    CommandServer commands(core, faults);
    if (!commands.listen(options.commandPort))
        return fail(QStringLiteral("command port: ") + commands.errorString());
    UploadSink upload(faults);
    if (!upload.listen(options.uploadPort))
        return fail(QStringLiteral("upload port: ") + upload.errorString());
    LiveStream stream(options.streamSize);
    stream.setStartDelay(options.streamDelayMs);
    if (!stream.listen(options.rtspPort, &error))
        return fail(QStringLiteral("stream port: ") + error);
    QObject::connect(&upload, &UploadSink::uploadReceived, &core, &CameraCore::judgeUpload);
    HttpFileServer http(card, faults.http);
    const int httpPort = http.bind(options.httpPort);
    if (httpPort < 0)
        return fail(QStringLiteral("HTTP port %1 cannot be bound").arg(options.httpPort));
    if (!http.start())
        return fail(QStringLiteral("the HTTP server did not start"));

    // These are the ports actually bound, so a server asked for port 0 reports the port the system
    // chose.
    ControlChannel::writeLine(QStringLiteral("{\"command\":%1,\"upload\":%2,\"http\":%3,\"rtsp\":%4}")
                                  .arg(commands.port())
                                  .arg(upload.port())
                                  .arg(httpPort)
                                  .arg(stream.port())
                                  .toLatin1());

    ControlCommands control(state, faults, commands, card, upload, stream);
    ControlChannel channel;
    // The channel is the context object, so the lambda is dropped along with it. Each line's
    // result goes back through answer.
    QObject::connect(&channel, &ControlChannel::lineReceived, &channel,
                     [&control](const QString& line) { ControlChannel::answer(control.run(line)); });
    channel.start();

    // The status is the one quit passes, which is 0 when a stop signal ended the loop.
    const int status = QCoreApplication::exec();
    qDebug().noquote() << "camsim: stopped";
    return status;
}
