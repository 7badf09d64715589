#include "config/FormatJob.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/config/CamsimCommandLink.h"
#include "tests/config/RecordingChannel.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(FormatJob::Outcome)

namespace {

constexpr int FastPollMs = 5;

// Plays the camera on a recording link: each status query is answered
// with the next status of the script, as the routing of replies would.
class ScriptedCamera : public QObject
{
public:
    ScriptedCamera(RecordingChannel& link, FormatJob& job, const QList<int>& answers) : m_Answers(answers)
    {
        connect(&link, &RecordingChannel::commandSent, this, [this, &job](const QString& command) {
            if (command == QLatin1String(Protocol::GetFormatStatus) && !m_Answers.isEmpty())
                job.StatusReceived(m_Answers.takeFirst());
        });
    }

private:
    QList<int> m_Answers;
};

int statusQueries(const QStringList& sent)
{
    return int(sent.count(QLatin1String(Protocol::GetFormatStatus)));
}

}  // namespace

class TestFormatJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void replyNamesStatus_data();
    void replyNamesStatus();
    void answers_data();
    void answers();
    void statusIgnoredWhenIdle();
    void againstCamsim_data();
    void againstCamsim();
};

void TestFormatJob::initTestCase()
{
    qRegisterMetaType<FormatJob::Outcome>();
    // A trace line per poll tick would drown the test's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("norva.device.debug=false"));
}

void TestFormatJob::replyNamesStatus_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("busy") << QString::fromLatin1(Protocol::AckFormatStatusBusy) << int(FORMAT_BUSY);
    QTest::newRow("finish notice") << QString::fromLatin1(Protocol::NoticeFormatFinish) << int(FORMAT_FINISHED);
    QTest::newRow("idle with more text") << QLatin1String(Protocol::AckFormatStatusIdle) + QStringLiteral("x")
                                         << int(FORMAT_IDLE);
    QTest::newRow("error") << QString::fromLatin1(Protocol::AckFormatStatusErr) << int(FORMAT_ERROR);
    QTest::newRow("other reply") << QString::fromLatin1(Protocol::AckRecordingIdle) << 0;
}

void TestFormatJob::replyNamesStatus()
{
    QFETCH(QString, reply);
    QTEST(FormatStatusOfReply(reply), "status");
}

void TestFormatJob::answers_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("queries");
    QTest::addColumn<FormatJob::Outcome>("outcome");
    QList<int> thirtyErrors;
    for (int i = 0; i < 30; ++i)
        thirtyErrors << FORMAT_ERROR;
    QTest::newRow("busy, busy, idle") << QList<int>{FORMAT_BUSY, FORMAT_BUSY, FORMAT_IDLE} << 3
                                      << FormatJob::Outcome::Succeeded;
    QTest::newRow("finish notice") << QList<int>{FORMAT_BUSY, FORMAT_FINISHED, FORMAT_IDLE} << 3
                                   << FormatJob::Outcome::Succeeded;
    QTest::newRow("errors, then idle") << QList<int>{FORMAT_ERROR, FORMAT_ERROR, FORMAT_IDLE} << 3
                                       << FormatJob::Outcome::Succeeded;
    QTest::newRow("thirty errors") << thirtyErrors << 30 << FormatJob::Outcome::Failed;
    // The job stops asking when the status makes no sense, and the silence
    // that follows ends it.
    QTest::newRow("unknown status") << QList<int>{FORMAT_BUSY, 9} << 2 << FormatJob::Outcome::NoAnswer;
}

void TestFormatJob::answers()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, queries);
    RecordingChannel link;
    FormatJob job;
    job.SetPollInterval(FastPollMs);
    job.SetAnswerTimeout(CamsimProcess::scaledTimeout(500));
    ScriptedCamera camera(link, job, answers);
    QSignalSpy finished(&job, &FormatJob::Finished);

    job.Start(&link);
    QVERIFY(job.IsRunning());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(5000)));
    QCOMPARE(link.sent().first(), QLatin1String(Protocol::FormatCard));
    QCOMPARE(statusQueries(link.sent()), queries);
    QCOMPARE(link.sent().size(), queries + 1);
    QTEST(finished.first().first().value<FormatJob::Outcome>(), "outcome");
    QVERIFY(!job.IsRunning());
}

void TestFormatJob::statusIgnoredWhenIdle()
{
    FormatJob job;
    job.StatusReceived(FORMAT_IDLE);
    QCOMPARE(job.Status(), 0);
    QVERIFY(!job.IsRunning());
}

void TestFormatJob::againstCamsim_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<FormatJob::Outcome>("outcome");
    QTest::addColumn<int>("files");
    QTest::newRow("formatted") << QString() << FormatJob::Outcome::Succeeded << 0;
    QTest::newRow("format-error") << QStringLiteral("format-error") << FormatJob::Outcome::Failed << 2;
    // The muted camera's format goes on after the job gave up: its card is not looked at.
    QTest::newRow("format-mute") << QStringLiteral("format-mute") << FormatJob::Outcome::NoAnswer << -1;
}

void TestFormatJob::againstCamsim()
{
    QFETCH(QString, fault);
    QFETCH(int, files);
    QStringList args{QStringLiteral("--synthetic-videos"), QStringLiteral("2")};
    if (!fault.isEmpty())
        args << QStringLiteral("--fault") << fault;
    CamsimProcess camsim(args);
    QVERIFY(camsim.start());
    CamsimCommandLink link;
    QVERIFY(link.connectTo(camsim.commandPort()));
    FormatJob job;
    job.SetPollInterval(20);
    // camsim formats for two seconds; the muted camera must be given up sooner.
    job.SetAnswerTimeout(fault == QLatin1String("format-mute") ? 300 : CamsimProcess::scaledTimeout(5000));
    connect(&link, &CamsimCommandLink::formatStatus, &job, &FormatJob::StatusReceived);
    QSignalSpy finished(&job, &FormatJob::Finished);

    job.Start(&link);
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QTEST(finished.first().first().value<FormatJob::Outcome>(), "outcome");
    if (files >= 0)
        QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("files")).toInt(), files);
}

QTEST_GUILESS_MAIN(TestFormatJob)
#include "test_format_job.moc"
