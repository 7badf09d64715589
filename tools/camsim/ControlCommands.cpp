/*
 * Turns one control line into a JSON reply. run splits the line at its first space into a command
 * name and an argument, finds the name in a static table of member-function pointers, and calls
 * the match. Every reply carries "ok"; a failure adds "error" text, and some successes add fields.
 * The commands act on the shared CameraState, Faults, CommandServer and LiveStream, and read
 * SdCard and UploadSink for the state snapshot.
 */
#include "tools/camsim/ControlCommands.h"

#include "tools/camsim/CameraReplies.h"

#include <QJsonArray>

namespace {

// Bounds one injected write, so a typing error cannot exhaust memory.
constexpr qint64 MaxSendBytes = 64LL << 20;
// How long a marker waits for the next frame; at 25 fps one comes every 40 ms.
constexpr int MarkerWaitMs = 1000;

// Names the marker command accepts, with their RGB values, which are converted to YUV.
struct NamedColour {
    const char* name;
    int red;
    int green;
    int blue;
};

const NamedColour NamedColours[] = {
    {"red", 255, 0, 0},     {"green", 0, 255, 0},     {"blue", 0, 0, 255},   {"white", 255, 255, 255},
    {"black", 0, 0, 0},     {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255}, {"magenta", 255, 0, 255},
};

// A colour name of the table above, or #RRGGBB.
bool readColour(const QString& text, YuvColour* colour)
{
    for (const NamedColour& named : NamedColours) {
        if (text == QLatin1String(named.name)) {
            *colour = YuvColour::fromRgb(named.red, named.green, named.blue);
            return true;
        }
    }
    bool isNumber = false;
    // Parsed before it is validated; e.g. "#00ff80" gives 0x00ff80, so red 0, green 255, blue 128,
    // while "#fff" fails the length check.
    const uint rgb = text.mid(1).toUInt(&isNumber, 16);
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')) || !isNumber)
        return false;
    *colour = YuvColour::fromRgb(static_cast<int>(rgb >> 16 & 0xff), static_cast<int>(rgb >> 8 & 0xff),
                                    static_cast<int>(rgb & 0xff));
    return true;
}

QJsonObject success()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// Fails when no client is connected; otherwise reports how many clients got the bytes and how many
// bytes there were.
QJsonObject sendBytes(CommandServer& server, const QByteArray& bytes)
{
    const int clients = server.sendToClients(bytes);
    if (clients == 0)
        return failure(QStringLiteral("no client connected"));
    QJsonObject reply = success();
    reply.insert(QStringLiteral("clients"), clients);
    reply.insert(QStringLiteral("bytes"), bytes.size());
    return reply;
}

}  // namespace

ControlCommands::ControlCommands(CameraState& state, Faults& faults, CommandServer& server, const SdCard& card,
                                 const UploadSink& upload, LiveStream& stream)
    : m_State(state), m_Faults(faults), m_Server(server), m_Card(card), m_Upload(upload), m_Stream(stream)
{
}

const QVector<ControlCommands::Entry>& ControlCommands::commands()
{
    // Built once; names must match exactly.
    static const QVector<Entry> table{
        {"record", &ControlCommands::record},       {"gps", &ControlCommands::gps},
        {"drop", &ControlCommands::drop},           {"send", &ControlCommands::send},
        {"send-repeat", &ControlCommands::sendRepeat}, {"fault", &ControlCommands::fault},
        {"sent", &ControlCommands::sent},           {"clear-sent", &ControlCommands::clearSent},
        {"state", &ControlCommands::state},         {"stream", &ControlCommands::stream},
        {"marker", &ControlCommands::marker},       {"clock", &ControlCommands::clock},
    };
    return table;
}

