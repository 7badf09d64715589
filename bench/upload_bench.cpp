// Uploads one firmware file to camsim with the client's FirmwareUpload, from
// the chosen file to the camera's verdict, and with a raw socket that sends
// the same file to the same port, followed by the same CRC check; prints
// both times, their ratio, and the longest time the client's event loop was
// blocked meanwhile.
//   bench_upload COMMAND_PORT UPLOAD_PORT FILE
//
// Both sides do the same job from the file on disk to the verdict: sum the
// file's CRC, announce it on the command link, pause the 100 ms the camera
// is given, connect to the upload port, send the bytes, close, and wait for
// the verdict. The fixed pause and the connection's set-up are the camera's
// time, not the sender's, and would only dilute the ratio: each side's time
// is its summing (until the announcement) plus its sending (from the open
// connection to the verdict). The reference does the job as a plain socket
// client would: it reads the whole file into one buffer (allocated and
// touched before its clock starts), sums it with one call, and hands the
// kernel as much as it takes with blocking writes; the client writes the
// 8192-byte blocks the camera is sent. Rounds alternate which side goes
// first; the best round of each side counts.

#include "bench/BenchSmoke.h"
#include "device/Crc32b.h"
#include "device/FirmwareUpload.h"
#include "link/CommandChannel.h"
#include "link/MessageFramer.h"
#include "protocol/Protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

const int Rounds = BenchRounds(7);
constexpr int VerdictWaitMs = 120000;

// The command link to camsim: sends texts, and reports the verdict.
class BenchLink : public QObject, public CommandChannel
{
    Q_OBJECT
public:
    bool connectTo(quint16 port)
    {
        connect(&m_Socket, &QTcpSocket::readyRead, this, [this] {
            FrameMessages(m_Socket.readAll(), [this](const QByteArray& message) {
                if (message == Protocol::AckOtaUploadSuccess)
                    Q_EMIT verdict(true);
                else if (message == Protocol::AckOtaUploadFault)
                    Q_EMIT verdict(false);
            });
        });
        m_Socket.connectToHost(QHostAddress::LocalHost, port);
        return m_Socket.waitForConnected(5000);
    }
    void SendCommand(const QString& text) override
    {
        m_SentAt.start();
        m_Socket.write(text.toLatin1());
        m_Socket.flush();
    }
    // When the last command went out.
    const QElapsedTimer& SentAt() const { return m_SentAt; }
    bool IsLinkConnected() const override { return m_Socket.state() == QAbstractSocket::ConnectedState; }

Q_SIGNALS:
    void verdict(bool accepted);

private:
    QTcpSocket m_Socket;
    QElapsedTimer m_SentAt;
};

