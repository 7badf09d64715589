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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QTemporaryDir workDir;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workDir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NORVA_DVR_PATH), QStringList());
    QVERIFY(program.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("successfully load Language_jp file."),
                             CamsimProcess::scaledTimeout(10000));
    program.terminate();
    if (!program.waitForFinished(CamsimProcess::scaledTimeout(5000))) {
        program.kill();
        program.waitForFinished();
    }
    output += program.readAll();
    QVERIFY2(!output.contains("missing from the program's resources"), output.constData());
    QVERIFY(output.contains("Build Date is"));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
