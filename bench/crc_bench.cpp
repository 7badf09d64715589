// Sums the CRC of one large file with the client's Crc32b::FileCrc32 and
// with the reference, and prints the throughputs and their ratio (client
// over reference).
//   bench_crc FILE
//
// Both sides read the file from its start and sum every byte. The reference
// is zlib's own streaming loop written as plainly as C allows: read(2) into
// one buffer of the client's block size, allocated before any clock starts,
// and crc32 over each block. That is the fastest plain way to sum a file:
// it keeps the block in the cache between the read and the sum, which a
// whole-file buffer cannot (it ran 8 to 10% slower here). The client's cost
// over it is QFile's read and the text of the sum. For comparison the pure
// sum over bytes already in memory is printed as well; neither side can
// match that, since both have to read the file first.

#include "bench/BenchSmoke.h"
#include "device/Crc32b.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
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

// zlib's streaming loop; false when the file cannot be read to its end.
bool SumStreaming(const char* path, std::vector<char>& block, uLong* sum)
{
    const int descriptor = ::open(path, O_RDONLY);
    if (descriptor < 0)
        return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    ssize_t count = 0;
    while ((count = ::read(descriptor, block.data(), block.size())) > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(count));
    ::close(descriptor);
    *sum = crc;
    return count == 0;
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
    std::vector<char> block(static_cast<size_t>(Crc32b::ReadBlockBytes));
    const double mib = buffer.size() / 1048576.0;
    if (file.read(buffer.data(), qint64(buffer.size())) != qint64(buffer.size())) {
        std::fprintf(stderr, "crc: cannot read %s\n", argv[1]);
        return 1;
    }

    // The three are interleaved round by round, so a busy moment of the
    // machine does not fall on one side only; the best round of each counts.
    QString client;
    uLong reference = 0;
    uLong inMemory = 0;
    bool readFailed = false;
    double clientSeconds = 1e9;
    double referenceSeconds = 1e9;
    double sumOnlySeconds = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        Time([&] { client = Crc32b::FileCrc32(path); }, &clientSeconds);
        Time([&] { readFailed |= !SumStreaming(argv[1], block, &reference); }, &referenceSeconds);
        Time([&] { inMemory = SumBuffer(buffer); }, &sumOnlySeconds);
    }
    if (readFailed || client != Crc32b::Text(static_cast<quint32>(reference)) ||
        reference != inMemory) {
        std::fprintf(stderr, "crc: the sums differ: %s against %08lx\n", qPrintable(client), reference);
        return 1;
    }
    std::printf("crc client FileCrc32=%.0f MiB/s (%.3f s, %s)\n", mib / clientSeconds, clientSeconds,
                qPrintable(client));
    std::printf("crc reference read(2) and crc32 block by block=%.0f MiB/s (%.3f s)\n", mib / referenceSeconds,
                referenceSeconds);
    std::printf("crc for comparison crc32 over bytes already in memory=%.0f MiB/s (%.3f s), client/that=%.2f\n",
                mib / sumOnlySeconds, sumOnlySeconds, sumOnlySeconds / clientSeconds);
    std::printf("crc ratio=%.2f target=0.9\n", referenceSeconds / clientSeconds);
    return 0;
}