// Waits for the verdict; the seconds on clock then, -1 when it was a
// refusal or did not come.
double AwaitVerdict(BenchLink& link, const QElapsedTimer& clock)
{
    QEventLoop loop;
    bool accepted = false;
    bool arrived = false;
    QObject::connect(&link, &BenchLink::verdict, &loop, [&](bool ok) {
        accepted = ok;
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(VerdictWaitMs, &loop, &QEventLoop::quit);
    if (!arrived)
        loop.exec();
    return arrived && accepted ? clock.nsecsElapsed() / 1e9 : -1;
}

qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long the client's event loop could not run: the longest gap between
// two ticks of a 1 ms timer, and, to tell the client's own work from a busy
// machine, the most processor time the thread used within one such gap.
struct LoopStalls {
    qint64 wallMs = 0;
    qint64 busyMs = 0;
};

// The client: returns its summing and sending seconds, and the stalls of
// its event loop.
double ClientRound(BenchLink& link, quint16 uploadPort, const QString& path, LoopStalls* stalls)
{
    FirmwareUpload upload;
    QObject::connect(&link, &BenchLink::verdict, &upload, &FirmwareUpload::VerdictReceived);
    bool failed = false;
    QObject::connect(&upload, &FirmwareUpload::Failed, &upload, [&] { failed = true; });
    // The pause and the connection's set-up: from the announcement to the
    // open connection.
    double waitedSeconds = -1;
    QObject::connect(&upload, &FirmwareUpload::BlocksPlanned, &upload,
                     [&] { waitedSeconds = link.SentAt().nsecsElapsed() / 1e9; });

    // A 1 ms tick: any gap between ticks is time the loop could not run.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer sinceTick;
    qint64 cpuAtTick = ThreadCpuNs();
    LoopStalls longest;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        longest.wallMs = qMax(longest.wallMs, sinceTick.restart());
        const qint64 cpu = ThreadCpuNs();
        longest.busyMs = qMax(longest.busyMs, (cpu - cpuAtTick) / 1000000);
        cpuAtTick = cpu;
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    if (!upload.Start(&link, path, QStringLiteral("127.0.0.1"), uploadPort))
        return -1;
    const double seconds = AwaitVerdict(link, clock);
    tick.stop();
    *stalls = longest;
    return failed || seconds < 0 || waitedSeconds < 0 ? -1 : seconds - waitedSeconds;
}

// The reference: one buffer, one CRC call, and a bare socket whose blocking
// writes hand the kernel all that is left each time. Returns its summing
// and sending seconds.
double ReferenceRound(BenchLink& link, quint16 uploadPort, QFile& file, QByteArray& bytes)
{
    QElapsedTimer clock;
    clock.start();
    if (!file.seek(0) || file.read(bytes.data(), bytes.size()) != bytes.size())
        return -1;
    const quint32 crc = Crc32b::Update(Crc32b::Initial(), bytes.constData(), bytes.size());
    link.SendCommand(QLatin1String(Protocol::OtaUploadFileCrc) + Crc32b::Text(crc));
    const double summingSeconds = clock.nsecsElapsed() / 1e9;
    QThread::msleep(FirmwareUpload::AnnounceDelayMs);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uploadPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    QElapsedTimer sending;
    sending.start();
    qint64 sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n <= 0)
            break;
        sent += n;
    }
    ::close(fd);
    const double sendingSeconds = sent == bytes.size() ? AwaitVerdict(link, sending) : -1;
    return sendingSeconds < 0 ? -1 : summingSeconds + sendingSeconds;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("norva.device.debug=false"));
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_upload COMMAND_PORT UPLOAD_PORT FILE\n");
        return 2;
    }
    const auto commandPort = static_cast<quint16>(QByteArray(argv[1]).toUShort());
    const auto uploadPort = static_cast<quint16>(QByteArray(argv[2]).toUShort());
    const QString path = QString::fromLocal8Bit(argv[3]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "upload: cannot read %s\n", argv[3]);
        return 1;
    }
    QByteArray bytes(static_cast<int>(file.size()), '\0');
    BenchLink link;
    if (!link.connectTo(commandPort)) {
        std::fprintf(stderr, "upload: no command link to camsim\n");
        return 1;
    }

    double client = 1e9;
    double reference = 1e9;
    LoopStalls worst;
    for (int round = 0; round < Rounds; ++round) {
        LoopStalls stalls;
        const bool clientFirst = round % 2 == 0;
        const double first =
            clientFirst ? ClientRound(link, uploadPort, path, &stalls) : ReferenceRound(link, uploadPort, file, bytes);
        const double second =
            clientFirst ? ReferenceRound(link, uploadPort, file, bytes) : ClientRound(link, uploadPort, path, &stalls);
        const double c = clientFirst ? first : second;
        const double r = clientFirst ? second : first;
        if (c < 0 || r < 0) {
            std::fprintf(stderr, "upload: round %d failed (client %.3f s, reference %.3f s)\n", round, c, r);
            return 1;
        }
        client = qMin(client, c);
        reference = qMin(reference, r);
        worst.wallMs = qMax(worst.wallMs, stalls.wallMs);
        worst.busyMs = qMax(worst.busyMs, stalls.busyMs);
    }
    const double mib = bytes.size() / 1048576.0;
    std::printf("upload client FirmwareUpload, summing and sending=%.3f s (%.0f MiB/s)\n", client, mib / client);
    std::printf("upload reference raw socket, summing and sending=%.3f s (%.0f MiB/s)\n", reference, mib / reference);
    std::printf("upload event loop longest block=%lld ms target<100 %s (busy in the client %lld ms of it at most)\n",
                static_cast<long long>(worst.wallMs), worst.wallMs < 100 ? "ok" : "over",
                static_cast<long long>(worst.busyMs));
    std::printf("upload ratio=%.2f target=1.5\n", client / reference);
    return 0;
}

#include "upload_bench.moc"
