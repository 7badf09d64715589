// Lists 10,000 synthetic entries from the camera emulator on loopback, once
// through the client's window (from the press of File List to the filled
// table) and once through a bare socket client doing the same
// request/answer exchange, and prints both times, their ratio, and the
// share of the client's time spent sorting and filling the table.
//
// usage: bench_listing COMMAND_PORT ENTRIES

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/TavrixCamera.h"
#include "link/CameraSession.h"
#include "protocol/Protocol.h"

namespace {

const int kTimeoutMs = 120000;

void Silence(QtMsgType, const QMessageLogContext&, const QString&) {}

// The reference: one socket, one request at a time, answers cut at "CMD_"
// with memmem-free QByteArray searching, nothing shown.
qint64 BareListing(quint16 port, int& entries)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return -1;
    // The camera greets a new client with its passwords; they are not part
    // of the exchange being measured.
    socket.waitForReadyRead(200);
    socket.readAll();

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
    for (const char* type : {Protocol::FileTypeNormal, Protocol::FileTypePicture}) {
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
    auto* connect = window.findChild<QPushButton*>(QStringLiteral("pushButton_Connect"));
    QTest::mouseClick(connect, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return window.findChild<CameraSession*>()->ReceiveType() == RCV_IDLE && connect->text() == "Disconnect"; },
                         5000)) {
        std::fprintf(stderr, "the client did not connect\n");
        return 1;
    }
    // Let the greeting and the first poll settle before measuring.
    QTest::qWait(300);

    // Sorting and filling start when the status line says so; the listing
    // is over when the status line is reset after the table is filled. An
    // event loop of its own waits for that: polling with sleeps would add
    // its own pauses to every exchange.
    QElapsedTimer timer;
    qint64 fillStart = -1;
    qint64 clientMs = -1;
    QEventLoop loop;
    QObject::connect(window.statusBar(), &QStatusBar::messageChanged, [&](const QString& message) {
        if (fillStart < 0 && message.endsWith(QLatin1String("File listing ..."))) {
            fillStart = timer.elapsed();
        } else if (fillStart >= 0 && clientMs < 0 && message.endsWith(QLatin1String("  |  "))) {
            clientMs = timer.elapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    auto* fileList = window.findChild<QPushButton*>(QStringLiteral("pushButton_FileList"));
    auto* table = window.findChild<QTableView*>(QStringLiteral("tableView"));
    timer.start();
    QTest::mouseClick(fileList, Qt::LeftButton);
    loop.exec();
    if (clientMs < 0) {
        std::fprintf(stderr, "the listing did not finish\n");
        return 1;
    }
    const int rows = table->model()->rowCount();

    int bareEntries = 0;
    const qint64 bareMs = BareListing(port, bareEntries);
    if (rows != expected || bareEntries != expected || bareMs <= 0 || fillStart < 0) {
        std::fprintf(stderr, "unexpected result: %d rows, %d bare entries\n", rows, bareEntries);
        return 1;
    }
    const double fillShare = double(clientMs - fillStart) / double(clientMs);
    std::printf("entries: %d\n", rows);
    std::printf("client, press to filled table: %lld ms (sort and fill %lld ms, %.1f%% of it; target < 10%%)\n",
                clientMs, clientMs - fillStart, fillShare * 100.0);
    std::printf("bare socket client:             %lld ms\n", bareMs);
    std::printf("listing ratio=%.2f target=1.5\n", double(clientMs) / double(bareMs));
    return 0;
}
