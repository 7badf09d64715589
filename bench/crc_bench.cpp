// Sums the CRC of one large file with the client's Crc32b::FileCrc32, which
// reads it in blocks, and with zlib's crc32 over the same bytes held in one
// buffer; prints both throughputs and their ratio (client over reference).
//   bench_crc FILE
// The reference's bytes are read into memory before its clock starts, so
// the client pays for its reads and the reference does not.

#include "config/Crc32b.h"

#include <QFile>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 5;

template <typename Run>
double BestSeconds(Run&& run)
{
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_crc FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "crc: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const double mib = bytes.size() / 1048576.0;

    QString client;
    uLong reference = 0;
    const double clientSeconds = BestSeconds([&] { client = Crc32b::FileCrc32(path); });
    const double referenceSeconds = BestSeconds([&] {
        reference = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                          static_cast<uInt>(bytes.size()));
    });
    if (client != Crc32b::Text(static_cast<quint32>(reference))) {
        std::fprintf(stderr, "crc: the sums differ: %s against %08lx\n", qPrintable(client), reference);
        return 1;
    }
    std::printf("crc client FileCrc32=%.0f MiB/s (%.3f s, %s)\n", mib / clientSeconds, clientSeconds,
                qPrintable(client));
    std::printf("crc reference zlib one buffer=%.0f MiB/s (%.3f s)\n", mib / referenceSeconds, referenceSeconds);
    std::printf("crc ratio=%.2f target=0.9\n", referenceSeconds / clientSeconds);
    return 0;
}
