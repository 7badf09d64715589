#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ResumableDownload.h"
#include "tests/common/CamsimProcess.h"
#include "tests/files/ScriptedHttpServer.h"

// The downloader against a scripted server: which answers continue a part,
// which start it over, which are refused, and what stays on disk after each.
class TestResumableDownload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void stalledTransferEnds();
    void symlinksAreNeverFollowed_data();
    void symlinksAreNeverFollowed();
};

namespace {

const QByteArray Body = "0123456789";
const QString Name = QStringLiteral("20240101_120000_001.mp4");
const QString Path = QStringLiteral("/VIDEO/20240101_120000_001.mp4");
// Never reached by a scripted answer, which comes at once.
const int StallTimeoutMs = CamsimProcess::scaledTimeout(5000);

QByteArray Ok(const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return ScriptedHttpServer::Answer("200 OK", body, extraHeaders);
}

QByteArray Partial(const QByteArray& range, const QByteArray& body)
{
    return ScriptedHttpServer::Answer("206 Partial Content", body, "Content-Range: bytes " + range + "\r\n");
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

}  // namespace

void TestResumableDownload::answers_data()
{
    QTest::addColumn<bool>("hasPart");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("ranges");
    // After a failure: whether the part is still there, and its bytes.
    QTest::addColumn<bool>("partStays");
    QTest::addColumn<QByteArray>("partAfter");

    const QByteArray notSatisfiable = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */10\r\n"
                                      "Content-Length: 0\r\nConnection: close\r\n\r\n";
    QTest::newRow("fresh") << false << QByteArray() << QByteArrayList{Ok(Body)} << true << QByteArrayList{""}
                           << false << QByteArray();
    QTest::newRow("resumed with 206") << true << QByteArray("0123") << QByteArrayList{Partial("4-9/10", "456789")}
                                      << true << QByteArrayList{"bytes=4-"} << false << QByteArray();
    QTest::newRow("range ignored, whole file sent")
        << true << QByteArray("XXXX") << QByteArrayList{Ok(Body)} << true << QByteArrayList{"bytes=4-"} << false
        << QByteArray();
    QTest::newRow("range answered from elsewhere")
        << true << QByteArray("0123") << QByteArrayList{Partial("0-9/10", Body), Ok(Body)} << true
        << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("range of another total")
        << true << QByteArray("0123") << QByteArrayList{Partial("4-9/99", "456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("range starting after the part")
        << true << QByteArray("0123") << QByteArrayList{Partial("6-9/10", "6789"), Ok(Body)} << true
        << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("range without a total")
        << true << QByteArray("0123") << QByteArrayList{Partial("4-9/*", "456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("206 without a range")
        << true << QByteArray("0123")
        << QByteArrayList{ScriptedHttpServer::Answer("206 Partial Content", "456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("lying range, then the camera fails")
        << true << QByteArray("0123")
        << QByteArrayList{Partial("0-9/10", Body), ScriptedHttpServer::Answer("500 Internal Server Error", "")}
        << false << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("range not satisfiable") << true << QByteArray("0123") << QByteArrayList{notSatisfiable, Ok(Body)}
                                           << true << QByteArrayList{"bytes=4-", ""} << false << QByteArray();
    QTest::newRow("part longer than the file") << true << QByteArray("0123456789AB") << QByteArrayList{Ok(Body)}
                                               << true << QByteArrayList{""} << false << QByteArray();
    QTest::newRow("part already complete") << true << Body << QByteArrayList{} << true << QByteArrayList{} << false
                                           << QByteArray();
    QTest::newRow("encoded answer") << false << QByteArray() << QByteArrayList{Ok(Body, "Content-Encoding: gzip\r\n")}
                                    << false << QByteArrayList{""} << false << QByteArray();
    QTest::newRow("longer body announced") << true << QByteArray("0123") << QByteArrayList{Ok("0123456789A")}
                                           << false << QByteArrayList{"bytes=4-"} << true << QByteArray("0123");
    QTest::newRow("longer body unannounced")
        << false << QByteArray() << QByteArrayList{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n0123456789A"} << false
        << QByteArrayList{""} << false << QByteArray();
    QTest::newRow("body cut short")
        << false << QByteArray()
        << QByteArrayList{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n012345"} << false
        << QByteArrayList{""} << true << QByteArray("012345");
    QTest::newRow("missing on the camera") << true << QByteArray("0123")
                                           << QByteArrayList{ScriptedHttpServer::Answer("404 Not Found", "")} << false
                                           << QByteArrayList{"bytes=4-"} << true << QByteArray("0123");
}

void TestResumableDownload::answers()
{
    QFETCH(bool, hasPart);
    QFETCH(QByteArray, part);
    QFETCH(QByteArrayList, answers);
    QFETCH(bool, ok);
    QFETCH(QByteArrayList, ranges);
    QFETCH(bool, partStays);
    QFETCH(QByteArray, partAfter);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString partPath = ResumableDownload::PartPath(folder.path(), Name);
    const QString finalPath = folder.filePath(Name);
    if (hasPart)
        Write(partPath, part);
    ScriptedHttpServer server;
    QVERIFY(server.Listen());
    server.SetAnswers(answers);

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    const QDateTime recorded(QDate(2024, 1, 1), QTime(12, 0, 0));
    download.Start(server.Url(Path), folder.path(), Name, Body.size(), recorded);
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), ok);

    QCOMPARE(server.Requests().size(), ranges.size());
    for (int i = 0; i < ranges.size(); ++i) {
        const QByteArray& head = server.Requests().at(i);
        QCOMPARE(ScriptedHttpServer::HeaderOf(head, "Range"), ranges.at(i));
        QCOMPARE(ScriptedHttpServer::HeaderOf(head, "Accept-Encoding"), QByteArray("identity"));
    }
    if (ok) {
        QCOMPARE(Contents(finalPath), Body);
        QVERIFY(!QFileInfo::exists(partPath));
        QCOMPARE(QFileInfo(finalPath).lastModified(), recorded);
    } else {
        QVERIFY(!QFileInfo::exists(finalPath));
        QCOMPARE(QFileInfo::exists(partPath), partStays);
        QCOMPARE(Contents(partPath), partAfter);
        QVERIFY(!finished.first().at(1).toString().isEmpty());
    }
}

void TestResumableDownload::stalledTransferEnds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ScriptedHttpServer server;
    QVERIFY(server.Listen());
    server.SetAnswers({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01"});
    server.SetHoldOpen(true);

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(200);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.Url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(5000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), false);
    QVERIFY(finished.first().at(1).toString().contains(QLatin1String("no data")));
    QCOMPARE(Contents(ResumableDownload::PartPath(folder.path(), Name)), QByteArray("01"));
}

void TestResumableDownload::symlinksAreNeverFollowed_data()
{
    QTest::addColumn<bool>("atPart");
    QTest::newRow("at the file's name") << false;
    QTest::newRow("at the part's name") << true;
}

void TestResumableDownload::symlinksAreNeverFollowed()
{
    QFETCH(bool, atPart);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QVERIFY(folder.isValid() && elsewhere.isValid());
    const QString precious = elsewhere.filePath(QStringLiteral("precious"));
    Write(precious, "keep me");
    const QString linkPath = atPart ? ResumableDownload::PartPath(folder.path(), Name) : folder.filePath(Name);
    QVERIFY(QFile::link(precious, linkPath));
    ScriptedHttpServer server;
    QVERIFY(server.Listen());
    server.SetAnswers({Ok(Body)});

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.Url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), false);
    QVERIFY(finished.first().at(1).toString().contains(QLatin1String("symbolic link")));
    QVERIFY(server.Requests().isEmpty());
    QCOMPARE(Contents(precious), QByteArray("keep me"));
    QVERIFY(QFileInfo(linkPath).isSymLink());
}

QTEST_GUILESS_MAIN(TestResumableDownload)
#include "test_resumable_download.moc"
