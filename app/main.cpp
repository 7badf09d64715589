#include <QApplication>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <cstdio>

#include "app/ClientOptions.h"
#include "app/TavrixCamera.h"
#include "media/MediaRuntime.h"

namespace {

const int kSplashMs = 500;

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setApplicationName(QStringLiteral("Norva_DVR"));
    QApplication::setApplicationVersion(QStringLiteral(NORVA_VERSION));
    // Attribute 10: let X11 be used from several threads (the media decoders).
    QApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(10), true);

    // The command line is read before the toolkit needs a display, so a bad
    // option or --help works anywhere.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ClientOptions options = ParseClientOptions(arguments);
    if (options.exitNow) {
        std::fputs(options.output.toLocal8Bit().constData(), options.exitCode == 0 ? stdout : stderr);
        return options.exitCode;
    }
    if (!HasDisplay()) {
        std::fputs("norva-dvr: no display (DISPLAY is not set). Run it under a virtual display, for example:\n"
                   "  xvfb-run -a build/bin/norva-dvr\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QSplashScreen splash(QPixmap(QStringLiteral(":/Icon/Resource/SplashQuorl.png")));
    splash.show();
    QApplication::processEvents();
    QThread::msleep(kSplashMs);
    MediaRuntime::SetPluginDirectory(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));

    TavrixCamera window(options.endpoint);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Icon/Resource/AppIconQuorl.ico")));
    window.show();
    splash.finish(&window);
    return QApplication::exec();
}
