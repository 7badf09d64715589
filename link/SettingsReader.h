#pragma once

#include <QByteArray>
#include <QObject>

#include "link/SessionTimings.h"

class QTimer;
class WifiCommand;

// The settings read: five requests, each sent when the answer to the one
// before has been taken; an answer to another request than the last one
// sent is no answer. The camera's answers may arrive in pieces (the
// framing cuts only before "CMD_"), so a piece that starts no message is
// joined to the answer before it, up to a bound. An answer that looks whole
// is taken at once; one that does not is taken when no more pieces come.
// The session says what arrives and sends what is asked for; this object
// only decides.
class SettingsReader : public QObject
{
    Q_OBJECT
public:
    // An answer longer than this is not joined any further.
    static constexpr int MaxReplyBytes = 64 * 1024;

    SettingsReader(WifiCommand* command, const SessionTimings& timings, QObject* parent = nullptr);

    // Starts from an empty record; RequestWanted asks for the first answer.
    void Start();
    // The read is over (done, timed out, link lost): later pieces are dropped.
    void Stop();
    // A message, or a piece of one, that arrived while the read runs.
    void Receive(const QByteArray& message);

Q_SIGNALS:
    void RequestWanted(const char* command);
    // One answer was taken: the camera is still there.
    void Answered();
    // Every answer is in; the settings dialog may open.
    void Finished();

private:
    enum class Reply { None, WifiInfo, Schedule, FrontCamera, Resolutions, Settings };

    static Reply KindOf(const QByteArray& message);
    bool LooksWhole() const;
    void Request(const char* command, Reply answer);
    void Take();
    // false for a settings reply without a single key
    bool Parse();

    WifiCommand* m_Command;
    SessionTimings m_Timings;
    QTimer* m_JoinTimer;
    bool m_Running = false;
    Reply m_Expected = Reply::None;
    Reply m_Kind = Reply::None;
    QByteArray m_Reply;
    bool m_Taken = false;
};
