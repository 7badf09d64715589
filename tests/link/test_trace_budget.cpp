/*
 * Checks TraceBudget, which admits at most a set number of trace lines per category within each
 * second of a millisecond clock and counts the lines it holds back. Judge gives the verdict for
 * one line, including how many lines were held back before it, and TakeUnsaid hands over and
 * clears counts not yet reported. Install puts the budget in front of the message handler
 * installed before it, using the clock it is given, and FlushInstalled writes pending counts out.
 */
#include "link/TraceBudget.h"

#include <QLoggingCategory>
#include <QtTest>

namespace {

// A category of its own, so the flood test's counts stay apart from norva.link.
Q_LOGGING_CATEGORY(lcFlood, "norva.flood")

QStringList g_Written;

// Keeps only the message text, so compares see lines exactly as written.
void Capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_Written << message;
}

}  // namespace

class TestTraceBudget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void judge_data();
    void judge();
    void categoriesHaveTheirOwnBudget();
    void floodThroughTheMessageHandler();
};

void TestTraceBudget::judge_data()
{
    // Three lines a second; each row is one line of one category at a time.
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<bool>>("admitted");
    QTest::addColumn<QList<qint64>>("leftOutBefore");
    QTest::newRow("within the budget") << QList<qint64>{0, 10, 20} << QList<bool>{true, true, true}
                                       << QList<qint64>{0, 0, 0};
    // Lines at 3 and 4 ms exceed the budget of 3; the first line at 1000 starts a new second and
    // reports those 2, the next reports none.
    QTest::newRow("over it, then a new second")
        << QList<qint64>{0, 1, 2, 3, 4, 1000, 1001} << QList<bool>{true, true, true, false, false, true, true}
        << QList<qint64>{0, 0, 0, 0, 0, 2, 0};
    // A second with nothing held back reports no count.
    QTest::newRow("a quiet second says nothing") << QList<qint64>{0, 5000} << QList<bool>{true, true}
                                                 << QList<qint64>{0, 0};
    // Time 10 lies before the second that began at 5000, yet it is admitted and reports the one
    // line held back there.
    QTest::newRow("a clock that went back starts afresh")
        << QList<qint64>{5000, 5001, 5002, 5003, 10} << QList<bool>{true, true, true, false, true}
        << QList<qint64>{0, 0, 0, 0, 1};
}

void TestTraceBudget::judge()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<bool>, admitted);
    QFETCH(QList<qint64>, leftOutBefore);
    TraceBudget budget(3);
    for (int i = 0; i < times.size(); ++i) {
        const TraceBudget::Verdict verdict = budget.Judge("norva.link", times.at(i));
        QCOMPARE(verdict.admit, admitted.at(i));
        QCOMPARE(verdict.leftOutBefore, leftOutBefore.at(i));
    }
}

void TestTraceBudget::categoriesHaveTheirOwnBudget()
{
    // One line a second: the second and third norva.link lines are held back, while norva.session
    // still gets its own line.
    TraceBudget budget(1);
    QVERIFY(budget.Judge("norva.link", 0).admit);
    QVERIFY(!budget.Judge("norva.link", 1).admit);
    QVERIFY(budget.Judge("norva.session", 2).admit);
    QVERIFY(!budget.Judge("norva.link", 3).admit);
    // TakeUnsaid lists only categories with held-back lines and clears them, so a second call is
    // empty.
    const QHash<QByteArray, qint64> unsaid = budget.TakeUnsaid();
    QCOMPARE(unsaid.value("norva.link"), qint64(2));
    QVERIFY(!unsaid.contains("norva.session"));
    QVERIFY(budget.TakeUnsaid().isEmpty());
}

// A burst of 100,000 lines in one second writes the budget's 5, then one
// line that says how many were left out; warnings are never held back.
void TestTraceBudget::floodThroughTheMessageHandler()
{
    // The clock handed to Install reads this variable, so the test moves time by assigning it.
    qint64 now = 0;
    qInstallMessageHandler(&Capture);
    TraceBudget::Install(5, [&now] { return now; });
    for (int i = 0; i < 100000; ++i)
        qCDebug(lcFlood) << "message" << i;
    qCWarning(lcFlood) << "a warning";
    QCOMPARE(g_Written.size(), 6);
    QCOMPARE(g_Written.last(), QStringLiteral("a warning"));

    // In a new second the next admitted line is preceded by one line reporting the 99995 held
    // back, 100000 minus the 5 admitted.
    now = 1500;
    qCDebug(lcFlood) << "after the burst";
    QCOMPARE(g_Written.size(), 8);
    QCOMPARE(g_Written.at(6), QStringLiteral("99995 trace lines of norva.flood left out"));
    QCOMPARE(g_Written.at(7), QStringLiteral("after the burst"));

    // "after the burst" used one of this second's 5 lines, so 4 of these pass and 6 are held back;
    // FlushInstalled writes their count without waiting for another line.
    for (int i = 0; i < 10; ++i)
        qCDebug(lcFlood) << "again";
    TraceBudget::FlushInstalled();
    QCOMPARE(g_Written.last(), QStringLiteral("6 trace lines of norva.flood left out"));
    // Puts Qt's default handler back.
    qInstallMessageHandler(nullptr);
}

QTEST_GUILESS_MAIN(TestTraceBudget)
#include "test_trace_budget.moc"
