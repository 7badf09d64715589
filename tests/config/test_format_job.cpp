/*
 * Tests the job that sends the card-format command and then polls the camera's format status until
 * it can report an outcome. FormatStatusOfReply is checked first: it turns reply texts into status
 * codes. Scripted cases run the job over a recording link. There, ScriptedCamera answers each
 * status query from a list, and "unasked" statuses are fed in straight after Start. Live cases run
 * it against a camsim process, whose format-status signal is wired into StatusReceived. Every case
 * waits for Finished and compares the Outcome it carries.
 */
#include "device/FormatJob.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"
#include "tests/config/CamsimCommandLink.h"
#include "tests/common/RecordingCommandChannel.h"

#include <QSignalSpy>
#include <QtTest>

// Lets QSignalSpy keep the Outcome argument of Finished, and lets data columns hold Outcome
// values.
Q_DECLARE_METATYPE(FormatJob::Outcome)

namespace {

// Short poll interval, so that the two thousand scripted idle answers fit within the five-second
// wait.
constexpr int FastPollMs = 5;

// Plays the camera on a recording link: each status query is answered
// with the next status of the script, as the routing of replies would.
class ScriptedCamera : public QObject
{
public:
    // The lambda holds the job by reference, so the job must outlive the camera; in answers() the
    // job is declared first and so is destroyed last.
    ScriptedCamera(RecordingCommandChannel& link, FormatJob& job, const QList<int>& answers) : m_Answers(answers)
    {
        connect(&link, &RecordingCommandChannel::CommandSent, this, [this, &job](const QString& command) {
            // Only status queries take an answer; the format command gets none. Once the script
            // runs dry, further queries go unanswered, which is how a silent camera is played.
            if (command == QLatin1String(Protocol::GetFormatStatus) && !m_Answers.isEmpty())
                job.StatusReceived(m_Answers.takeFirst());
        });
    }

private:
    QList<int> m_Answers;
};

// Counts exact matches only, so the format command itself is never counted.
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
    // Extra text after the idle reply still maps to idle, so the reply is matched by its start.
    QTest::newRow("idle with more text") << QLatin1String(Protocol::AckFormatStatusIdle) + QStringLiteral("x")
                                         << int(FORMAT_IDLE);
    QTest::newRow("error") << QString::fromLatin1(Protocol::AckFormatStatusErr) << int(FORMAT_ERROR);
    // A reply of any other kind maps to 0, the same value Status() has before any status arrives.
    QTest::newRow("other reply") << QString::fromLatin1(Protocol::AckRecordingIdle) << 0;
}

void TestFormatJob::replyNamesStatus()
{
    QFETCH(QString, reply);
    QTEST(FormatStatusOfReply(reply), "status");
}

