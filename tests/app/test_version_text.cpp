// The version a user reads is one text: what `norva-dvr --version` prints
// is what the About window shows.

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "app/About.h"
#include "tests/common/CamsimProcess.h"

class VersionTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionOptionPrintsAboutsVersion();
};

void VersionTextTest::versionOptionPrintsAboutsVersion()
{
    QProcess program;
    program.start(QStringLiteral(NORVA_DVR_PATH), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE(program.exitCode(), 0);
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString name = QStringLiteral("Norva_DVR ");
    QVERIFY2(printed.startsWith(name) && printed.endsWith(QLatin1Char('\n')), qPrintable(printed));

    // The label's words may be translated; the version ends it.
    About about;
    const QString label = about.findChild<QLabel*>(QStringLiteral("label_2"))->text();
    const QRegularExpressionMatch shown = QRegularExpression(QStringLiteral("[0-9][0-9A-Za-z._-]*$")).match(label);
    QVERIFY2(shown.hasMatch(), qPrintable(label));
    QCOMPARE(printed.mid(name.size()).chopped(1), shown.captured());
}

QTEST_MAIN(VersionTextTest)
#include "test_version_text.moc"
