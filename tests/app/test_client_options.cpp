// The client's command line: defaults, loopback overrides, the bad values
// that must stop it before any window opens, and the trace rules a start
// sets.

#include <QLoggingCategory>
#include <QProcess>
#include <QtTest>

#include "client/ClientOptions.h"

// Each slot calls ParseClientOptions or ClientTraceRules directly, except
// helpWorksWithoutADisplay, which starts the built executable as a separate process.
class ClientOptionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsAreTheCamera();
    void overrides();
    void badValues_data();
    void badValues();
    void helpWorksWithoutADisplay();
    void traceRules_data();
    void traceRules();
};

void ClientOptionsTest::defaultsAreTheCamera()
{
    // With only the program name, every flag stays off and the endpoint holds the default host and
    // its four default ports.
    const ClientOptions options = ParseClientOptions({"norva-dvr"});
    QVERIFY(!options.exitNow);
    QVERIFY(!options.userFolder);
    QVERIFY(!options.verbose);
    QCOMPARE(options.endpoint.host, QString("192.168.100.1"));
    QCOMPARE(options.endpoint.commandPort, quint16(8888));
    QCOMPARE(options.endpoint.uploadPort, quint16(18890));
    QCOMPARE(options.endpoint.httpPort, quint16(80));
    QCOMPARE(options.endpoint.rtspPort, quint16(554));
}

void ClientOptionsTest::overrides()
{
    // Every option is given at once, so one port overwriting another's field would show up.
    // --http-port uses the "=" spelling to check that form alongside the separate-value form.
    const ClientOptions options =
        ParseClientOptions({"norva-dvr", "--camera-host", "127.0.0.1", "--command-port", "18888", "--upload-port",
                            "28890", "--http-port=8080", "--rtsp-port", "8554", "--user-folder", "--verbose"});
    QVERIFY(!options.exitNow);
    QVERIFY(options.userFolder);
    QVERIFY(options.verbose);
    QCOMPARE(options.endpoint.host, QString("127.0.0.1"));
    QCOMPARE(options.endpoint.commandPort, quint16(18888));
    QCOMPARE(options.endpoint.uploadPort, quint16(28890));
    QCOMPARE(options.endpoint.httpPort, quint16(8080));
    QCOMPARE(options.endpoint.rtspPort, quint16(8554));
}

void ClientOptionsTest::badValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row must stop the client with exit code 2 and a message. Port zero and 65536 mark both
    // ends of the accepted range, 1 to 65535.
    QTest::newRow("port zero") << QStringList{"norva-dvr", "--command-port", "0"};
    QTest::newRow("port too high") << QStringList{"norva-dvr", "--http-port", "65536"};
    QTest::newRow("port text") << QStringList{"norva-dvr", "--rtsp-port", "abc"};
    QTest::newRow("negative port") << QStringList{"norva-dvr", "--upload-port=-5"};
    QTest::newRow("missing value") << QStringList{"norva-dvr", "--camera-host"};
    // A host of only a space counts as empty.
    QTest::newRow("empty host") << QStringList{"norva-dvr", "--camera-host", " "};
    QTest::newRow("unknown option") << QStringList{"norva-dvr", "--colour"};
    QTest::newRow("stray argument") << QStringList{"norva-dvr", "extra"};
}

void ClientOptionsTest::badValues()
{
    QFETCH(QStringList, arguments);
    const ClientOptions options = ParseClientOptions(arguments);
    QVERIFY(options.exitNow);
    QCOMPARE(options.exitCode, 2);
    // Trimmed, so a message of only whitespace does not pass as an explanation.
    QVERIFY(!options.output.trimmed().isEmpty());
}

// The executable reads its command line before any application object
// exists; its help must not depend on one.
void ClientOptionsTest::helpWorksWithoutADisplay()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these, no platform plugin can reach a display. If help needed a GUI application
    // object, the process would fail or crash rather than exit with 0.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    // NORVA_DVR_PATH comes from the build and names the client executable.
    process.start(QStringLiteral(NORVA_DVR_PATH), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The help must list the client's own options and point to the sync subcommand's help. On
    // failure the whole help text is printed.
    QVERIFY2(help.contains(QLatin1String("--camera-host")) && help.contains(QLatin1String("norva-dvr sync --help")),
             qPrintable(help));
}

void ClientOptionsTest::traceRules_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("userRules");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("tracing");
    // The rows cover every pairing of --verbose with a user-set QT_LOGGING_RULES. The client's
    // rules win over the user's only when --verbose is given.
    QTest::newRow("a start from the desktop") << false << false << "norva.*.debug=false" << false;
    QTest::newRow("--verbose") << true << false << "norva.*.debug=true" << true;
    // Qt's own default, under whatever QT_LOGGING_RULES says.
    QTest::newRow("QT_LOGGING_RULES") << false << true << "" << true;
    QTest::newRow("--verbose and QT_LOGGING_RULES") << true << true << "norva.*.debug=true" << true;
}

void ClientOptionsTest::traceRules()
{
    QFETCH(bool, verbose);
    QFETCH(bool, userRules);
    QFETCH(QString, rules);
    QFETCH(bool, tracing);
    QCOMPARE(ClientTraceRules(verbose, userRules), rules);
    // Applying the rules checks their effect on a real norva.* category, not just their text.
    // Warnings stay on in every row.
    QLoggingCategory::setFilterRules(rules);
    const QLoggingCategory window("norva.window");
    QCOMPARE(window.isDebugEnabled(), tracing);
    QVERIFY(window.isWarningEnabled());
    // Clears the rules so the next row, or the next test, starts from Qt's defaults.
    QLoggingCategory::setFilterRules(QString());
}

// Only a core application is created, matching options that are read before any window exists.
QTEST_GUILESS_MAIN(ClientOptionsTest)
#include "test_client_options.moc"