QJsonObject ControlCommands::run(const QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    const QString name = space < 0 ? line : line.left(space);
    // The argument is everything after the first space and may itself hold spaces: "send CMD_A B"
    // gives name "send" and argument "CMD_A B".
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    for (const Entry& entry : commands()) {
        if (name == QLatin1String(entry.name))
            return (this->*entry.command)(argument);
    }
    return failure(QStringLiteral("unknown control command: ") + name);
}

QJsonObject ControlCommands::record(const QString& argument)
{
    // The argument must be exactly one of the listed states; the error names them all, joined by
    // "|".
    if (!CameraState::recordingStates().contains(argument))
        return failure(QStringLiteral("record takes one of ") + CameraState::recordingStates().join(QLatin1Char('|')));
    m_State.recording = argument;
    return success();
}

QJsonObject ControlCommands::gps(const QString& argument)
{
    if (!CameraState::gpsStates().contains(argument))
        return failure(QStringLiteral("gps takes one of ") + CameraState::gpsStates().join(QLatin1Char('|')));
    m_State.gps = argument;
    return success();
}

QJsonObject ControlCommands::drop(const QString&)
{
    QJsonObject reply = success();
    // Counted before dropClients, which empties the list.
    reply.insert(QStringLiteral("clients"), m_Server.clientCount());
    m_Server.dropClients();
    return reply;
}

QJsonObject ControlCommands::send(const QString& argument)
{
    if (argument.isEmpty())
        return failure(QStringLiteral("send needs a text"));
    // The bytes go to the clients as one write each, bypassing the mute fault.
    return sendBytes(m_Server, argument.toLatin1());
}

QJsonObject ControlCommands::sendRepeat(const QString& argument)
{
    const int space = argument.indexOf(QLatin1Char(' '));
    bool isNumber = false;
    // With no space, left(-1) is the whole argument and the text is empty, so the command fails.
    const int copies = argument.left(space).toInt(&isNumber);
    const QByteArray text = space < 0 ? QByteArray() : argument.mid(space + 1).toLatin1();
    if (!isNumber || copies < 1 || text.isEmpty())
        return failure(QStringLiteral("send-repeat needs a count and a text"));
    // The product is taken in 64 bits; e.g. 3 copies of "CMD_X" are 15 bytes, while 1000000 copies
    // of a 100-byte text are refused.
    if (copies * static_cast<qint64>(text.size()) > MaxSendBytes)
        return failure(QStringLiteral("send-repeat is limited to 64 MiB"));
    return sendBytes(m_Server, text.repeated(copies));
}

QJsonObject ControlCommands::fault(const QString& argument)
{
    // Split at the last space, so a fault argument such as a file name may contain spaces; with no
    // space at all the check below rejects the line.
    const int space = argument.lastIndexOf(QLatin1Char(' '));
    const QString name = argument.left(space);
    const QString setting = argument.mid(space + 1);
    if (space < 0 || (setting != QLatin1String("on") && setting != QLatin1String("off")))
        return failure(QStringLiteral("fault takes a name and on|off"));
    const bool on = setting == QLatin1String("on");
    if (!m_Faults.set(name, on))
        return failure(QStringLiteral("unknown fault: ") + name);
    // A burst greets the clients that connect from now on, and goes to those
    // already connected at once.
    if (on && m_Faults.pushBurstBytes > 0 && name.startsWith(QLatin1String("push-burst:")))
        m_Server.sendToClients(CameraReplies::passwordBurst(m_Faults.pushBurstBytes));
    return success();
}

QJsonObject ControlCommands::sent(const QString&)
{
    QJsonObject reply = success();
    reply.insert(QStringLiteral("sent"), QJsonArray::fromStringList(m_Server.sentCommands()));
    return reply;
}

QJsonObject ControlCommands::clearSent(const QString&)
{
    m_Server.clearSentCommands();
    return success();
}

