/*
 * Runs the settings read as a chain of five requests. Start resets the record through the command
 * object and asks for the Wi-Fi report; each answer that Take accepts is parsed into WifiCommand
 * and then sends the request for the next kind. Receive sorts what arrives. A piece starting with
 * the message prefix opens a new answer only when its kind is the one m_Expected names; any other
 * piece is appended to the open answer. An answer is taken as soon as LooksWhole holds, or else
 * when m_JoinTimer fires replyJoinMs after the last piece. Receive, Take and the delayed requests
 * all check m_Running, so nothing moves on after Stop.
 */
#include "link/SettingsReader.h"

#include <QLoggingCategory>
#include <QTimer>

#include <iterator>

#include "link/CommandText.h"
#include "link/SecretMask.h"
#include "link/WifiCommand.h"
#include "protocol/Protocol.h"

Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace {

bool StartsWith(const QByteArray& text, const char* prefix)
{
    return text.startsWith(prefix);
}

// The settings reply is whole when its last key has a value the client
// knows; a value cut in two is not one it knows.
bool SettingsLookWhole(const QByteArray& reply)
{
    // Takes the last occurrence of the last key and everything after it plus one separator byte;
    // the result must match a GpsUpdateNames entry in full. A tail of "1Ho" gives NoValue and is
    // not whole, while "1Hour" gives 1 and is whole.
    const char* lastKey = Protocol::ArgSettingKeys[std::size(Protocol::ArgSettingKeys) - 1];
    const int at = reply.lastIndexOf(lastKey);
    if (at < 0)
        return false;
    const QString value = QString::fromUtf8(reply.mid(at + int(qstrlen(lastKey)) + 1));
    return LookupValueIndex(GpsUpdateNames, value) != NoValue;
}

// "Period" and hh:mm-hh:mm close the schedule.
bool ScheduleLooksWhole(const QByteArray& reply)
{
    const int at = reply.lastIndexOf(Protocol::SchedulePeriodKey);
    // Needs at least 11 characters after the key, the length of hh:mm-hh:mm, so "08:00-17:3" (10)
    // still waits.
    return at >= 0 && reply.size() - at - int(qstrlen(Protocol::SchedulePeriodKey)) >= 11;
}

}  // namespace

SettingsReader::SettingsReader(WifiCommand* command, const SessionTimings& timings, QObject* parent)
    : QObject(parent), m_Command(command), m_Timings(timings), m_JoinTimer(new QTimer(this))
{
    // Each start() restarts the timer, so it fires only replyJoinMs after the latest piece.
    m_JoinTimer->setSingleShot(true);
    connect(m_JoinTimer, &QTimer::timeout, this, &SettingsReader::Take);
}

void SettingsReader::Start()
{
    // Clears the settings record except for the two device passwords before any answer is parsed.
    m_Command->BeginRead();
    m_Running = true;
    m_Kind = Reply::None;
    m_Reply.clear();
    Request(Protocol::GetWifi, Reply::WifiInfo);
}

void SettingsReader::Request(const char* command, Reply answer)
{
    // Set before emitting, so every answer reaching Receive afterwards is judged against the new
    // kind.
    m_Expected = answer;
    Q_EMIT RequestWanted(command);
}

void SettingsReader::Stop()
{
    m_Running = false;
    // Stops a pending join, so no Take fires for the answer that is being dropped.
    m_JoinTimer->stop();
    m_Expected = Reply::None;
    m_Kind = Reply::None;
    m_Reply.clear();
}

SettingsReader::Reply SettingsReader::KindOf(const QByteArray& message)
{
    if (StartsWith(message, Protocol::WifiInfo))
        return Reply::WifiInfo;
    if (StartsWith(message, Protocol::AckScheduleConfig))
        return Reply::Schedule;
    if (StartsWith(message, Protocol::NoticeFrontCamera))
        return Reply::FrontCamera;
    if (StartsWith(message, Protocol::AckFrontCameraResolution))
        return Reply::Resolutions;
    if (StartsWith(message, Protocol::AckArgSetting))
        return Reply::Settings;
    // Any prefix not listed here, including unsolicited notices, counts as no answer.
    return Reply::None;
}

