#include "files/HttpDownload.h"
#include "tests/files/FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int StatusTimeoutMs = 15000;
const QByteArray OlderCopy = "the copy the user already has";

// Bytes that differ along the file, so a shifted or truncated copy shows.
QByteArray Pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 4096) & 0xFF);
    return data;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Everything in a folder, hidden and temporary files included.
QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QList<int> StatusesOf(const QSignalSpy& spy)
{
    QList<int> statuses;
    for (const QList<QVariant>& arguments : spy)
        statuses << arguments.at(0).toInt();
    return statuses;
}

bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(FakeHttpResponse)

class HttpDownloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void completesIntoTheFolder_data();
    void completesIntoTheFolder();
    void failedTransferLeavesTheFolderAsItWas_data();
    void failedTransferLeavesTheFolderAsItWas();
    void refusesBeforeRequesting_data();
    void refusesBeforeRequesting();
    void stoppingMidTransferLeavesTheOlderCopy_data();
    void stoppingMidTransferLeavesTheOlderCopy();
    void fullDiskFailsWithoutPartialFile();
    void hostileAnswers_data();
    void hostileAnswers();
    void expectedSizeServesOneDownload();
    void neverWritesThroughWhatHasTheName_data();
    void neverWritesThroughWhatHasTheName();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();

private:
    std::unique_ptr<QTemporaryDir> m_Root;
    std::unique_ptr<FakeHttpServer> m_Server;
    QString m_Folder;
    QString m_MountPoint;
};

void HttpDownloadTest::init()
{
    m_Root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Root->isValid());
    m_Folder = m_Root->filePath(QStringLiteral("card"));
    QVERIFY(QDir().mkpath(m_Folder));
    m_Server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_Server->listen());
}

void HttpDownloadTest::cleanup()
{
    if (!m_MountPoint.isEmpty())
        QVERIFY(RunTool(QStringLiteral("umount"), {m_MountPoint}));
    m_MountPoint.clear();
    m_Server.reset();
    m_Root.reset();
}

void HttpDownloadTest::completesIntoTheFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<bool>("olderCopy");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<QString>("localName");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reportsProgress");

    const int save = HttpDownload::DL_MODE_SAVE;
    const int temp = HttpDownload::DL_MODE_TEMP;
    // Progress is reported at most every 100 ms while data flows, so the row
    // that looks at the reports in between gets a slow server.
    QTest::newRow("video saved") << "/VIDEO/20240102_101500_007.mp4" << save << true << false << 0
                                 << "20240102_101500_007.mp4" << 5 << true;
    QTest::newRow("older copy replaced") << "/VIDEO/20240102_101500_007.mp4" << save << true << true << 0
                                         << "20240102_101500_007.mp4" << 5 << true;
    QTest::newRow("size not announced") << "/VIDEO/20240102_101500_008.mp4" << save << false << false << 10
                                        << "20240102_101500_008.mp4" << 5 << true;
    QTest::newRow("name decoded") << "/VIDEO/clip%20one.mp4" << save << true << false << 0 << "clip one.mp4" << 5
                                  << true;
    QTest::newRow("picture for the viewer") << "/PHOTO/20240102_101500_009.jpg" << temp << true << false << 0
                                            << "___TMP_20240102_101500_009.jpg" << 7 << false;
    QTest::newRow("nameless temporary copy") << "/PHOTO/" << temp << true << false << 0 << "___TMP_" << 7 << false;
}

