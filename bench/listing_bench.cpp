// Lists 10,000 synthetic entries from the camera emulator on loopback, once
// through the client's window (from the press of File List to the filled
// table) and once through a bare socket client doing the same
// request/answer exchange (videos, protected recordings, pictures), and prints both times, their ratio, and the
// share of the client's time spent sorting and filling the table; each
// side's figure is its best of three interleaved rounds.
//
// usage: bench_listing COMMAND_PORT ENTRIES

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/TavrixCamera.h"
#include "bench/BenchSmoke.h"
#include "files/CardOperations.h"
#include "link/CameraSession.h"
#include "protocol/Protocol.h"

namespace {

const int kTimeoutMs = 120000;

void Silence(QtMsgType, const QMessageLogContext&, const QString&) {}

// The greeting and the first poll are over once a request sent after them
// is answered: the camera answers in order.
bool AnswerSentinel(CameraSession& session)
{
    QSignalSpy answered(&session, &CameraSession::CameraClockReported);
    session.SendCommand(QLatin1String(Protocol::GetCurrentDateTime));
    return answered.wait(5000);
}

// The reference: one socket, one request at a time, answers cut at "CMD_"
// with memmem-free QByteArray searching, nothing shown.
qint64 BareListing(quint16 port, int& entries)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return -1;
    // The camera greets a new client with its passwords; they are not part
    // of the exchange being measured. A clock request behind them marks
    // their end, however late they come.
    socket.write(Protocol::GetCurrentDateTime);
    QByteArray greeting;
    while (!greeting.contains(Protocol::AckCurrentDateTime) && socket.waitForReadyRead(kTimeoutMs))
        greeting += socket.readAll();

    QElapsedTimer timer;
    timer.start();
    auto exchange = [&socket](const QByteArray& request) {
        socket.write(request);
        QByteArray reply;
        while (reply.isEmpty() || !socket.atEnd()) {
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kTimeoutMs))
                break;
            reply += socket.readAll();
        }
        return reply;
    };
    entries = 0;
    exchange(Protocol::GetFormatStatus);
    for (const char* type : {Protocol::FileTypeNormal, Protocol::FileTypeLock, Protocol::FileTypePicture}) {
        QByteArray reply = exchange(QByteArray(Protocol::GetFileType) + type);
        while (reply.startsWith(Protocol::CamFileName)) {
            ++entries;
            reply = exchange(Protocol::NextFile);
        }
    }
    return timer.elapsed();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_listing COMMAND_PORT ENTRIES\n");
        return 2;
    }
    const quint16 port = quint16(QString::fromLocal8Bit(argv[1]).toUInt());
    const int expected = QString::fromLocal8Bit(argv[2]).toInt();
    qInstallMessageHandler(Silence);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    CameraEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.commandPort = port;
    TavrixCamera window(endpoint);
    window.show();
    // The session, not the window's texts, says where the client is: the
    // interface may be in any language.
    auto* session = window.findChild<CameraSession*>();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("pushButton_Connect")), Qt::LeftButton);
    const auto connected = [session] {
        return session->IsConnected() && session->DeviceChecked() && session->ReceiveType() == ReceiveState::Idle;
    };
    if (!QTest::qWaitFor(connected, 5000)) {
        std::fprintf(stderr, "the client did not connect\n");
        return 1;
    }
    if (!AnswerSentinel(*session)) {
        std::fprintf(stderr, "the camera did not answer the clock request\n");
        return 1;
    }

    // Sorting and filling start when the card operations report the end of
    // the listing; the window fills its table in its own queued slot, and a
    // queued slot connected after it marks the end. An event loop of its own
    // waits for that: polling with sleeps would add its own pauses to every
    // exchange.
    auto* card = window.findChild<CardOperations*>();
    auto* fileList = window.findChild<QPushButton*>(QStringLiteral("pushButton_FileList"));
    auto* table = window.findChild<QTableView*>(QStringLiteral("tableView"));
    const auto clientListing = [&](qint64& fillMs) {
        QElapsedTimer timer;
        qint64 fillStart = -1;
        qint64 clientMs = -1;
        QEventLoop loop;
        QObject::connect(card, &CardOperations::ListingFinished, &loop, [&] { fillStart = timer.elapsed(); },
                         Qt::DirectConnection);
        QObject::connect(
            card, &CardOperations::ListingFinished, &loop,
            [&] {
                clientMs = timer.elapsed();
                loop.quit();
            },
            Qt::QueuedConnection);
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        timer.start();
        QTest::mouseClick(fileList, Qt::LeftButton);
        loop.exec();
        fillMs = clientMs - fillStart;
        return fillStart < 0 ? -1 : clientMs;
    };

    // The machine is shared: each side's best of a few interleaved rounds
    // is its figure, so a burst of load on one round does not decide.
    qint64 clientMs = -1;
    qint64 fillMs = -1;
    qint64 bareMs = -1;
    for (int round = 0; round < BenchRounds(3); ++round) {
        qint64 fill = -1;
        const qint64 client = clientListing(fill);
        const int rows = table->model()->rowCount();
        int bareEntries = 0;
        const qint64 bare = BareListing(port, bareEntries);
        if (client < 0 || rows != expected || bareEntries != expected || bare <= 0) {
            std::fprintf(stderr, "unexpected result: %d rows, %d bare entries\n", rows, bareEntries);
            return 1;
        }
        if (clientMs < 0 || client < clientMs) {
            clientMs = client;
            fillMs = fill;
        }
        if (bareMs < 0 || bare < bareMs)
            bareMs = bare;
    }
    const double fillShare = double(fillMs) / double(clientMs);
    std::printf("entries: %d\n", expected);
    std::printf("client, press to filled table: %lld ms (sort and fill %lld ms, %.1f%% of it; target < 10%%)\n",
                clientMs, fillMs, fillShare * 100.0);
    std::printf("bare socket client:             %lld ms\n", bareMs);
    std::printf("listing ratio=%.2f target=1.3\n", double(clientMs) / double(bareMs));
    return 0;
}
