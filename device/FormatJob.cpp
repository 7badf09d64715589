/*
 * Runs an SD card format as a timer-driven exchange. Start sends the format command and starts
 * both timers. Each poll tick sends a status query, or ends the job on the last accepted status.
 * Answers reach StatusReceived directly or through the reply watch, and Accept lets only evidence
 * about this format move m_Status. The answer timer restarts on each accepted status, so silence
 * ends the job.
 */
#include "device/FormatJob.h"

#include "device/DeviceLog.h"
#include "link/CameraSession.h"
#include "link/CommandChannel.h"
#include "protocol/Protocol.h"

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
    connect(&m_AnswerTimer, &QTimer::timeout, this, &FormatJob::AnswerTimedOut);
}

void FormatJob::WatchReplies(CameraSession& session)
{
    session.AddReplyWatch(
        this,
        [this](const QString& text) {
            // Replies are parsed only while a format runs, so when none runs they pass on to other
            // watchers.
            const int status = IsRunning() ? FormatStatusOfReply(text) : 0;
            if (status == 0)
                return false;
            StatusReceived(status);
            return true;
        },
        {ReceiveState::SdCheck});
}

void FormatJob::Start(CommandChannel* link)
{
    m_Link = link;
    m_Link->SendCommand(QLatin1String(Protocol::FormatCard));
    m_Status = FORMAT_REQUESTED;
    m_ErrorAnswers = 0;
    m_QueriesSent = 0;
    // -1 marks that no busy or finished report has come yet, so an idle answer cannot count as
    // proof of work.
    m_QueriesAtWork = -1;
    m_ErrorSinceWork = false;
    m_IdleDiscarded = false;
    m_PollTimer.start();
    m_AnswerTimer.start();
}

void FormatJob::StatusReceived(int status)
{
    if (!IsRunning() || !Accept(status))
        return;
    m_Status = status;
    m_IdleDiscarded = false;
    m_AnswerTimer.start();
}

bool FormatJob::Accept(int status)
{
    switch (status) {
    case FORMAT_FINISHED:
        // The camera's own notice of the end: it needs no question.
        m_QueriesAtWork = m_QueriesSent;
        m_ErrorSinceWork = false;
        return true;
    case FORMAT_BUSY:
        // A busy or error answer before the first status query cannot be answering this job's
        // question.
        if (m_QueriesSent == 0)
            break;
        m_QueriesAtWork = m_QueriesSent;
        m_ErrorSinceWork = false;
        return true;
    case FORMAT_ERROR:
        if (m_QueriesSent == 0)
            break;
        m_ErrorSinceWork = true;
        return true;
    case FORMAT_IDLE:
        // Example: busy after query 2 sets m_QueriesAtWork to 2, and an idle is then accepted only
        // once query 3 has gone out.
        if (m_ErrorSinceWork || (m_QueriesAtWork >= 0 && m_QueriesSent > m_QueriesAtWork))
            return true;
        m_IdleDiscarded = true;
        break;
    default:
        // Makes no sense: it stops the questions, and the silence that
        // follows ends the job.
        return true;
    }
    qCDebug(lcDevice) << "format status" << status << "is no answer about this format, ignored";
    return false;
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
        Finish(m_ErrorSinceWork ? Outcome::Failed : Outcome::Succeeded);
        break;
    case FORMAT_ERROR:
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
    ++m_QueriesSent;
    m_Link->SendCommand(QLatin1String(Protocol::GetFormatStatus));
}

void FormatJob::AnswerTimedOut()
{
    // Discarded idle answers mean the camera spoke but never proved any work, so the job ends
    // Unconfirmed rather than NoAnswer.
    Finish(m_IdleDiscarded ? Outcome::Unconfirmed : Outcome::NoAnswer);
}

void FormatJob::Finish(Outcome outcome)
{
    m_PollTimer.stop();
    m_AnswerTimer.stop();
    m_ErrorAnswers = 0;
    Q_EMIT Finished(outcome);
}
