#pragma once

#include <QByteArray>
#include <QtGlobal>

// Pictures a hostile camera can send, written byte by byte: a progressive
// greyscale JPEG whose every scan is a scan of the AC coefficients that says
// "all blocks empty" with end-of-band runs. A scan of 8192 x 8192 costs
// about 100 bytes, and a decoder still walks every block of the picture
// once per scan and keeps all their coefficients meanwhile.
namespace HostileJpeg {

namespace Detail {

inline void Segment(QByteArray* out, quint8 marker, const QByteArray& body)
{
    const int length = body.size() + 2;
    *out += char(0xff);
    *out += char(marker);
    *out += char(length >> 8);
    *out += char(length & 0xff);
    *out += body;
}

// Coded data, MSB first, a stuffed zero after every 0xFF, padded with ones.
class Bits
{
public:
    void Put(quint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            m_Byte = (m_Byte << 1) | ((value >> bit) & 1);
            if (++m_Count == 8)
                Flush();
        }
    }
    QByteArray Take()
    {
        if (m_Count > 0)
            Put(0xff, 8 - m_Count);
        QByteArray bytes;
        bytes.swap(m_Bytes);
        return bytes;
    }

private:
    void Flush()
    {
        m_Bytes += char(m_Byte);
        if (m_Byte == 0xff)
            m_Bytes += char(0);
        m_Byte = 0;
        m_Count = 0;
    }
    QByteArray m_Bytes;
    quint32 m_Byte = 0;
    int m_Count = 0;
};

}  // namespace Detail

inline QByteArray EmptyScans(int width, int height, int scans)
{
    using namespace Detail;
    QByteArray jpeg("\xff\xd8", 2);
    Segment(&jpeg, 0xdb, QByteArray(1, 0) + QByteArray(64, 1));
    QByteArray frame;
    frame += char(8);
    frame += char(height >> 8);
    frame += char(height & 0xff);
    frame += char(width >> 8);
    frame += char(width & 0xff);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    Segment(&jpeg, 0xc2, frame);
    // One AC code, "0": the longest end-of-band run, its length in the 14
    // bits after it.
    QByteArray table(1, char(0x10));
    table += char(1);
    table += QByteArray(15, 0);
    table += char(0xe0);
    Segment(&jpeg, 0xc4, table);

    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    const qint64 longestRun = (1 << 15) - 1;
    Bits bits;
    for (qint64 covered = 0; covered < blocks; covered += longestRun)
        bits.Put(longestRun - (1 << 14), 1 + 14);
    const QByteArray coded = bits.Take();
    // One component, coefficients 1 to 63, first pass.
    const QByteArray header("\x01\x01\x00\x01\x3f\x00", 6);
    for (int scan = 0; scan < scans; ++scan) {
        Segment(&jpeg, 0xda, header);
        jpeg += coded;
    }
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

}  // namespace HostileJpeg
