// The built program as a user starts it: its command line answers without a
// display or an application object of the caller's, and its resources are
// compiled into it.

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
    // The window is built once the splash has shown: its banner tells that
    // start-up went past the resources. The working directory holds no
    // catalogues, so the ones beside the program are read, in the language a
    // new Setting.txt stores (Japanese).
    QTemporaryDir workDir;
    QProcess program;
    program.setProcessEnvironment(Offscreen());
    program.setWorkingDirectory(workDir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NORVA_DVR_PATH), QStringList());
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
    program.start(QStringLiteral(NORVA_DVR_PATH), QStringList());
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

void ProgramTest::userFolderHoldsTheSettingsAndVideoFolder()
{
    // As the desktop entry starts it: the folder and its missing parents are
    // made, and the new Setting.txt, with the folder as the video folder, is
    // written there rather than where the program was started.
    QTemporaryDir data;
    QTemporaryDir startedIn;
    QProcessEnvironment environment = Offscreen();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.filePath(QStringLiteral("share")));
    const QString folder = data.filePath(QStringLiteral("share/norva-dvr"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(startedIn.path());
    program.start(QStringLiteral(NORVA_DVR_PATH),
                  {QStringLiteral("--user-folder"), QStringLiteral("--camera-host"), QStringLiteral("127.0.0.1")});
    QVERIFY(program.waitForStarted());
    const QByteArray videoFolder = "Video_Path\t\t" + QFile::encodeName(folder) + '\n';
    const auto settingsNameTheFolder = [&] {
        QFile settings(folder + QStringLiteral("/Setting.txt"));
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(videoFolder);
    };
    QTRY_VERIFY_WITH_TIMEOUT(settingsNameTheFolder(), CamsimProcess::scaledTimeout(10000));
    Stop(program);
    QVERIFY(!QFile::exists(startedIn.filePath(QStringLiteral("Setting.txt"))));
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
