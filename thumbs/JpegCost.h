#pragma once

#include <QByteArray>
#include <QSize>

// What decoding a JPEG will cost, read from its markers before any pixel is
// decoded. libjpeg walks every 8x8 block of a scan's components once per
// scan, and a picture of more than one scan (a progressive one) keeps the
// coefficients of all its blocks until the last scan: a file of a few
// kilobytes can ask for minutes and hundreds of megabytes with scans that
// each say "all blocks empty". The figures are upper bounds (blocks counted
// as whole MCUs), taken as libjpeg reads the markers: garbage between them
// skipped, a file cut short read to where it ends.
struct JpegCost {
    // One frame of a kind libjpeg decodes (baseline, extended, progressive;
    // Huffman or arithmetic, 8 bits) of a stated size, and at least one scan.
    bool decodable = false;
    QSize size;
    int scans = 0;
    // 8x8 blocks decoded, summed over the scans.
    qint64 blockScans = 0;
    // The whole picture's coefficients, kept when it has more than one scan.
    qint64 coefficientBytes = 0;

    static JpegCost Of(const QByteArray& jpeg);
};
