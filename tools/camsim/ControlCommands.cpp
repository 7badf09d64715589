#include "tools/camsim/ControlCommands.h"

#include <QJsonArray>

namespace {

// Bounds one injected write, so a typing error cannot exhaust memory.
constexpr qint64 MaxSendBytes = 64LL << 20;

QJsonObject success()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject failure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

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
                                 const UploadSink& upload)
    : m_State(state), m_Faults(faults), m_Server(server), m_Card(card), m_Upload(upload)
{
}

const QVector<ControlCommands::Entry>& ControlCommands::commands()
{
    static const QVector<Entry> table{
        {"record", &ControlCommands::record},       {"gps", &ControlCommands::gps},
        {"drop", &ControlCommands::drop},           {"send", &ControlCommands::send},
        {"send-repeat", &ControlCommands::sendRepeat}, {"fault", &ControlCommands::fault},
        {"sent", &ControlCommands::sent},           {"clear-sent", &ControlCommands::clearSent},
        {"state", &ControlCommands::state},
    };
    return table;
}

QJsonObject ControlCommands::run(const QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    const QString name = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    for (const Entry& entry : commands()) {
        if (name == QLatin1String(entry.name))
            return (this->*entry.command)(argument);
    }
    return failure(QStringLiteral("unknown control command: ") + name);
}

QJsonObject ControlCommands::record(const QString& argument)
{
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
    reply.insert(QStringLiteral("clients"), m_Server.clientCount());
    m_Server.dropClients();
    return reply;
}

QJsonObject ControlCommands::send(const QString& argument)
{
    if (argument.isEmpty())
        return failure(QStringLiteral("send needs a text"));
    return sendBytes(m_Server, argument.toLatin1());
}

QJsonObject ControlCommands::sendRepeat(const QString& argument)
{
    const int space = argument.indexOf(QLatin1Char(' '));
    bool isNumber = false;
    const int copies = argument.left(space).toInt(&isNumber);
    const QByteArray text = space < 0 ? QByteArray() : argument.mid(space + 1).toLatin1();
    if (!isNumber || copies < 1 || text.isEmpty())
        return failure(QStringLiteral("send-repeat needs a count and a text"));
    if (copies * static_cast<qint64>(text.size()) > MaxSendBytes)
        return failure(QStringLiteral("send-repeat is limited to 64 MiB"));
    return sendBytes(m_Server, text.repeated(copies));
}

QJsonObject ControlCommands::fault(const QString& argument)
{
    const int space = argument.lastIndexOf(QLatin1Char(' '));
    const QString name = argument.left(space);
    const QString setting = argument.mid(space + 1);
    if (space < 0 || (setting != QLatin1String("on") && setting != QLatin1String("off")))
        return failure(QStringLiteral("fault takes a name and on|off"));
    if (!m_Faults.set(name, setting == QLatin1String("on")))
        return failure(QStringLiteral("unknown fault: ") + name);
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
    return reply;
}
