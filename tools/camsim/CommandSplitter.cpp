/*
 * Cuts one read at every occurrence of the prefix after offset 0, so "CMD_AxCMD_B" yields "CMD_Ax"
 * and "CMD_B"; leading bytes before a later prefix form a command of their own.
 */
#include "tools/camsim/CommandSplitter.h"

#include "protocol/Protocol.h"

QList<QByteArray> splitCommands(const QByteArray& read)
{
    QList<QByteArray> commands;
    if (read.isEmpty())
        return commands;
    const QByteArray prefix(Protocol::MessagePrefix);
    int start = 0;
    int cut = read.indexOf(prefix, 1);
    while (cut > 0) {
        commands << read.mid(start, cut - start);
        start = cut;
        cut = read.indexOf(prefix, start + 1);
    }
    commands << read.mid(start);
    return commands;
}
