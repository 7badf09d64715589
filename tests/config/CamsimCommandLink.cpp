/*
 * Connects a TCP socket to camsim's command port, writes each command in the client's encoding,
 * and cuts incoming bytes into messages that become format status or firmware verdict signals.
 */
#include "tests/config/CamsimCommandLink.h"

#include "device/FormatJob.h"
#include "link/MessageFramer.h"
#include "protocol/Protocol.h"
#include "tests/common/CamsimProcess.h"

#include <QHostAddress>

bool CamsimCommandLink::connectTo(quint16 port)
{
    // UniqueConnection keeps a repeated connectTo from connecting readMessages twice.
    connect(&m_Socket, &QTcpSocket::readyRead, this, &CamsimCommandLink::readMessages, Qt::UniqueConnection);
    m_Socket.connectToHost(QHostAddress::LocalHost, port);
    return m_Socket.waitForConnected(CamsimProcess::scaledTimeout(5000));
}

void CamsimCommandLink::SendCommand(const QString& text)
{
    m_Sent << text;
    m_Socket.write(CommandText::Encode(text));
    m_Socket.flush();
    Q_EMIT commandSent(text);
}

void CamsimCommandLink::readMessages()
{
    FrameMessages(m_Socket.readAll(), [this](const QByteArray& bytes) {
        const QString message = QString::fromUtf8(bytes);
        // A nonzero format status wins; otherwise only the two upload acks give a verdict, and any
        // other message is dropped.
        if (const int status = FormatStatusOfReply(message))
            Q_EMIT formatStatus(status);
        else if (message == QLatin1String(Protocol::AckOtaUploadSuccess))
            Q_EMIT verdict(true);
        else if (message == QLatin1String(Protocol::AckOtaUploadFault))
            Q_EMIT verdict(false);
    });
}
