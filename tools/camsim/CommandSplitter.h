#pragma once

#include <QByteArray>
#include <QList>

// The command stream has no delimiters: every command begins with "CMD_".
// One read is cut before each such prefix that is not at its very start.
// Like the camera, nothing is carried over from one read to the next.
QList<QByteArray> splitCommands(const QByteArray& read);
