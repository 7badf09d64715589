#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class CameraSession;
class CommandChannel;

// Where a format of the camera's SD card stands, as the camera last said.
enum Tag_FormatStatus {
    FORMAT_REQUESTED = 1,  // format sent, or an error answer to be asked again
    FORMAT_BUSY = 2,
    FORMAT_FINISHED = 3,
    FORMAT_IDLE = 4,  // idle again: the format succeeded
    FORMAT_ERROR = 5,
};

// The format status a camera message reports, or 0 when it is none of the
// format replies.
int FormatStatusOfReply(const QString& reply);

// Formats the camera's SD card: sends the format command, then asks for the
// status once a period until the camera is idle again (success), has
// answered with errors too often (failure) or has stopped answering. The
// job lives as long as its owner, so a format outlives the dialog that
// started it. It hears the camera's statuses through WatchReplies, or from
// whoever calls StatusReceived.
//
// "Idle" only means the camera is not formatting now, which it also says
// before it started and after it refused: it counts as success only when
// it answers a query sent after the camera reported this format busy or
// finished. An idle answer after errors, with no sign of work since, is a
// failure; idle answers that prove nothing do not count as answers, so a
// camera that never reports the work ends as unconfirmed.
class FormatJob : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Succeeded, Failed, NoAnswer, Unconfirmed };

    static constexpr int DefaultPollMs = 1000;
    static constexpr int DefaultAnswerTimeoutMs = 30000;
    // Error answers are asked about again this many times; the next one fails.
    static constexpr int ErrorRetries = 29;

    explicit FormatJob(QObject* parent = nullptr);

    void SetPollInterval(int ms) { m_PollTimer.setInterval(ms); }
    // How long the camera may stay silent while formatting.
    void SetAnswerTimeout(int ms) { m_AnswerTimer.setInterval(ms); }

    // While a format runs, the camera's format replies are the job's in
    // every state of session but the card check, which they answer. The
    // session must outlive the job or be told of its end.
    void WatchReplies(CameraSession& session);
    // link must outlive the job's run; a running format is started afresh.
    void Start(CommandChannel* link);
    bool IsRunning() const { return m_PollTimer.isActive(); }
    int Status() const { return m_Status; }

public Q_SLOTS:
    // A format status from the camera; ignored when no format runs.
    void StatusReceived(int status);

Q_SIGNALS:
    void Finished(FormatJob::Outcome outcome);

private:
    void Poll();
    void AskStatus();
    void Finish(Outcome outcome);
    void AnswerTimedOut();
    // Whether an answer is evidence about this format; traces what is not.
    bool Accept(int status);

    QTimer m_PollTimer;
    QTimer m_AnswerTimer;
    CommandChannel* m_Link = nullptr;
    int m_Status = 0;
    int m_ErrorAnswers = 0;
    int m_QueriesSent = 0;
    // Queries sent when the camera last reported busy or finished; -1: never.
    int m_QueriesAtWork = -1;
    bool m_ErrorSinceWork = false;
    bool m_IdleDiscarded = false;
};
