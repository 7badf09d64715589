#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <cstdio>

#include "app/TavrixCamera.h"
#include "client/ClientOptions.h"
#include "client/UserFolder.h"
#include "link/TraceBudget.h"
#include "media/MediaRuntime.h"
#include "protocol/Version.h"
#include "sync/SyncCommand.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

namespace {

const int kSplashMs = 500;
const QSize kSplashSize(480, 270);

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[])
{
    // A camera that floods the link must not flood the log as well.
    TraceBudget::Install();
    // The headless downloader runs from cron, where there is no display:
    // it is dispatched before anything of the window is touched.
    if (argc > 1 && qstrcmp(argv[1], "sync") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Norva_DVR"));
        QCoreApplication::setApplicationVersion(QStringLiteral(NORVA_FULL_VERSION));
        const int status = RunSync(QCoreApplication::arguments());
        TraceBudget::FlushInstalled();
        return status;
    }

    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // Icons and images then come in their @2x renderings on a dense screen.
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication::setApplicationName(QStringLiteral("Norva_DVR"));
    QApplication::setApplicationVersion(QStringLiteral(NORVA_FULL_VERSION));
    // Attribute 10: let X11 be used from several threads (the media decoders).
    QApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(10), true);

    // The command line is read before the toolkit needs a display, so a bad
    // option or --help works anywhere. The parser needs an application
    // object for its help text; a core one needs no display.
    ClientOptions options;
    {
        QCoreApplication parsing(argc, argv);
        options = ParseClientOptions(QCoreApplication::arguments());
    }
    if (options.exitNow) {
        std::fputs(options.output.toLocal8Bit().constData(), options.exitCode == 0 ? stdout : stderr);
        return options.exitCode;
    }
    const QString traceRules = ClientTraceRules(options.verbose, qEnvironmentVariableIsSet("QT_LOGGING_RULES"));
    if (!traceRules.isEmpty())
        QLoggingCategory::setFilterRules(traceRules);
    if (!HasDisplay()) {
        std::fputs("norva-dvr: no display (DISPLAY is not set). Run it under a virtual display, for example:\n"
                   "  xvfb-run -a build/bin/norva-dvr\n",
                   stderr);
        return 1;
    }
    // Before anything reads Setting.txt or picks the video folder.
    QString folderError;
    if (options.userFolder && !EnterUserFolder(folderError)) {
        std::fprintf(stderr, "norva-dvr: %s\n", folderError.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    // Read through QIcon, which picks the @2x rendering on a dense screen.
    const QPixmap splashImage = QIcon(QStringLiteral(":/Icon/Resource/SplashQuorl.png")).pixmap(kSplashSize);
    QIcon appIcon(QStringLiteral(":/Icon/Resource/AppIconQuorl.ico"));
    for (const char* larger : {":/Icon/Resource/AppIconQuorl.png", ":/Icon/Resource/AppIconQuorl@2x.png"})
        appIcon.addFile(QLatin1String(larger));
    // Start-up goes on without them, but a build that lost its resources
    // must not go unnoticed.
    if (splashImage.isNull() || appIcon.isNull())
        qWarning("norva-dvr: the splash image or the application icon is missing from the program's resources");
    QSplashScreen splash(splashImage);
    splash.show();
    QApplication::processEvents();
    QThread::msleep(kSplashMs);

    TavrixCamera window(options.endpoint);
    QObject::connect(&window, &TavrixCamera::QuitRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    QApplication::setWindowIcon(appIcon);
    window.show();
    splash.finish(&window);
    qCDebug(lcWindow) << "main window shown";
    // Nothing before needs GStreamer, whose start takes a second or more:
    // the window is up meanwhile, and a player opened early waits for it.
    MediaRuntime::StartInBackground(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    const int status = QApplication::exec();
    TraceBudget::FlushInstalled();
    return status;
}
