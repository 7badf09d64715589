// The About window's texts: the version, the build line and the document
// with its three underlined sections and the release history newest first,
// all in the language in force; and Esc closes it.

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include "app/About.h"
#include "tests/common/MarkingTranslator.h"

// Each slot builds its own About window, so no test sees another's language or visibility.
class AboutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsVersionAndBuildLine();
    void documentHasUnderlinedSectionsAndHistoryNewestFirst();
    void followsTheLanguage();
    void escapeCloses_data();
    void escapeCloses();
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
        // The plain-text underline is a line of '=' as long as its heading: "Usage" is followed by
        // "=====".
        QCOMPARE(lines.value(at + 1), QString(heading.size(), QLatin1Char('=')));
    }
    const int history = lines.indexOf(QStringLiteral("Release history"));
    QStringList dates;
    // A release line starts with a yyyy/mm/dd date, then the version and more text; only the date
    // is captured.
    const QRegularExpression release(QStringLiteral("^([0-9]{4}/[0-9]{2}/[0-9]{2})\\s+(\\S+)\\s+\\S"));
    for (int i = history + 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = release.match(lines.at(i));
        if (match.hasMatch())
            dates << match.captured(1);
    }
    QVERIFY(dates.size() >= 2);
    QStringList newestFirst = dates;
    // Dates in this form sort as strings in calendar order, so a copy sorted descending must equal
    // the document's order for it to list newest first.
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<QString>());
    QCOMPARE(dates, newestFirst);
    // The current version appears on exactly one line of the document.
    QVERIFY(lines.filter(QStringLiteral("1.2.3_13-2")).size() == 1);
}

void AboutTest::followsTheLanguage()
{
    About about;
    about.show();
    // As the expected strings show, this translator wraps each text of the "About" context in
    // brackets; QTRY_COMPARE waits for the shown window to pick up the change.
    MarkingTranslator translator("About");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QLabel* version = about.findChild<QLabel*>(QStringLiteral("label_2"));
    QTRY_COMPARE(version->text(), QString("[Norva_DVR Version:%1]").arg("1.2.3_13-2"));
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("label_BuildDate"))->text().startsWith("[Build Date ("));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("label_3"))->text(), QString("[Client for the Wi-Fi dash camera]"));
    const QStringList lines = about.findChild<QTextBrowser*>()->toPlainText().split(QLatin1Char('\n'));
    for (const QString heading : {"[Usage]", "[Disclaimer]", "[Release history]"})
        QVERIFY2(lines.contains(heading), qPrintable(heading));
    // The usage text is a single line, wrapped in brackets whole once translated.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\\[Join the camera's Wi-Fi network.*\\]$"))).size() == 1);
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^2026/10/01\\s+1\\.2\\.0\\s+\\[First release"))).size() == 1);

    // Removing the translator must bring back the untranslated texts.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QTRY_COMPARE(version->text(), QString("Norva_DVR Version:1.2.3_13-2"));
}

void AboutTest::escapeCloses_data()
{
    // Esc closes the window wherever the focus is: on the window or in its
    // document, which passes the key on.
    QTest::addColumn<bool>("inDocument");
    QTest::newRow("window") << false;
    QTest::newRow("document") << true;
}

void AboutTest::escapeCloses()
{
    QFETCH(bool, inDocument);
    About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The document is cast to QWidget so that both branches of the conditional share one type.
    QWidget* target = inDocument ? static_cast<QWidget*>(about.findChild<QTextBrowser*>()) : &about;
    QTest::keyClick(target, Qt::Key_Escape);
    // No wait after the key: the window must be hidden as soon as keyClick returns.
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(AboutTest)
#include "test_about.moc"
