// The camera's addresses built from listed names, and a round trip through
// the emulator: an odd name fetches the listed file and is saved under it.

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ResumableDownload.h"
#include "protocol/CameraUrls.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FileContent.h"

namespace {

// Points an endpoint at this machine. The tests pass camsim's HTTP port, or another port to see it
// appear in the URL, and give an RTSP port only for the live stream.
CameraEndpoint Loopback(quint16 httpPort, quint16 rtspPort = 554)
{
    CameraEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.httpPort = httpPort;
    endpoint.rtspPort = rtspPort;
    return endpoint;
}

}  // namespace

class TestCameraUrls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileUrl_data();
    void fileUrl();
    void onlineVideoUrl_data();
    void onlineVideoUrl();
    void liveStreamUrl();
    void oddNamesFetchTheListedFile();
};

void TestCameraUrls::fileUrl_data()
{
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");

    // The default endpoint is expected to give the camera's own address, with port 80 left out of
    // the URL. Videos go under VIDEO/ and pictures under PHOTO/.
    QTest::newRow("video on the camera") << quint16(80) << "20240102_101500_007.mp4"
                                         << "http://192.168.100.1/VIDEO/20240102_101500_007.mp4";
    QTest::newRow("picture on another port") << quint16(8080) << "20240102_101500_009.jpg"
                                             << "http://127.0.0.1:8080/PHOTO/20240102_101500_009.jpg";
    // Only the last extension picks the folder, so a.jpg.mp4 counts as a video.
    QTest::newRow("video before picture") << quint16(80) << "a.jpg.mp4" << "http://192.168.100.1/VIDEO/a.jpg.mp4";
    // '?', '#', '/', blanks and the percent sign itself must be percent-encoded, so that the whole
    // name stays one path segment. A non-ASCII name goes as its UTF-8 bytes, each escaped.
    QTest::newRow("question mark") << quint16(80) << "20240102_101500_006.mp4?x=1"
                                   << "http://192.168.100.1/VIDEO/20240102_101500_006.mp4%3Fx%3D1";
    QTest::newRow("hash") << quint16(80) << "a#b.mp4" << "http://192.168.100.1/VIDEO/a%23b.mp4";
    QTest::newRow("percent") << quint16(80) << "a%41.jpg" << "http://192.168.100.1/PHOTO/a%2541.jpg";
    QTest::newRow("blank") << quint16(80) << "my clip.mp4" << "http://192.168.100.1/VIDEO/my%20clip.mp4";
    QTest::newRow("slash") << quint16(80) << "a/b.mp4" << "http://192.168.100.1/VIDEO/a%2Fb.mp4";
    QTest::newRow("non-ASCII") << quint16(80) << QString::fromUtf8("動画.mp4")
                               << "http://192.168.100.1/VIDEO/%E5%8B%95%E7%94%BB.mp4";
    // Names ending in neither .mp4 nor .jpg give an empty URL, and only the lower-case extensions
    // count.
    QTest::newRow("neither video nor picture") << quint16(80) << "notes.txt" << "";
    QTest::newRow("upper-case extension") << quint16(80) << "CLIP.MP4" << "";
}

void TestCameraUrls::fileUrl()
{
    QFETCH(quint16, port);
    QFETCH(QString, name);
    QFETCH(QString, url);
    CameraEndpoint endpoint;
    // Rows with port 80 keep the default endpoint, so their URLs carry the camera's address. Any
    // other port is run against loopback.
    if (port != 80)
        endpoint = Loopback(port);
    QCOMPARE(CameraFileUrl(endpoint, name).toString(QUrl::FullyEncoded), url);
}

void TestCameraUrls::onlineVideoUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");

    // The expected URL is the file URL with an underscore and the name's online-play code added.
    // For example, 0012 gives C and 006 gives 6, while a picture gives no URL at all.
    QTest::newRow("sequence number 12") << "20240102_101500_0012.mp4"
                                        << "http://192.168.100.1/VIDEO/20240102_101500_0012.mp4_C";
    QTest::newRow("question mark") << "20240102_101500_006.mp4?x=1"
                                   << "http://192.168.100.1/VIDEO/20240102_101500_006.mp4%3Fx%3D1_6";
    QTest::newRow("picture") << "20240102_101500_009.jpg" << "";
}

void TestCameraUrls::onlineVideoUrl()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QCOMPARE(OnlineVideoUrl(CameraEndpoint(), name).toString(QUrl::FullyEncoded), url);
}

void TestCameraUrls::liveStreamUrl()
{
    // The default endpoint leaves the port out, and a loopback endpoint with RTSP port 8554 shows
    // it.
    QCOMPARE(LiveStreamUrl(CameraEndpoint()), QStringLiteral("rtsp://192.168.100.1/stream0"));
    QCOMPARE(LiveStreamUrl(Loopback(80, 8554)), QStringLiteral("rtsp://127.0.0.1:8554/stream0"));
}

void TestCameraUrls::oddNamesFetchTheListedFile()
{
    QTemporaryDir card;
    QTemporaryDir local;
    QVERIFY(card.isValid() && local.isValid());
    QVERIFY(QDir(card.path()).mkpath(QStringLiteral("VIDEO")) && QDir(card.path()).mkpath(QStringLiteral("PHOTO")));
    // The plain name is on the card too: a name cut at its '?' would fetch it.
    const QString plain = QStringLiteral("20240506_070809_006.mp4");
    QVERIFY(WriteFile(card.filePath(QStringLiteral("VIDEO/") + plain), "the plain file"));
    // Each name holds a character that, left raw in a URL, would end the path or be read as an
    // escape.
    const QStringList names{plain + QStringLiteral("?x=1"), QStringLiteral("a#b.mp4"), QStringLiteral("100%.mp4"),
                            QStringLiteral("my clip.mp4"), QStringLiteral("what?.jpg")};
    for (const QString& name : names) {
        const QString folder = name.endsWith(QLatin1String(".jpg")) ? QStringLiteral("PHOTO/") : QStringLiteral("VIDEO/");
        QVERIFY(WriteFile(card.filePath(folder + name), "content of " + name.toUtf8()));
    }
    CamsimProcess camsim({QStringLiteral("--sd"), card.path()});
    QVERIFY(camsim.start());

    QNetworkAccessManager network;
    ResumableDownload engine(network);
    QSignalSpy finished(&engine, &ResumableDownload::Finished);
    for (const QString& name : names) {
        finished.clear();
        // The copy is saved under the listed name itself, so the local files carry the same odd
        // characters.
        engine.Start(CameraFileUrl(Loopback(camsim.httpPort()), name), local.path(), name, -1);
        QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
        QCOMPARE(finished.first().at(0).value<DownloadOutcome>(), DownloadOutcome::Saved);
        // A request that lost everything after '?' would have fetched the plain file, whose text
        // differs from this one.
        QCOMPARE(ReadFile(local.filePath(name)), "content of " + name.toUtf8());
    }
    // There must be exactly one local file per listed name, and never the plain one.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files).size(), names.size());
    QVERIFY(!QFile::exists(local.filePath(plain)));
}

QTEST_GUILESS_MAIN(TestCameraUrls)
#include "test_camera_urls.moc"
