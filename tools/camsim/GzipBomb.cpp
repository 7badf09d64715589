#include "tools/camsim/GzipBomb.h"

#include <zlib.h>

#include <vector>

namespace GzipBomb {

namespace {

constexpr uInt PieceBytes = 1 << 20;
constexpr qint64 PieceCount = InflatedBytes / PieceBytes;

// Deflates one piece of zeros. A full flush resets the compressor after each
// piece, so every piece but the first (which carries the gzip header) comes
// out as the same bytes: those are repeated instead of compressing a
// gibibyte.
QByteArray deflatePiece(z_stream& stream, const std::vector<Bytef>& zeros, int flush)
{
    QByteArray out;
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = flush == Z_FINISH ? 0 : PieceBytes;
    Bytef buffer[64 * 1024];
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(reinterpret_cast<const char*>(buffer), int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    return out;
}

void appendLittleEndian(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray build()
{
    const std::vector<Bytef> zeros(PieceBytes, 0);
    z_stream stream{};
    // 16 + 15: the gzip wrapper around a 32 KiB window.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray body = deflatePiece(stream, zeros, Z_FULL_FLUSH);
    const QByteArray repeated = deflatePiece(stream, zeros, Z_FULL_FLUSH);
    QByteArray end = deflatePiece(stream, zeros, Z_FINISH);
    deflateEnd(&stream);
    body += repeated.repeated(int(PieceCount - 1));

    // zlib wrote a trailer for the two pieces it saw; the stream holds them
    // all, so the checksum and the length are made for the whole.
    end.chop(8);
    const uLong pieceCrc = crc32(crc32(0, nullptr, 0), zeros.data(), PieceBytes);
    uLong crc = pieceCrc;
    for (qint64 i = 1; i < PieceCount; ++i)
        crc = crc32_combine(crc, pieceCrc, PieceBytes);
    appendLittleEndian(end, quint32(crc));
    appendLittleEndian(end, quint32(InflatedBytes & 0xFFFFFFFF));
    return body + end;
}

}  // namespace

const QByteArray& body()
{
    static const QByteArray bytes = build();
    return bytes;
}

}  // namespace GzipBomb