void SettingsReader::Receive(const QByteArray& message)
{
    if (!m_Running)
        return;
    if (StartsWith(message, Protocol::MessagePrefix)) {
        // A new message ends the answer before it, whole or not.
        if (m_Kind != Reply::None && !m_Taken)
            Take();
        // A message whose kind differs from the awaited one becomes None, and its following pieces
        // are dropped as fragments.
        m_Kind = KindOf(message) == m_Expected ? m_Expected : Reply::None;
        m_Reply = m_Kind != Reply::None ? message : QByteArray();
        // A new answer has not been parsed yet.
        m_Taken = false;
        if (m_Kind == Reply::None)
            qCDebug(lcSession) << "Not the settings answer awaited:"
                               << MaskSecrets(CommandText::Decode(message.left(64)));
    } else if (m_Kind == Reply::None) {
        // It may be the rest of a password report: its size only.
        qCDebug(lcSession) << "Dropped fragment of" << message.size() << "bytes";
        return;
    } else if (m_Reply.size() + message.size() > MaxReplyBytes) {
        // Only this piece is dropped and the answer so far is kept; the join timer is not
        // restarted, so the earlier one still decides when it is taken.
        qCDebug(lcSession) << "Settings answer too long, piece of" << message.size() << "bytes dropped";
        return;
    } else {
        m_Reply += message;
        // An answer taken too early is read again whole; the next request is
        // out already.
        if (m_Taken) {
            // Parses again with the longer text, with no second Answered and no new request,
            // because Take already moved the chain on.
            Parse();
            return;
        }
    }
    if (m_Kind == Reply::None)
        return;
    // Takes a whole answer at once; otherwise waits for more pieces.
    if (LooksWhole())
        Take();
    else
        m_JoinTimer->start(m_Timings.replyJoinMs);
}

bool SettingsReader::LooksWhole() const
{
    switch (m_Kind) {
    case Reply::WifiInfo:
        return m_Reply.endsWith(Protocol::WifiInfoEnd);
    case Reply::Schedule:
        return ScheduleLooksWhole(m_Reply);
    case Reply::FrontCamera:
        // Needs at least one character after the notice prefix.
        return m_Reply.size() > int(qstrlen(Protocol::NoticeFrontCamera));
    case Reply::Resolutions:
        // Needs two characters after the prefix: a reply of prefix length plus one is not whole,
        // plus two is.
        return m_Reply.size() > int(qstrlen(Protocol::AckFrontCameraResolution)) + 1;
    case Reply::Settings:
        return SettingsLookWhole(m_Reply);
    case Reply::None:
        break;
    }
    return false;
}

bool SettingsReader::Parse()
{
    // The decoded text serves every kind except the Wi-Fi report, which is parsed from the raw
    // bytes.
    const QString text = CommandText::Decode(m_Reply);
    switch (m_Kind) {
    case Reply::WifiInfo:
        m_Command->ParseWifiInfo(m_Reply);
        return true;
    case Reply::Schedule:
        m_Command->ParseScheduleConfig(text);
        return true;
    case Reply::FrontCamera:
        m_Command->ParseFrontCamera(text);
        return true;
    case Reply::Resolutions:
        m_Command->ParseResolutionList(text);
        return true;
    case Reply::Settings:
        return m_Command->ParseArgSetting(text);
    case Reply::None:
        break;
    }
    return false;
}

void SettingsReader::Take()
{
    // Take is also called directly from Receive, so a pending join must not fire a second time.
    m_JoinTimer->stop();
    if (!m_Running || m_Kind == Reply::None || m_Taken)
        return;
    // Set before parsing, so pieces arriving after this point are parsed again in Receive instead
    // of being taken again.
    m_Taken = true;
    // A settings reply with no key at all is no answer: the read waits on,
    // and its time-out ends it.
    if (!Parse()) {
        m_Taken = false;
        return;
    }
    Q_EMIT Answered();
    // Order of the chain: Wi-Fi, schedule, front camera, resolution list, settings.
    switch (m_Kind) {
    case Reply::WifiInfo:
        Request(Protocol::GetScheduleConfig, Reply::Schedule);
        break;
    case Reply::Schedule:
        Request(Protocol::GetFrontSettingResolution, Reply::FrontCamera);
        break;
    case Reply::FrontCamera:
        Request(Protocol::GetFrontCameraResolution, Reply::Resolutions);
        break;
    case Reply::Resolutions:
        // The camera wants a breath before the long reply; a timer keeps the
        // window alive meanwhile.
        QTimer::singleShot(m_Timings.readPauseMs, this, [this] {
            if (m_Running)
                Request(Protocol::GetArgSetting, Reply::Settings);
        });
        break;
    case Reply::Settings:
        // No new message is accepted after the last answer; pieces of the settings reply still
        // join it because m_Kind stays Settings.
        m_Expected = Reply::None;
        QTimer::singleShot(m_Timings.dialogPauseMs, this, [this] {
            if (m_Running)
                Q_EMIT Finished();
        });
        break;
    case Reply::None:
        break;
    }
}
