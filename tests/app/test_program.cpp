// The built program as a user starts it: its command line answers without a
// display or an application object of the caller's, its resources are
// compiled into it, it is quiet unless asked for its traces, and its start
// from the desktop keeps the settings in the data folder and the downloads
// in the user's videos folder.

#include <QProcess>
#include <QtTest>

#include "tests/common/CamsimProcess.h"

namespace {

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

Run RunProgram(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NORVA_DVR_PATH), arguments);
    Run run;
    if (!program.waitForFinished(CamsimProcess::scaledTimeout(10000))) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    run.status = program.exitStatus();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

QProcessEnvironment Offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

void Stop(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(CamsimProcess::scaledTimeout(5000))) {
        program.kill();
        program.waitForFinished();
    }
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

}  // namespace

class ProgramTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void startsWithItsResourcesAndCatalogues();
    void gstreamerStartsOnceTheWindowShows();
    void tracesOnlyWhenAskedFor_data();
    void tracesOnlyWhenAskedFor();
    void userFolderHoldsTheSettingsAndVideoFolder_data();
    void userFolderHoldsTheSettingsAndVideoFolder();
    void userFolderThatCannotBeMade();
};

void ProgramTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--camera-host" << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--command-port" << "";
    QTest::newRow("--help names --verbose") << QStringList{"--help"} << 0 << "--verbose" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Norva_DVR 1.2.3" << "";
    QTest::newRow("bad port") << QStringList{"--http-port", "0"} << 2 << "" << "--http-port";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "bogus";
    QTest::newRow("no display") << QStringList{} << 1 << "" << "no display";
}

void ProgramTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    const Run run = RunProgram(arguments, WithoutDisplay());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
}

void ProgramTest::startsWithItsResourcesAndCatalogues()
{
    // The window is built once the splash has shown: its banner (a trace,
    // so --verbose) tells that start-up went past the resources. The working directory holds no
    // catalogues, so the ones beside the program are read, in the language a
    // new Setting.txt stores (Japanese).
    QTemporaryDir workDir;
    QProcess program;
    program.setProcessEnvironment(Offscreen());
    program.setWorkingDirectory(workDir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NORVA_DVR_PATH), {QStringLiteral("--verbose")});
    QVERIFY(program.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("successfully load Language_jp file."),
                             CamsimProcess::scaledTimeout(10000));
    Stop(program);
    output += program.readAll();
    QVERIFY2(!output.contains("missing from the program's resources"), output.constData());
    QVERIFY(output.contains("Build Date is"));
}

void ProgramTest::gstreamerStartsOnceTheWindowShows()
{
    // GStreamer's start takes a second or more: the window is built and
    // shown first, and GStreamer reports itself ready from its own thread
    // afterwards.
    QTemporaryDir workDir;
    QProcess program;
    program.setProcessEnvironment(Offscreen());
    program.setWorkingDirectory(workDir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NORVA_DVR_PATH), QStringList{QStringLiteral("--verbose")});
    QVERIFY(program.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("GStreamer 1."),
                             CamsimProcess::scaledTimeout(15000));
    Stop(program);
    const int built = output.indexOf("Build Date is");
    const int shown = output.indexOf("main window shown");
    const int ready = output.indexOf("GStreamer 1.");
    QVERIFY2(built >= 0 && shown > built && ready > shown, output.constData());
}

void ProgramTest::tracesOnlyWhenAskedFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("loggingRules");  // QT_LOGGING_RULES; empty: not set
    QTest::addColumn<bool>("traced");
    QTest::newRow("a start from the desktop") << QStringList() << QString() << false;
    QTest::newRow("--verbose") << QStringList{"--verbose"} << QString() << true;
    QTest::newRow("rules of the user's own") << QStringList() << "qt.widgets.*=false" << true;
}

void ProgramTest::tracesOnlyWhenAskedFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, loggingRules);
    QFETCH(bool, traced);
    QTemporaryDir workDir;
    QProcessEnvironment environment = Offscreen();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!loggingRules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workDir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NORVA_DVR_PATH), arguments);
    QVERIFY(program.waitForStarted());
    // The offscreen platform says this when the main window shows, after
    // the window's banner and catalogue traces would have been written.
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("propagateSizeHints"),
                             CamsimProcess::scaledTimeout(10000));
    Stop(program);
    output += program.readAll();
    QVERIFY2(output.contains("norva.window: ") == traced, output.constData());
    QVERIFY2(output.contains("norva.") == traced, output.constData());
}

void ProgramTest::userFolderHoldsTheSettingsAndVideoFolder_data()
{
    QTest::addColumn<QByteArray>("userDirs");  // user-dirs.dirs; empty: none
    QTest::addColumn<QString>("videos");       // below the home folder
    QTest::newRow("XDG videos folder") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Filme\"\n") << "Filme";
    QTest::newRow("no XDG folders") << QByteArray() << "Videos";
}

void ProgramTest::userFolderHoldsTheSettingsAndVideoFolder()
{
    // As the desktop entry starts it: the folder and its missing parents are
    // made, and the new Setting.txt is written there rather than where the
    // program was started; it names a Norva_DVR folder in the user's videos
    // folder, made then, as the video folder, and holds the five settings.
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, videos);
    QTemporaryDir home;
    QTemporaryDir startedIn;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config")));
    if (!userDirs.isEmpty()) {
        QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly) && dirs.write(userDirs) == userDirs.size());
    }
    QProcessEnvironment environment = Offscreen();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
    const QString folder = home.filePath(QStringLiteral("share/norva-dvr"));
    const QString videoFolder = home.filePath(videos + QStringLiteral("/Norva_DVR"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(startedIn.path());
    program.start(QStringLiteral(NORVA_DVR_PATH),
                  {QStringLiteral("--user-folder"), QStringLiteral("--camera-host"), QStringLiteral("127.0.0.1")});
    QVERIFY(program.waitForStarted());
    const QByteArray videoLine = "Video_Path\t\t" + QFile::encodeName(videoFolder) + '\n';
    QByteArray settings;
    const auto settingsNameTheVideos = [&] {
        QFile file(folder + QStringLiteral("/Setting.txt"));
        settings = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return settings.contains(videoLine);
    };
    QTRY_VERIFY_WITH_TIMEOUT(settingsNameTheVideos(), CamsimProcess::scaledTimeout(10000));
    Stop(program);
    QVERIFY(QFileInfo(videoFolder).isDir());
    QVERIFY(!QFile::exists(startedIn.filePath(QStringLiteral("Setting.txt"))));
    QStringList keys;
    for (const QByteArray& line : settings.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            keys << QString::fromUtf8(line.split('\t').first());
    }
    QCOMPARE(keys, QStringList({"Video_Path", "Camera_IP", "Connect_Port", "Language", "Thumbnail"}));
}

void ProgramTest::userFolderThatCannotBeMade()
{
    QTemporaryDir data;
    QFile blocker(data.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment environment = Offscreen();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
    const Run run = RunProgram({QStringLiteral("--user-folder")}, environment);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(blocker.fileName() + QStringLiteral("/norva-dvr")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
