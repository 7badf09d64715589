// The About window's texts: the version, the build line and the document
// with its three underlined sections and the release history newest first.

#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include "app/About.h"

class AboutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsVersionAndBuildLine();
    void documentHasUnderlinedSectionsAndHistoryNewestFirst();
};

void AboutTest::showsVersionAndBuildLine()
{
    About about;
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("label_2"))->text(), QString("Norva_DVR Version:1.2.3_13-2"));
    QCOMPARE(about.windowTitle(), QString("Norva_DVR"));
    // The compiler's date has the day right-aligned in two characters.
    const QRegularExpression buildLine(
        QStringLiteral("^Build Date \\([A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}  -  [0-9]{2}:[0-9]{2}:[0-9]{2}\\)$"));
    const QString text = about.findChild<QLabel*>(QStringLiteral("label_BuildDate"))->text();
    QVERIFY2(buildLine.match(text).hasMatch(), qPrintable(text));
}

void AboutTest::documentHasUnderlinedSectionsAndHistoryNewestFirst()
{
    About about;
    const QStringList lines = about.findChild<QTextBrowser*>()->toPlainText().split(QLatin1Char('\n'));
    for (const QString heading : {"Usage", "Disclaimer", "Release history"}) {
        const int at = lines.indexOf(heading);
        QVERIFY2(at >= 0, qPrintable(heading));
        QCOMPARE(lines.value(at + 1), QString(heading.size(), QLatin1Char('=')));
    }
    const int history = lines.indexOf(QStringLiteral("Release history"));
    QStringList dates;
    const QRegularExpression release(QStringLiteral("^([0-9]{4}/[0-9]{2}/[0-9]{2})\\s+(\\S+)\\s+\\S"));
    for (int i = history + 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = release.match(lines.at(i));
        if (match.hasMatch())
            dates << match.captured(1);
    }
    QVERIFY(dates.size() >= 2);
    QStringList newestFirst = dates;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<QString>());
    QCOMPARE(dates, newestFirst);
    QVERIFY(lines.filter(QStringLiteral("1.2.3_13-2")).size() == 1);
}

QTEST_MAIN(AboutTest)
#include "test_about.moc"