void HttpDownloadTest::completesIntoTheFolder()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(bool, announceLength);
    QFETCH(bool, olderCopy);
    QFETCH(int, trickleMs);
    QFETCH(QString, localName);
    QFETCH(int, status);
    QFETCH(bool, reportsProgress);

    // Larger than the engine's read buffer, so it arrives in many pieces.
    FakeHttpResponse response;
    response.body = Pattern(3 * 1024 * 1024 + 17);
    response.announceLength = announceLength;
    response.trickleMs = trickleMs;
    m_Server->setResponse(path, response);
    const QString target = m_Folder + QLatin1Char('/') + localName;
    if (olderCopy)
        QVERIFY(WriteFile(target, OlderCopy));

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    QSignalSpy progress(&engine, &HttpDownload::SendDownloadProgress);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(m_Folder, mode);

    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty(), StatusTimeoutMs);
    QCOMPARE(StatusesOf(statuses), QList<int>{status});
    QCOMPARE(EntriesOf(m_Folder), QStringList{localName});
    QVERIFY(ReadFile(target) == response.body);

    QCOMPARE(!progress.isEmpty(), reportsProgress);
    if (!reportsProgress)
        return;
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(response.body.size()));
    bool sizeUnknownShown = false;
    for (const QList<QVariant>& report : progress) {
        QCOMPARE(report.at(2).toInt(), 1);
        if (announceLength)
            QCOMPARE(report.at(1).toLongLong(), qint64(response.body.size()));
        sizeUnknownShown = sizeUnknownShown || report.at(1).toLongLong() <= 0;
    }
    QCOMPARE(sizeUnknownShown, !announceLength);
}

void HttpDownloadTest::failedTransferLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<int>("bodyBytesSent");
    QTest::addColumn<bool>("olderCopy");

    QTest::newRow("missing on the camera") << 404 << 9 << -1 << false;
    QTest::newRow("missing, older copy kept") << 404 << 9 << -1 << true;
    QTest::newRow("server error") << 500 << 100 << -1 << true;
    QTest::newRow("redirect not followed") << 301 << 100 << -1 << false;
    QTest::newRow("broken mid-body") << 200 << 2 * 1024 * 1024 << 1024 * 1024 << true;
    QTest::newRow("broken mid-body, no older copy") << 200 << 2 * 1024 * 1024 << 1024 * 1024 << false;
}

void HttpDownloadTest::failedTransferLeavesTheFolderAsItWas()
{
    QFETCH(int, httpStatus);
    QFETCH(int, bodySize);
    QFETCH(int, bodyBytesSent);
    QFETCH(bool, olderCopy);

    const QString path = QStringLiteral("/VIDEO/20240102_101500_010.mp4");
    FakeHttpResponse response;
    response.status = httpStatus;
    response.body = Pattern(bodySize);
    response.bodyBytesSent = bodyBytesSent;
    m_Server->setResponse(path, response);
    const QString name = QStringLiteral("20240102_101500_010.mp4");
    if (olderCopy)
        QVERIFY(WriteFile(m_Folder + QLatin1Char('/') + name, OlderCopy));

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);

    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty(), StatusTimeoutMs);
    QCOMPARE(StatusesOf(statuses), QList<int>{HttpDownload::DL_NETWORK_ERROR});
    QCOMPARE(EntriesOf(m_Folder), olderCopy ? QStringList{name} : QStringList());
    if (olderCopy)
        QCOMPARE(ReadFile(m_Folder + QLatin1Char('/') + name), OlderCopy);
}

void HttpDownloadTest::refusesBeforeRequesting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("status");

    const int save = HttpDownload::DL_MODE_SAVE;
    const int temp = HttpDownload::DL_MODE_TEMP;
    QTest::newRow("encoded parent") << "/VIDEO/..%2Fx.mp4" << save << "card" << 1;
    QTest::newRow("encoded separator") << "/VIDEO/a%2Fb.mp4" << save << "card" << 1;
    QTest::newRow("encoded dots") << "/VIDEO/%2E%2E" << save << "card" << 1;
    QTest::newRow("encoded backslash") << "/VIDEO/a%5Cb.mp4" << save << "card" << 1;
    QTest::newRow("encoded control character") << "/VIDEO/a%0Ab.mp4" << save << "card" << 1;
    QTest::newRow("unsafe temporary copy") << "/PHOTO/..%2Fx.jpg" << temp << "card" << 1;
    QTest::newRow("nameless save") << "/VIDEO/" << save << "card" << 1;
    QTest::newRow("missing folder") << "/VIDEO/20240102_101500_011.mp4" << save << "gone" << 2;
}

