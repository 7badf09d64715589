// Sums the CRC of one large file with the client's Crc32b::FileCrc32, which
// reads it block by block, and with zlib's crc32 over the same bytes in one
// buffer, and prints the throughputs and their ratio (client over reference).
//   bench_crc FILE
//
// The reference does the same job the simple way: it reads the whole file
// into one buffer (allocated once, before any clock starts) and sums it with
// one call. For comparison the pure sum over bytes already in memory is
// printed as well; the client cannot match that, since it has to read the
// file first.

#include "bench/BenchSmoke.h"
#include "config/Crc32b.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int Rounds = BenchRounds(7);

template <typename Run>
void Time(Run&& run, double* best)
{
    const auto begin = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    *best = std::min(*best, took.count());
}

uLong SumBuffer(const std::vector<char>& bytes)
{
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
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
    std::vector<char> buffer(static_cast<size_t>(file.size()));
    const double mib = buffer.size() / 1048576.0;

    // The three are interleaved round by round, so a busy moment of the
    // machine does not fall on one side only; the best round of each counts.
    QString client;
    uLong reference = 0;
    bool readFailed = false;
    double clientSeconds = 1e9;
    double referenceSeconds = 1e9;
    double sumOnlySeconds = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        Time([&] { client = Crc32b::FileCrc32(path); }, &clientSeconds);
        Time(
            [&] {
                readFailed |= !file.seek(0) ||
                              file.read(buffer.data(), qint64(buffer.size())) != qint64(buffer.size());
                reference = SumBuffer(buffer);
            },
            &referenceSeconds);
        Time([&] { reference = SumBuffer(buffer); }, &sumOnlySeconds);
    }
    if (readFailed || client != Crc32b::Text(static_cast<quint32>(reference))) {
        std::fprintf(stderr, "crc: the sums differ: %s against %08lx\n", qPrintable(client), reference);
        return 1;
    }
    std::printf("crc client FileCrc32=%.0f MiB/s (%.3f s, %s)\n", mib / clientSeconds, clientSeconds,
                qPrintable(client));
    std::printf("crc reference read into one buffer, one crc32 call=%.0f MiB/s (%.3f s)\n", mib / referenceSeconds,
                referenceSeconds);
    std::printf("crc for comparison crc32 over bytes already in memory=%.0f MiB/s (%.3f s), client/that=%.2f\n",
                mib / sumOnlySeconds, sumOnlySeconds, sumOnlySeconds / clientSeconds);
    std::printf("crc ratio=%.2f target=0.9\n", referenceSeconds / clientSeconds);
    return 0;
}
