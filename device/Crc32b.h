#pragma once

#include <QString>
#include <QtGlobal>

// The CRC-32 the camera checks a firmware image against (IEEE 802.3, as
// zlib computes it), written the way the camera expects it: "0x" and eight
// lower-case hexadecimal digits.
class Crc32b
{
public:
    // The CRC of the file's bytes; "0x00000000" when the file cannot be opened.
    static QString FileCrc32(const QString& path);
    static QString Text(quint32 crc);
    // Continues crc over more bytes; start from Initial().
    static quint32 Update(quint32 crc, const char* data, qint64 length);
    static quint32 Initial();

    // Large enough that the per-call cost vanishes, small enough that the
    // block is still in the processor's cache when it is summed. The result
    // does not depend on the block size.
    static constexpr qint64 ReadBlockBytes = 256 << 10;
};