void HttpDownloadTest::refusesBeforeRequesting()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(QString, folder);
    QFETCH(int, status);

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(m_Root->filePath(folder), mode);

    QCOMPARE(StatusesOf(statuses), QList<int>{status});
    QCOMPARE(EntriesOf(m_Root->path()), QStringList{QStringLiteral("card")});
    QCOMPARE(EntriesOf(m_Folder), QStringList());

    // The engine stays usable, and the refused download never reached the
    // server: the next one is the only request it sees.
    const QString next = QStringLiteral("/VIDEO/20240102_101500_012.mp4");
    FakeHttpResponse response;
    response.body = Pattern(100);
    m_Server->setResponse(next, response);
    engine.SetUrl(m_Server->url(next));
    engine.StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.count(), 2, StatusTimeoutMs);
    QCOMPARE(statuses.last().at(0).toInt(), int(HttpDownload::DL_SAVED));
    QCOMPARE(m_Server->requestedPaths(), QStringList{next});
}

void HttpDownloadTest::stoppingMidTransferLeavesTheOlderCopy_data()
{
    QTest::addColumn<bool>("destroyEngine");
    QTest::addColumn<QList<int>>("expectedStatuses");

    QTest::newRow("aborted") << false << QList<int>{HttpDownload::DL_CANCELED};
    QTest::newRow("engine destroyed") << true << QList<int>();
}

void HttpDownloadTest::stoppingMidTransferLeavesTheOlderCopy()
{
    QFETCH(bool, destroyEngine);
    QFETCH(QList<int>, expectedStatuses);

    // A slow server that sends a quarter of the file and then stalls.
    const QString path = QStringLiteral("/VIDEO/20240102_101500_013.mp4");
    FakeHttpResponse response;
    response.body = Pattern(4 * 1024 * 1024);
    response.bodyBytesSent = 1024 * 1024;
    response.holdOpen = true;
    response.trickleMs = 20;
    m_Server->setResponse(path, response);
    const QString name = QStringLiteral("20240102_101500_013.mp4");
    QVERIFY(WriteFile(m_Folder + QLatin1Char('/') + name, OlderCopy));

    auto engine = std::make_unique<HttpDownload>();
    QSignalSpy statuses(engine.get(), &HttpDownload::SendStatusSignal);
    QSignalSpy progress(engine.get(), &HttpDownload::SendDownloadProgress);
    QSignalSpy clientGone(m_Server.get(), &FakeHttpServer::ClientGone);
    engine->SetUrl(m_Server->url(path));
    engine->StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), StatusTimeoutMs);

    if (destroyEngine)
        engine.reset();
    else
        engine->Abort();
    const int progressAtStop = progress.count();
    QCOMPARE(StatusesOf(statuses), expectedStatuses);

    // Once the connection is gone nothing more can arrive.
    QTRY_COMPARE_WITH_TIMEOUT(clientGone.count(), 1, StatusTimeoutMs);
    QCOMPARE(progress.count(), progressAtStop);
    QCOMPARE(StatusesOf(statuses), expectedStatuses);
    QCOMPARE(EntriesOf(m_Folder), QStringList{name});
    QCOMPARE(ReadFile(m_Folder + QLatin1Char('/') + name), OlderCopy);
}

void HttpDownloadTest::fullDiskFailsWithoutPartialFile()
{
    const QString small = m_Root->filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(small));
    if (!RunTool(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small}))
        QSKIP("A 1 MiB tmpfs could not be mounted (this needs root and the mount tool)");
    m_MountPoint = small;

    const QString path = QStringLiteral("/VIDEO/20240102_101500_014.mp4");
    FakeHttpResponse response;
    response.body = Pattern(2 * 1024 * 1024);
    m_Server->setResponse(path, response);

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(small, HttpDownload::DL_MODE_SAVE);

    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty(), StatusTimeoutMs);
    QCOMPARE(StatusesOf(statuses), QList<int>{HttpDownload::DL_NETWORK_ERROR});
    QCOMPARE(EntriesOf(small), QStringList());
}

