/*
 * Walks a JPEG's markers the way libjpeg would, to tell whether it would decode and what decoding
 * would cost. ReadFrame takes the one allowed frame header. Each scan header goes to ScanBlocks,
 * which counts the 8x8 blocks that scan covers from the frame's components and sampling, and
 * AfterCodedData then jumps over the coded data to the next marker. Of sums scans and blocks and
 * returns a default JpegCost on any segment it rejects; for progressive or multi-scan images it
 * also adds the bytes of a coefficient buffer for every block.
 */
#include "thumbs/JpegCost.h"

#include <QVector>

namespace {

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
};

struct Frame {
    bool seen = false;
    bool progressive = false;
    int width = 0;
    int height = 0;
    int maxH = 1;
    int maxV = 1;
    QVector<Component> components;

    // Blocks of one component, its MCUs' padding included.
    qint64 Blocks(const Component& component) const
    {
        // Rounds up to whole MCUs: width 100 with maxH 2 gives MCUs 16 pixels wide and (100+15)/16
        // = 7 across, so a component with h 2 has 14 blocks per MCU row.
        const qint64 mcusAcross = (width + 8 * maxH - 1) / (8 * maxH);
        const qint64 mcusDown = (height + 8 * maxV - 1) / (8 * maxV);
        return mcusAcross * component.h * mcusDown * component.v;
    }
    const Component* Find(int id) const
    {
        for (const Component& component : components) {
            if (component.id == id)
                return &component;
        }
        return nullptr;
    }
};

// libjpeg's 8x8 block of 16-bit coefficients.
constexpr qint64 BlockBytes = 64 * 2;

int Byte(const QByteArray& bytes, int at)
{
    return static_cast<quint8>(bytes.at(at));
}

int Word(const QByteArray& bytes, int at)
{
    return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}

bool IsDecodedFrame(int marker)
{
    // Baseline, extended and progressive, Huffman or arithmetic; libjpeg
    // refuses lossless and hierarchical frames.
    return marker == 0xc0 || marker == 0xc1 || marker == 0xc2 || marker == 0xc9 || marker == 0xca;
}

bool IsFrame(int marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The frame header's segment at `at` (its length first); false when libjpeg
// would refuse it.
bool ReadFrame(const QByteArray& jpeg, int at, int marker, Frame* frame)
{
    // After the length come precision, height, width and component count; only 8-bit precision
    // passes.
    if (at + 8 > jpeg.size() || Byte(jpeg, at + 2) != 8)
        return false;
    frame->height = Word(jpeg, at + 3);
    frame->width = Word(jpeg, at + 5);
    const int count = Byte(jpeg, at + 7);
    // The length must be exactly 8 plus 3 per component, so 17 for three components.
    if (frame->width == 0 || frame->height == 0 || count < 1 || count > 4 || Word(jpeg, at) != 8 + 3 * count ||
        at + 8 + 3 * count > jpeg.size())
        return false;
    for (int i = 0; i < count; ++i) {
        Component component;
        component.id = Byte(jpeg, at + 8 + 3 * i);
        // The sampling byte holds h in its high nibble and v in its low one, each 1 to 4.
        component.h = Byte(jpeg, at + 9 + 3 * i) >> 4;
        component.v = Byte(jpeg, at + 9 + 3 * i) & 0xf;
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4)
            return false;
        frame->maxH = qMax(frame->maxH, component.h);
        frame->maxV = qMax(frame->maxV, component.v);
        frame->components << component;
    }
    frame->progressive = marker == 0xc2 || marker == 0xca;
    frame->seen = true;
    return true;
}

// The blocks the scan whose header's segment starts at `at` walks; -1 when
// libjpeg would refuse it.
qint64 ScanBlocks(const QByteArray& jpeg, int at, const Frame& frame)
{
    if (!frame.seen || at + 3 > jpeg.size())
        return -1;
    const int count = Byte(jpeg, at + 2);
    // A scan header's length is 6 plus 2 per component.
    if (count < 1 || count > 4 || Word(jpeg, at) != 6 + 2 * count || at + 3 + 2 * count > jpeg.size())
        return -1;
    qint64 blocks = 0;
    for (int i = 0; i < count; ++i) {
        // A component id the frame does not declare rejects the whole scan.
        const Component* component = frame.Find(Byte(jpeg, at + 3 + 2 * i));
        if (component == nullptr)
            return -1;
        blocks += frame.Blocks(*component);
    }
    return blocks;
}

// Where the marker after a scan's coded data starting at `at` is: the first
// 0xFF followed by neither a stuffed zero, a restart marker nor more fill.
int AfterCodedData(const QByteArray& jpeg, int at)
{
    for (;;) {
        at = jpeg.indexOf('\xff', at);
        if (at < 0 || at + 1 >= jpeg.size())
            return -1;
        const int next = Byte(jpeg, at + 1);
        if (next == 0xff)
            at += 1;
        else if (next == 0x00 || (next >= 0xd0 && next <= 0xd7))
            at += 2;
        else
            return at;
    }
}

}  // namespace

JpegCost JpegCost::Of(const QByteArray& jpeg)
{
    if (jpeg.size() < 4 || Byte(jpeg, 0) != 0xff || Byte(jpeg, 1) != 0xd8)
        return JpegCost();
    JpegCost cost;
    Frame frame;
    int at = 2;
    // at turns -1 when AfterCodedData finds no marker, which ends the walk.
    while (at >= 0) {
        // Anything up to the next marker is skipped, as libjpeg does.
        at = jpeg.indexOf('\xff', at);
        if (at < 0 || at + 1 >= jpeg.size())
            break;
        const int marker = Byte(jpeg, at + 1);
        if (marker == 0xff) {
            at += 1;
            continue;
        }
        at += 2;
        // Stuffed zeros, TEM and restart markers carry no length, so only the two marker bytes are
        // stepped over.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0xd9)
            break;
        if (marker == 0xd8 || at + 2 > jpeg.size() || Word(jpeg, at) < 2)
            return JpegCost();
        if (IsFrame(marker)) {
            if (frame.seen || !IsDecodedFrame(marker) || !ReadFrame(jpeg, at, marker, &frame))
                return JpegCost();
        } else if (marker == 0xda) {
            const qint64 blocks = ScanBlocks(jpeg, at, frame);
            if (blocks < 0)
                return JpegCost();
            ++cost.scans;
            cost.blockScans += blocks;
            // Coded data has no length of its own, so the walk resumes at the first real marker
            // after the header.
            at = AfterCodedData(jpeg, at + Word(jpeg, at));
            continue;
        }
        // Any other segment is skipped by its length, which counts its own two bytes but not the
        // marker.
        at += Word(jpeg, at);
    }
    if (!frame.seen || cost.scans == 0)
        return JpegCost();
    cost.decodable = true;
    cost.size = QSize(frame.width, frame.height);
    // Only progressive or multi-scan images count coefficient bytes. For 100x100 with Y at 2x2 and
    // two 1x1 chroma components: 196 + 49 + 49 = 294 blocks, times 128 gives 37632 bytes.
    if (frame.progressive || cost.scans > 1) {
        for (const Component& component : frame.components)
            cost.coefficientBytes += frame.Blocks(component) * BlockBytes;
    }
    return cost;
}