QJsonObject ControlCommands::state(const QString&)
{
    // Files is the sum of videos and pictures; uploadCrc is written as 0x and eight hex digits.
    const int videos = m_Card.count(CardFolder::Video);
    const int pictures = m_Card.count(CardFolder::Photo);
    QJsonObject reply = success();
    reply.insert(QStringLiteral("recording"), m_State.recording);
    reply.insert(QStringLiteral("gps"), m_State.gps);
    reply.insert(QStringLiteral("productId"), m_State.productId);
    reply.insert(QStringLiteral("format"), m_State.formatBusy ? QStringLiteral("BUSY") : QStringLiteral("IDLE"));
    reply.insert(QStringLiteral("clients"), m_Server.clientCount());
    reply.insert(QStringLiteral("videos"), videos);
    reply.insert(QStringLiteral("pictures"), pictures);
    reply.insert(QStringLiteral("files"), videos + pictures);
    reply.insert(QStringLiteral("uploadBytes"), m_Upload.lastBytes());
    reply.insert(QStringLiteral("uploadCrc"), QStringLiteral("0x%1").arg(m_Upload.lastCrc(), 8, 16, QLatin1Char('0')));
    reply.insert(QStringLiteral("announcedCrc"), m_State.announcedCrc);
    reply.insert(QStringLiteral("wifiName"), m_State.wifiName);
    reply.insert(QStringLiteral("faults"), QJsonArray::fromStringList(m_Faults.active()));
    reply.insert(QStringLiteral("stream"), m_Stream.isServing() ? QStringLiteral("serving") : QStringLiteral("stopped"));
    reply.insert(QStringLiteral("frozen"), m_Stream.isFrozen());
    reply.insert(QStringLiteral("streamDelayMs"), m_Stream.startDelay());
    reply.insert(QStringLiteral("streamClients"), m_Stream.clientCount());
    return reply;
}

QJsonObject ControlCommands::stream(const QString& argument)
{
    const QString delayKey = QStringLiteral("delay ");
    // "stream delay 250" sets the start delay; the other forms must match exactly.
    if (argument.startsWith(delayKey)) {
        bool isNumber = false;
        const int delayMs = argument.mid(delayKey.size()).toInt(&isNumber);
        if (!isNumber || delayMs < 0 || delayMs > LiveStream::MaxStartDelayMs)
            return failure(
                QStringLiteral("stream delay takes milliseconds from 0 to %1").arg(LiveStream::MaxStartDelayMs));
        m_Stream.setStartDelay(delayMs);
        return success();
    }
    if (argument == QLatin1String("stop"))
        m_Stream.stop();
    else if (argument == QLatin1String("start"))
        m_Stream.start();
    else if (argument == QLatin1String("freeze"))
        m_Stream.setFrozen(true);
    else if (argument == QLatin1String("thaw"))
        m_Stream.setFrozen(false);
    else
        return failure(QStringLiteral("stream takes stop|start|freeze|thaw|delay MS"));
    return success();
}

QJsonObject ControlCommands::marker(const QString& argument)
{
    YuvColour colour;
    if (!readColour(argument, &colour))
        return failure(QStringLiteral("marker takes a colour name or #RRGGBB"));
    const qint64 injected = m_Stream.injectMarker(colour, MarkerWaitMs);
    // A negative result is reported as no picture being sent.
    if (injected < 0)
        return failure(QStringLiteral("no picture is being sent"));
    QJsonObject reply = success();
    // CLOCK_MONOTONIC, which is also what QElapsedTimer reads on Linux.
    reply.insert(QStringLiteral("monotonicNs"), static_cast<double>(injected));
    return reply;
}

// Sets the camera's clock as its date setting does, e.g. to one that fell
// back to its factory date.
QJsonObject ControlCommands::clock(const QString& argument)
{
    // setClock decides whether the text is valid; a rejected text leaves the clock unchanged only
    // as far as setClock does.
    if (!m_State.setClock(argument))
        return failure(QStringLiteral("clock takes yyyy-MM-dd hh:mm:ss"));
    return success();
}