void HttpDownloadTest::hostileAnswers_data()
{
    QTest::addColumn<FakeHttpResponse>("response");
    QTest::addColumn<qint64>("expectedSize");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorMentions");

    const int failed = HttpDownload::DL_NETWORK_ERROR;
    const int saved = HttpDownload::DL_SAVED;
    FakeHttpResponse plain;
    plain.body = Pattern(2000);

    FakeHttpResponse gzip = plain;
    gzip.extraHeaders = "Content-Encoding: gzip\r\n";
    QTest::newRow("gzip") << gzip << qint64(-1) << failed << "encoded (gzip)";
    FakeHttpResponse deflate = plain;
    deflate.extraHeaders = "Content-Encoding: DEFLATE\r\n";
    QTest::newRow("deflate") << deflate << qint64(-1) << failed << "encoded (deflate)";
    FakeHttpResponse identity = plain;
    identity.extraHeaders = "Content-Encoding: identity\r\n";
    QTest::newRow("identity said aloud") << identity << qint64(-1) << saved << "";

    QTest::newRow("as long as listed") << plain << qint64(2000) << saved << "";
    FakeHttpResponse missing = plain;
    missing.status = 404;
    QTest::newRow("missing, with a listed size") << missing << qint64(1000) << failed << "Not Found";
    QTest::newRow("announced longer than listed") << plain << qint64(1000) << failed << "where it listed 1000";
    QTest::newRow("announced shorter than listed") << plain << qint64(3000) << failed << "where it listed 3000";
    FakeHttpResponse unannounced = plain;
    unannounced.announceLength = false;
    QTest::newRow("longer than listed, unannounced") << unannounced << qint64(1000) << failed
                                                     << "more than the 1000 bytes it listed";
    QTest::newRow("shorter than listed, unannounced") << unannounced << qint64(3000) << failed
                                                      << "sent 2000 of the 3000 bytes";
    FakeHttpResponse endless;
    endless.body = Pattern(64 * 1024);
    endless.endlessChunks = true;
    QTest::newRow("endless chunks") << endless << qint64(1000000) << failed << "more than the 1000000 bytes";
    FakeHttpResponse huge = plain;
    huge.announcedLength = HttpDownload::MaxUnlistedBytes + 1;
    huge.holdOpen = true;
    QTest::newRow("announced beyond any file") << huge << qint64(-1) << failed << "more than any file";

    FakeHttpResponse headerStalls;
    headerStalls.stallInHeader = true;
    QTest::newRow("header never ends") << headerStalls << qint64(-1) << failed << "sent nothing for 0.3 seconds";
    FakeHttpResponse bodyStalls;
    bodyStalls.body = Pattern(2 * 1024 * 1024);
    bodyStalls.bodyBytesSent = 1024 * 1024;
    bodyStalls.holdOpen = true;
    QTest::newRow("body stalls") << bodyStalls << qint64(-1) << failed << "sent nothing for 0.3 seconds";
}

void HttpDownloadTest::hostileAnswers()
{
    QFETCH(FakeHttpResponse, response);
    QFETCH(qint64, expectedSize);
    QFETCH(int, status);
    QFETCH(QString, errorMentions);

    const QString path = QStringLiteral("/VIDEO/20240102_101500_015.mp4");
    const QString target = m_Folder + QStringLiteral("/20240102_101500_015.mp4");
    m_Server->setResponse(path, response);
    QVERIFY(WriteFile(target, OlderCopy));

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetStallTimeout(300);
    engine.SetExpectedSize(expectedSize);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);

    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty(), StatusTimeoutMs);
    QCOMPARE(StatusesOf(statuses), QList<int>{status});
    QVERIFY(m_Server->requestHeads().value(0).contains("\r\nAccept-Encoding: identity\r\n"));
    QCOMPARE(EntriesOf(m_Folder), QStringList{QStringLiteral("20240102_101500_015.mp4")});
    if (status == HttpDownload::DL_SAVED) {
        QVERIFY(ReadFile(target) == response.body);
        QCOMPARE(engine.ErrorText(), QString());
        return;
    }
    QCOMPARE(ReadFile(target), OlderCopy);
    QVERIFY2(engine.ErrorText().contains(errorMentions), qPrintable(engine.ErrorText()));
    QVERIFY(engine.ErrorText().contains(path));
}

