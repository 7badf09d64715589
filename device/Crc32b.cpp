/*
 * Computes zlib's CRC-32 over a file read in fixed blocks and writes it as 0x plus eight hex
 * digits. Initial gives the starting value, Update folds in more bytes, and Text formats the
 * result.
 */
#include "device/Crc32b.h"

#include <QFile>

#include <zlib.h>

#include <limits>
#include <vector>

QString Crc32b::FileCrc32(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Text(0);
    std::vector<char> block(ReadBlockBytes);
    quint32 crc = Initial();
    for (;;) {
        const qint64 count = file.read(block.data(), ReadBlockBytes);
        if (count <= 0)
            break;
        crc = Update(crc, block.data(), count);
    }
    return Text(crc);
}

QString Crc32b::Text(quint32 crc)
{
    return QStringLiteral("0x%1").arg(crc, 8, 16, QLatin1Char('0'));
}

quint32 Crc32b::Update(quint32 crc, const char* data, qint64 length)
{
    // zlib counts in uInt; longer buffers go in slices.
    constexpr qint64 slice = std::numeric_limits<uInt>::max();
    while (length > 0) {
        // With a 32-bit uInt, a 5 GiB buffer takes two calls: about 4 GiB, then the rest.
        const qint64 part = qMin(length, slice);
        crc = static_cast<quint32>(crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(part)));
        data += part;
        length -= part;
    }
    return crc;
}

quint32 Crc32b::Initial()
{
    return static_cast<quint32>(crc32(0L, Z_NULL, 0));
}
