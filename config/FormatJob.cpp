/*
 * Formats the camera's SD card by sending the format command and then asking for the status on
 * each poll tick, until the camera reports idle, keeps answering with errors, or goes silent.
 * Statuses arrive through StatusReceived, typically mapped from camera text by
 * FormatStatusOfReply. Each one replaces m_Status and restarts the single-shot answer timer, and
 * the poll timer acts on the latest status. Finish stops both timers before emitting Finished.
 */
#include "config/FormatJob.h"

#include "config/DeviceLog.h"
#include "link/CommandChannel.h"
#include "protocol/Protocol.h"

// Prefixes are tried in table order, so a reply starting with two of them takes the first; 0 means
// it is no format reply.
int FormatStatusOfReply(const QString& reply)
{
    static const struct {
        const char* prefix;
        int status;
    } replies[] = {
        {Protocol::AckFormatStatusBusy, FORMAT_BUSY},
        {Protocol::NoticeFormatFinish, FORMAT_FINISHED},
        {Protocol::AckFormatStatusErr, FORMAT_ERROR},
        {Protocol::AckFormatStatusIdle, FORMAT_IDLE},
    };
    for (const auto& entry : replies) {
        if (reply.startsWith(QLatin1String(entry.prefix)))
            return entry.status;
    }
    return 0;
}

FormatJob::FormatJob(QObject* parent) : QObject(parent)
{
    m_PollTimer.setInterval(DefaultPollMs);
    m_AnswerTimer.setInterval(DefaultAnswerTimeoutMs);
    m_AnswerTimer.setSingleShot(true);
    connect(&m_PollTimer, &QTimer::timeout, this, &FormatJob::Poll);
    connect(&m_AnswerTimer, &QTimer::timeout, this, [this] { Finish(Outcome::NoAnswer); });
}

void FormatJob::Start(CommandChannel* link)
{
    m_Link = link;
    m_Link->SendCommand(QLatin1String(Protocol::FormatCard));
    m_Status = FORMAT_REQUESTED;
    m_ErrorAnswers = 0;
    m_PollTimer.start();
    m_AnswerTimer.start();
}

void FormatJob::StatusReceived(int status)
{
    if (!IsRunning())
        return;
    m_Status = status;
    m_AnswerTimer.start();
}

void FormatJob::Poll()
{
    qCDebug(lcDevice) << "...";
    switch (m_Status) {
    case FORMAT_REQUESTED:
    case FORMAT_BUSY:
    case FORMAT_FINISHED:
        AskStatus();
        break;
    case FORMAT_IDLE:
        Finish(Outcome::Succeeded);
        break;
    case FORMAT_ERROR:
        // m_ErrorAnswers is cleared only by Start and Finish, so error polls add up over the whole
        // run, even with busy answers between them.
        if (++m_ErrorAnswers <= ErrorRetries) {
            m_Status = FORMAT_REQUESTED;
            AskStatus();
        } else {
            Finish(Outcome::Failed);
        }
        break;
    default:
        qCDebug(lcDevice) << "Status un-matched....";
        break;
    }
}

void FormatJob::AskStatus()
{
    m_Link->SendCommand(QLatin1String(Protocol::GetFormatStatus));
}

void FormatJob::Finish(Outcome outcome)
{
    m_PollTimer.stop();
    m_AnswerTimer.stop();
    m_ErrorAnswers = 0;
    Q_EMIT Finished(outcome);
}