void HttpDownloadTest::expectedSizeServesOneDownload()
{
    const QString path = QStringLiteral("/VIDEO/20240102_101500_016.mp4");
    FakeHttpResponse response;
    response.body = Pattern(2000);
    m_Server->setResponse(path, response);

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(path));
    engine.SetExpectedSize(1000);
    engine.StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.count(), 1, StatusTimeoutMs);
    engine.StartDownload(m_Folder, HttpDownload::DL_MODE_SAVE);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.count(), 2, StatusTimeoutMs);

    QCOMPARE(StatusesOf(statuses), (QList<int>{HttpDownload::DL_NETWORK_ERROR, HttpDownload::DL_SAVED}));
    QVERIFY(ReadFile(m_Folder + QStringLiteral("/20240102_101500_016.mp4")) == response.body);
}

void HttpDownloadTest::neverWritesThroughWhatHasTheName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::newRow("link to a file elsewhere") << "link" << int(HttpDownload::DL_MODE_SAVE);
    QTest::newRow("link for the viewer's copy") << "link" << int(HttpDownload::DL_MODE_TEMP);
    QTest::newRow("link to nothing") << "dangling" << int(HttpDownload::DL_MODE_SAVE);
    QTest::newRow("folder") << "folder" << int(HttpDownload::DL_MODE_SAVE);
}

void HttpDownloadTest::neverWritesThroughWhatHasTheName()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);

    const QString name = QStringLiteral("20240102_101500_017.jpg");
    const QString path = QStringLiteral("/PHOTO/") + name;
    FakeHttpResponse response;
    response.body = Pattern(100);
    m_Server->setResponse(path, response);
    const QString localName = mode == HttpDownload::DL_MODE_TEMP ? QLatin1String(TempFilePrefix) + name : name;
    const QString target = m_Folder + QLatin1Char('/') + localName;
    const QString elsewhere = m_Root->filePath(QStringLiteral("precious"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else {
        if (kind == QLatin1String("link"))
            QVERIFY(WriteFile(elsewhere, OlderCopy));
        QVERIFY(QFile::link(elsewhere, target));
    }

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(path));
    engine.StartDownload(m_Folder, mode);

    QCOMPARE(StatusesOf(statuses), QList<int>{HttpDownload::DL_OPEN_FAILED});
    QVERIFY(m_Server->requestedPaths().isEmpty());
    QVERIFY(engine.ErrorText().contains(target));
    const QFileInfo after(target);
    QCOMPARE(after.isSymLink(), kind != QLatin1String("folder"));
    QCOMPARE(QFileInfo::exists(elsewhere), kind == QLatin1String("link"));
    if (kind == QLatin1String("link"))
        QCOMPARE(ReadFile(elsewhere), OlderCopy);
}

void HttpDownloadTest::openFailureSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing" << "does not exist";
    QTest::newRow("a file where the folder should be") << "file" << "is a file, not a folder";
    QTest::newRow("folder without write permission") << "read-only" << "no permission to write";
}

void HttpDownloadTest::openFailureSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QString folder = m_Root->filePath(QStringLiteral("videos"));
    if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(folder, OlderCopy));
    } else if (kind == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(folder).isWritable())
            QSKIP("Permissions do not bind this user (root)");
    }

    HttpDownload engine;
    QSignalSpy statuses(&engine, &HttpDownload::SendStatusSignal);
    engine.SetUrl(m_Server->url(QStringLiteral("/VIDEO/20240102_101500_018.mp4")));
    engine.StartDownload(folder, HttpDownload::DL_MODE_SAVE);

    QCOMPARE(StatusesOf(statuses), QList<int>{HttpDownload::DL_OPEN_FAILED});
    QVERIFY2(engine.ErrorText().contains(reason), qPrintable(engine.ErrorText()));
    QVERIFY(engine.ErrorText().contains(QLatin1Char('"') + folder));
    QVERIFY(m_Server->requestedPaths().isEmpty());
}

QTEST_GUILESS_MAIN(HttpDownloadTest)
#include "test_http_download.moc"
