// Turns 4 MiB of received bytes into trace text twice: masked, as a trace of
// the link does, and plainly copied into text, as an unmasked trace would.
// The bytes are the replies that cost the masker most: keys packed back to
// back with empty values, long keys with short values, wifi reports that
// never name their end word, and near-misses of every key. Prints both
// throughputs and their ratio.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

#include "bench/BenchSmoke.h"
#include "link/SecretMask.h"

namespace {

QByteArray MakeReplies()
{
    const char* replies[] = {
        "CMD_WIFIPASSWORD",
        "CMD_ACK_GET_AdministartorPassword_s3cret",
        "CMD_ACK_GET_MaintenancePassword_m4int",
        "CMD_ACK_AdministartorPasswordabc",
        "CMD_ACK_MaintenancePassworddef",
        "CMD_WIFI_INFOWIFINAME:camWIFIPASSWORD:pw123MODE:APHW_MODE:11nCHANNEL:6",
        "CMD_SETWIFIWIFINAME:camPASSWD:newpw",
        "CMD_WIFI_INFOWIFIPASSWORD:CCCCCCCCPPPPPPPPWWWWWWWWMMMMMMMM",
        "CMD_CMD_CMD_PASSWPASSWWIFIPASSWORCMD_ACK_GET_",
    };
    const int count = int(sizeof replies / sizeof replies[0]);
    const int target = BenchSmokeRun() ? 256 * 1024 : 4 * 1024 * 1024;
    QByteArray bytes;
    bytes.reserve(target + 256);
    for (int i = 0; bytes.size() < target; ++i)
        bytes += replies[i % count];
    return bytes;
}

// The processor time this thread spent, so that time the machine gives to
// other work while a round runs does not count against it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double SecondsOf(const std::function<void()>& run)
{
    const double begin = ThreadSeconds();
    run();
    return ThreadSeconds() - begin;
}

// The best time of each side over many rounds, the two sides taking turns,
// so that a machine shared with other work disturbs both alike.
std::pair<double, double> BestSecondsInTurns(const std::function<void()>& first, const std::function<void()>& second)
{
    double bestFirst = 1e9;
    double bestSecond = 1e9;
    for (int round = 0, rounds = BenchRounds(41); round < rounds; ++round) {
        bestFirst = std::min(bestFirst, SecondsOf(first));
        bestSecond = std::min(bestSecond, SecondsOf(second));
    }
    return {bestFirst, bestSecond};
}

}  // namespace

int main()
{
    const QByteArray replies = MakeReplies();
    int maskedSize = 0;
    int copiedSize = 0;
    const auto [maskSeconds, copySeconds] =
        BestSecondsInTurns([&] { maskedSize = MaskSecrets(QString::fromUtf8(replies)).size(); },
                           [&] { copiedSize = QString::fromUtf8(replies).size(); });
    const QString masked = MaskSecrets(QString::fromUtf8(replies));
    if (copiedSize != replies.size() || masked.size() != maskedSize || masked.contains(QLatin1String("s3cret"))
        || masked.contains(QLatin1String("pw123")) || masked.contains(QLatin1String("newpw"))) {
        std::printf("mask check failed\n");
        return 1;
    }
    const double mib = double(replies.size()) / (1024.0 * 1024.0);
    std::printf("replies: %.1f MiB, %d characters once masked\n", mib, maskedSize);
    std::printf("masked into text: %8.1f MiB/s\n", mib / maskSeconds);
    std::printf("copied into text: %8.1f MiB/s\n", mib / copySeconds);
    std::printf("mask ratio=%.2f target=3\n", maskSeconds / copySeconds);
    return 0;
}