void TestFormatJob::answers_data()
{
    // Statuses the camera sends on its own right after the format command,
    // then the answers to the status queries in turn; queries -1: any number.
    QTest::addColumn<QList<int>>("unasked");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("queries");
    QTest::addColumn<FormatJob::Outcome>("outcome");
    QList<int> thirtyErrors;
    for (int i = 0; i < 30; ++i)
        thirtyErrors << FORMAT_ERROR;
    QList<int> idleForEver;
    for (int i = 0; i < 2000; ++i)
        idleForEver << FORMAT_IDLE;
    const QList<int> none;
    QTest::newRow("busy, busy, idle") << none << QList<int>{FORMAT_BUSY, FORMAT_BUSY, FORMAT_IDLE} << 3
                                      << FormatJob::Outcome::Succeeded;
    QTest::newRow("finish notice") << none << QList<int>{FORMAT_BUSY, FORMAT_FINISHED, FORMAT_IDLE} << 3
                                   << FormatJob::Outcome::Succeeded;
    // Thirty errors in a row end the job as Failed after exactly thirty queries, with no query
    // beyond them.
    QTest::newRow("thirty errors") << none << thirtyErrors << 30 << FormatJob::Outcome::Failed;
    // The job stops asking when the status makes no sense, and the silence
    // that follows ends it.
    QTest::newRow("unknown status") << none << QList<int>{FORMAT_BUSY, 9} << 2 << FormatJob::Outcome::NoAnswer;
    // Idle is no success before the camera said it was at work on this format.
    QTest::newRow("errors, then idle") << none << QList<int>{FORMAT_ERROR, FORMAT_ERROR, FORMAT_ERROR, FORMAT_IDLE}
                                       << 4 << FormatJob::Outcome::Failed;
    // The idle sent before any query is not taken as success; only the busy that follows lets the
    // later idle count.
    QTest::newRow("idle before the first query") << QList<int>{FORMAT_IDLE} << QList<int>{FORMAT_BUSY, FORMAT_IDLE}
                                                 << 2 << FormatJob::Outcome::Succeeded;
    QTest::newRow("stale idle, then busy") << none << QList<int>{FORMAT_IDLE, FORMAT_BUSY, FORMAT_IDLE} << 3
                                           << FormatJob::Outcome::Succeeded;
    // Finish and idle arriving unasked are enough: a single query follows and the job succeeds.
    QTest::newRow("finish and idle at once") << QList<int>{FORMAT_FINISHED, FORMAT_IDLE} << QList<int>{FORMAT_IDLE}
                                             << 1 << FormatJob::Outcome::Succeeded;
    // A query count of -1 skips both count checks, since how often the job asks before giving up
    // depends on its own timing.
    QTest::newRow("busy before the first query") << QList<int>{FORMAT_BUSY} << idleForEver << -1
                                                 << FormatJob::Outcome::Unconfirmed;
    QTest::newRow("only ever idle") << none << idleForEver << -1 << FormatJob::Outcome::Unconfirmed;
}

void TestFormatJob::answers()
{
    QFETCH(QList<int>, unasked);
    QFETCH(QList<int>, answers);
    QFETCH(int, queries);
    RecordingCommandChannel link;
    FormatJob job;
    job.SetPollInterval(FastPollMs);
    job.SetAnswerTimeout(CamsimProcess::scaledTimeout(500));
    ScriptedCamera camera(link, job, answers);
    QSignalSpy finished(&job, &FormatJob::Finished);

    job.Start(&link);
    QVERIFY(job.IsRunning());
    // Fed in before the event loop runs, so these arrive ahead of the first poll, as spontaneous
    // camera notices would.
    for (int status : unasked)
        job.StatusReceived(status);
    // Waiting spins the event loop, which is what lets the poll timer fire and the scripted
    // answers come back.
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(5000)));
    QCOMPARE(link.Sent().first(), QLatin1String(Protocol::FormatCard));
    if (queries >= 0) {
        QCOMPARE(statusQueries(link.Sent()), queries);
        // One format command plus the queries and nothing else: the job resends neither the format
        // command nor anything besides status queries.
        QCOMPARE(link.Sent().size(), queries + 1);
    }
    QTEST(finished.first().first().value<FormatJob::Outcome>(), "outcome");
    QVERIFY(!job.IsRunning());
}

// A status that arrives before Start is dropped: Status() stays 0 and the job does not begin
// running.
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
    // Two synthetic videos put files on the card, so a successful format shows as a file count of
    // zero, and a failed one leaves two.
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
    // Replies parsed by the camsim link reach the job through this signal, standing in for the
    // ScriptedCamera of the scripted cases.
    connect(&link, &CamsimCommandLink::formatStatus, &job, &FormatJob::StatusReceived);
    QSignalSpy finished(&job, &FormatJob::Finished);

    job.Start(&link);
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QTEST(finished.first().first().value<FormatJob::Outcome>(), "outcome");
    // A file count of -1 skips the card check for the muted case.
    if (files >= 0)
        QCOMPARE(camsim.control(QStringLiteral("state")).value(QStringLiteral("files")).toInt(), files);
}

QTEST_GUILESS_MAIN(TestFormatJob)
#include "test_format_job.moc"
