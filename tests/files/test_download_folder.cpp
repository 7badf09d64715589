/*
 * Runs ResumableDownload against a FakeHttpServer on loopback and checks what each download leaves
 * in its target folder. Before every test, init makes a fresh temporary root with a "card" folder
 * and a listening server, and cleanup unmounts any tmpfs before dropping both. Each test sets the
 * server's answer for a path and may put an older copy at the target. It then starts the engine
 * through the Engine helper and waits for Finished. Last, it compares the outcomes, the folder
 * listing, the bytes on disk and the error text. An unfinished transfer is expected as a hidden
 * part file beside the target, and the older copy stays as it was after any failure.
 */
#include "files/ResumableDownload.h"
#include "tests/common/FakeHttpServer.h"
#include "tests/common/FileContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Upper bound for every wait on a signal, so a test that never gets its signal fails instead of
// hanging.
constexpr int StatusTimeoutMs = 15000;
// Put at the target before some downloads, so a test can tell whether the engine replaced or kept
// the file.
const QByteArray OlderCopy = "the copy the user already has";

// Bytes that differ along the file, so a shifted or truncated copy shows.
QByteArray Pattern(int size)
{
    // Uninitialized is enough because the loop below writes every byte.
    QByteArray data(size, Qt::Uninitialized);
    // The 7*i term repeats every 256 bytes, and i/4096 adds one for each 4096-byte block. So byte
    // 0 and byte 256 are both 0, but byte 4096 is (28672 + 1) & 0xFF = 1, and a copy shifted by
    // whole 256-byte steps still differs.
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 4096) & 0xFF);
    return data;
}

// Everything in a folder, hidden and temporary files included.
QStringList EntriesOf(const QString& folder)
{
    // Hidden is needed because the part file starts with a dot. The name sort lets lists be
    // compared directly, and '.' sorts before the digits that begin the targets, so a part file
    // comes first.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One entry per recorded Finished emission, its first argument, in emission order; an empty list
// means Finished never came.
QList<DownloadOutcome> OutcomesOf(const QSignalSpy& spy)
{
    QList<DownloadOutcome> outcomes;
    for (const QList<QVariant>& arguments : spy)
        outcomes << arguments.at(0).value<DownloadOutcome>();
    return outcomes;
}

// The engine with what a test watches of it.
struct Engine
{
    // Members are built in declaration order: network first, because download takes it by
    // reference, then the spies, so they watch from before Start. The body then sets the stall
    // timeout on the built engine.
    explicit Engine(int stallTimeoutMs = ResumableDownload::DefaultStallTimeoutMs)
    {
        download.SetStallTimeout(stallTimeoutMs);
    }
    QNetworkAccessManager network;
    ResumableDownload download{network};
    QSignalSpy finished{&download, &ResumableDownload::Finished};
    QSignalSpy progress{&download, &ResumableDownload::Progress};

    // The second argument of the last Finished emission, or an empty string when Finished never
    // came.
    QString Error() const { return finished.isEmpty() ? QString() : finished.last().at(1).toString(); }
};

// True only when the program ran to a normal exit with code 0 within 10 s; a program that cannot
// start or runs longer counts as failed.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// The engine and the folder it writes into: what is there after a download
// that completed, failed, was refused or was stopped.
class DownloadFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void completesIntoTheFolder_data();
    void completesIntoTheFolder();
    void failedTransferKeepsTheOlderCopy_data();
    void failedTransferKeepsTheOlderCopy();
    void refusesBeforeRequesting_data();
    void refusesBeforeRequesting();
    void stoppingMidTransferKeepsThePart_data();
    void stoppingMidTransferKeepsThePart();
    void fullDiskFails();
    void hostileAnswers_data();
    void hostileAnswers();
    void neverWritesThroughWhatHasTheName_data();
    void neverWritesThroughWhatHasTheName();
    void folderProblemSaysWhy_data();
    void folderProblemSaysWhy();

private:
    std::unique_ptr<QTemporaryDir> m_Root;
    std::unique_ptr<FakeHttpServer> m_Server;
    QString m_Folder;
    QString m_MountPoint;
};

void DownloadFolderTest::init()
{
    // A new root per test function, so no test sees another's files; folders such as "gone",
    // "small", "videos" and "precious" are placed beside "card".
    m_Root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Root->isValid());
    m_Folder = m_Root->filePath(QStringLiteral("card"));
    QVERIFY(QDir().mkpath(m_Folder));
    m_Server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_Server->listen());
}

void DownloadFolderTest::cleanup()
{
    // Unmount before the root is dropped, since the root cannot be removed while a tmpfs is
    // mounted inside it; m_MountPoint is set only after a successful mount.
    if (!m_MountPoint.isEmpty())
        QVERIFY(RunTool(QStringLiteral("umount"), {m_MountPoint}));
    m_MountPoint.clear();
    m_Server.reset();
    m_Root.reset();
}

void DownloadFolderTest::completesIntoTheFolder_data()
{
    // listed decides whether Start gets the body size or -1, announceLength whether the server
    // announces the length, and trickleMs is handed to the server as given.
    QTest::addColumn<QString>("localName");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<bool>("olderCopy");
    QTest::addColumn<int>("trickleMs");

    QTest::newRow("video saved") << "20240102_101500_007.mp4" << true << true << false << 0;
    QTest::newRow("older copy replaced") << "20240102_101500_007.mp4" << true << true << true << 0;
    // With no size from either side, the engine has only the end of the stream to tell it the file
    // is complete.
    QTest::newRow("size neither listed nor announced") << "20240102_101500_008.mp4" << false << false << false << 10;
    QTest::newRow("size announced only") << "20240102_101500_008.mp4" << false << true << false << 0;
    // The prefix is part of the name as given: the file is saved under exactly this name.
    QTest::newRow("picture for the viewer") << "___TMP_20240102_101500_009.jpg" << true << true << false << 0;
}

void DownloadFolderTest::completesIntoTheFolder()
{
    QFETCH(QString, localName);
    QFETCH(bool, listed);
    QFETCH(bool, announceLength);
    QFETCH(bool, olderCopy);
    QFETCH(int, trickleMs);

    // Larger than the engine's read buffer, so it arrives in many pieces.
    const QString path = QStringLiteral("/VIDEO/x.mp4");
    FakeHttpResponse response;
    // 5 * 1024 * 1024 + 17 = 5242897 bytes; the extra 17 leaves a last piece smaller than any
    // power-of-two buffer.
    response.body = Pattern(5 * 1024 * 1024 + 17);
    response.announceLength = announceLength;
    response.trickleMs = trickleMs;
    m_Server->setResponse(path, response);
    const QString target = m_Folder + QLatin1Char('/') + localName;
    if (olderCopy)
        QVERIFY(WriteFile(target, OlderCopy));

    Engine engine;
    engine.download.Start(m_Server->url(path), m_Folder, localName, listed ? response.body.size() : -1);
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{DownloadOutcome::Saved});
    // The folder holds the target alone, so a save leaves no part file or other temporary behind.
    QCOMPARE(EntriesOf(m_Folder), QStringList{localName});
    QVERIFY(ReadFile(target) == response.body);

    QVERIFY(!engine.progress.isEmpty());
    // The last Progress reports every byte received.
    QCOMPARE(engine.progress.last().at(0).toLongLong(), qint64(response.body.size()));
    const qint64 total = engine.progress.last().at(1).toLongLong();
    // The second Progress argument is positive exactly when a size was known, from the listing or
    // from the announcement; with neither it is zero or less.
    QCOMPARE(total > 0, listed || announceLength);
}

void DownloadFolderTest::failedTransferKeepsTheOlderCopy_data()
{
    // bodyBytesSent cuts the body after that many bytes; -1 is passed to the server as given.
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("bodyBytesSent");
    QTest::addColumn<bool>("olderCopy");

    QTest::newRow("missing on the camera") << 404 << -1 << false;
    QTest::newRow("missing, older copy kept") << 404 << -1 << true;
    QTest::newRow("server error") << 500 << -1 << true;
    // A redirect counts as Failed; the engine fetches nothing from elsewhere.
    QTest::newRow("redirect not followed") << 301 << -1 << false;
    // 1 MiB of the 2 MiB body arrives before the connection breaks.
    QTest::newRow("broken mid-body") << 200 << 1024 * 1024 << true;
    QTest::newRow("broken mid-body, no older copy") << 200 << 1024 * 1024 << false;
}

void DownloadFolderTest::failedTransferKeepsTheOlderCopy()
{
    QFETCH(int, httpStatus);
    QFETCH(int, bodyBytesSent);
    QFETCH(bool, olderCopy);

    const QString path = QStringLiteral("/VIDEO/20240102_101500_010.mp4");
    FakeHttpResponse response;
    response.status = httpStatus;
    response.body = Pattern(2 * 1024 * 1024);
    response.bodyBytesSent = bodyBytesSent;
    m_Server->setResponse(path, response);
    const QString name = QStringLiteral("20240102_101500_010.mp4");
    if (olderCopy)
        QVERIFY(WriteFile(m_Folder + QLatin1Char('/') + name, OlderCopy));

    Engine engine;
    // The full 2 MiB is passed as the listed size, so a short body cannot pass as complete.
    engine.download.Start(m_Server->url(path), m_Folder, name, response.body.size());
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{DownloadOutcome::Failed});
    // What arrived stays as the part, for the next try to continue; an
    // answer that brought nothing leaves nothing.
    QStringList expected;
    // The part name is the target name with a leading dot and a ".part" suffix: for "x.mp4" it is
    // ".x.mp4.part".
    const QString part = QLatin1Char('.') + name + QStringLiteral(".part");
    // Built in EntriesOf's name order: the part begins with '.', which sorts before the digit that
    // starts the target name.
    if (bodyBytesSent > 0)
        expected << part;
    if (olderCopy)
        expected << name;
    QCOMPARE(EntriesOf(m_Folder), expected);
    if (olderCopy)
        QCOMPARE(ReadFile(m_Folder + QLatin1Char('/') + name), OlderCopy);
    if (bodyBytesSent > 0)
        QVERIFY(ReadFile(m_Folder + QLatin1Char('/') + part) == response.body.left(bodyBytesSent));
}

void DownloadFolderTest::refusesBeforeRequesting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<DownloadOutcome>("outcome");

    // A name with a separator, a parent reference, a control character, or no name at all is
    // refused as NoFileName; a folder that does not exist is FolderUnusable.
    QTest::newRow("parent") << "../x.mp4" << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("separator") << "a/b.mp4" << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("dots") << ".." << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("backslash") << "a\\b.mp4" << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("control character") << "a\nb.mp4" << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("nameless") << "" << "card" << DownloadOutcome::NoFileName;
    QTest::newRow("missing folder") << "20240102_101500_011.mp4" << "gone" << DownloadOutcome::FolderUnusable;
}

void DownloadFolderTest::refusesBeforeRequesting()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(DownloadOutcome, outcome);

    Engine engine;
    // The folder is resolved under the root, so "gone" does not exist while "card" does.
    engine.download.Start(m_Server->url(QStringLiteral("/VIDEO/x.mp4")), m_Root->filePath(folder), name, 100);
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{outcome});
    // A refusal creates nothing: the missing folder is not made, and card stays empty.
    QCOMPARE(EntriesOf(m_Root->path()), QStringList{QStringLiteral("card")});
    QCOMPARE(EntriesOf(m_Folder), QStringList());

    // The engine stays usable, and the refused download never reached the
    // server: the next one is the only request it sees.
    const QString next = QStringLiteral("/VIDEO/20240102_101500_012.mp4");
    FakeHttpResponse response;
    response.body = Pattern(100);
    m_Server->setResponse(next, response);
    // The second Start runs on the same engine object that refused the first.
    engine.download.Start(m_Server->url(next), m_Folder, QStringLiteral("20240102_101500_012.mp4"), 100);
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(engine.finished.last().at(0).value<DownloadOutcome>(), DownloadOutcome::Saved);
    // requestedPaths lists every request the server saw, so a single entry proves the refused
    // Start sent none.
    QCOMPARE(m_Server->requestedPaths(), QStringList{next});
}

void DownloadFolderTest::stoppingMidTransferKeepsThePart_data()
{
    // Destroying the engine emits no Finished at all, while Abort emits exactly one Canceled.
    QTest::addColumn<bool>("destroyEngine");
    QTest::addColumn<QList<DownloadOutcome>>("expectedOutcomes");

    QTest::newRow("aborted") << false << QList<DownloadOutcome>{DownloadOutcome::Canceled};
    QTest::newRow("engine destroyed") << true << QList<DownloadOutcome>();
}

void DownloadFolderTest::stoppingMidTransferKeepsThePart()
{
    QFETCH(bool, destroyEngine);
    QFETCH(QList<DownloadOutcome>, expectedOutcomes);

    // A slow server that sends a quarter of the file and then stalls.
    const QString path = QStringLiteral("/VIDEO/20240102_101500_013.mp4");
    FakeHttpResponse response;
    response.body = Pattern(4 * 1024 * 1024);
    response.bodyBytesSent = 1024 * 1024;
    response.holdOpen = true;
    response.trickleMs = 20;
    m_Server->setResponse(path, response);
    const QString name = QStringLiteral("20240102_101500_013.mp4");
    // An older copy at the target shows that stopping does not replace it.
    QVERIFY(WriteFile(m_Folder + QLatin1Char('/') + name, OlderCopy));

    auto engine = std::make_unique<Engine>();
    // A spy of its own rather than the Engine's, because destroying the engine also destroys the
    // Engine's spy.
    QSignalSpy finished(&engine->download, &ResumableDownload::Finished);
    // ClientGone marks the moment the server saw the connection drop.
    QSignalSpy clientGone(m_Server.get(), &FakeHttpServer::ClientGone);
    engine->download.Start(m_Server->url(path), m_Folder, name, response.body.size());
    // A Progress signal means some body bytes were received before the stop.
    QVERIFY(engine->progress.wait(StatusTimeoutMs));

    if (destroyEngine)
        engine.reset();
    else
        engine->download.Abort();
    // Compared without waiting: Abort has reported Canceled by the time it returns, and
    // destruction reports nothing.
    QCOMPARE(OutcomesOf(finished), expectedOutcomes);

    // Once the connection is gone nothing more can arrive.
    QVERIFY(clientGone.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(finished), expectedOutcomes);
    const QString part = QLatin1Char('.') + name + QStringLiteral(".part");
    // Both remain: the part from the stopped transfer and the untouched older copy.
    QCOMPARE(EntriesOf(m_Folder), (QStringList{part, name}));
    QCOMPARE(ReadFile(m_Folder + QLatin1Char('/') + name), OlderCopy);
    // The part may have any length up to what was sent, but it must be a prefix of the body.
    QVERIFY(response.body.startsWith(ReadFile(m_Folder + QLatin1Char('/') + part)));
}

void DownloadFolderTest::fullDiskFails()
{
    const QString small = m_Root->filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(small));
    // A 1 MiB tmpfs stands in for a full card; without root or the mount tool the test is skipped.
    if (!RunTool(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small}))
        QSKIP("A 1 MiB tmpfs could not be mounted (this needs root and the mount tool)");
    // Recorded right after the mount, so cleanup unmounts it even when a check below fails.
    m_MountPoint = small;

    const QString path = QStringLiteral("/VIDEO/20240102_101500_014.mp4");
    FakeHttpResponse response;
    // A 2 MiB body cannot fit in 1 MiB, so writing must fail partway.
    response.body = Pattern(2 * 1024 * 1024);
    m_Server->setResponse(path, response);

    Engine engine;
    engine.download.Start(m_Server->url(path), small, QStringLiteral("20240102_101500_014.mp4"),
                          response.body.size());
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{DownloadOutcome::Failed});
    // Only the final name is checked: a full disk must never leave a file under the target name.
    QVERIFY(!QFileInfo::exists(small + QStringLiteral("/20240102_101500_014.mp4")));
}

void DownloadFolderTest::hostileAnswers_data()
{
    // listedSize -1 means the listing gave no size; errorMentions is a fragment the error text
    // must contain.
    QTest::addColumn<FakeHttpResponse>("response");
    QTest::addColumn<qint64>("listedSize");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("errorMentions");

    FakeHttpResponse plain;
    plain.body = Pattern(2000);

    FakeHttpResponse gzip = plain;
    gzip.extraHeaders = "Content-Encoding: gzip\r\n";
    QTest::newRow("gzip") << gzip << qint64(-1) << false << "encoded (gzip)";
    FakeHttpResponse deflate = plain;
    // The header value is matched whatever its case, and the error names it in lower case: DEFLATE
    // is reported as "deflate".
    deflate.extraHeaders = "Content-Encoding: DEFLATE\r\n";
    QTest::newRow("deflate") << deflate << qint64(-1) << false << "encoded (deflate)";
    FakeHttpResponse identity = plain;
    identity.extraHeaders = "Content-Encoding: identity\r\n";
    // An explicit identity encoding counts as no encoding and saves.
    QTest::newRow("identity said aloud") << identity << qint64(-1) << true << "";

    QTest::newRow("as long as listed") << plain << qint64(2000) << true << "";
    FakeHttpResponse missing = plain;
    missing.status = 404;
    // The status is checked first: a 404 reports its status, not a size mismatch.
    QTest::newRow("missing, with a listed size") << missing << qint64(1000) << false << "HTTP status 404";
    // The body is 2000 bytes and its length is announced; a listing of 1000 or 3000 disagrees with
    // that, and the error quotes the listed size.
    QTest::newRow("announced longer than listed") << plain << qint64(1000) << false << "where 1000 were expected";
    QTest::newRow("announced shorter than listed") << plain << qint64(3000) << false << "where 3000 were expected";
    FakeHttpResponse unannounced = plain;
    unannounced.announceLength = false;
    // With no length announced, the engine counts what arrives: it fails once more than 1000 bytes
    // arrive, or at the end when only 2000 of 3000 came.
    QTest::newRow("longer than listed, unannounced") << unannounced << qint64(1000) << false
                                                     << "more than the 1000 bytes";
    QTest::newRow("shorter than listed, unannounced") << unannounced << qint64(3000) << false
                                                      << "sent 2000 of 3000 bytes";
    FakeHttpResponse endless;
    endless.body = Pattern(64 * 1024);
    endless.endlessChunks = true;
    // Chunks that never end are cut off by the listed size, however large it is.
    QTest::newRow("endless chunks") << endless << qint64(1000000) << false << "more than the 1000000 bytes";
    FakeHttpResponse huge = plain;
    // One byte over MaxUnlistedBytes with no listed size. holdOpen keeps the stream from ending,
    // so the refusal must come from the announcement.
    huge.announcedLength = ResumableDownload::MaxUnlistedBytes + 1;
    huge.holdOpen = true;
    QTest::newRow("announced beyond any file") << huge << qint64(-1) << false << "more than any file";

    FakeHttpResponse headerStalls;
    headerStalls.stallInHeader = true;
    // The stall rows rely on the 300 ms timeout set below, which the error shows as "0.3 s",
    // whether the stall is in the header or in the body.
    QTest::newRow("header never ends") << headerStalls << qint64(-1) << false << "no data from the camera for 0.3 s";
    FakeHttpResponse bodyStalls;
    bodyStalls.body = Pattern(2 * 1024 * 1024);
    bodyStalls.bodyBytesSent = 1024 * 1024;
    bodyStalls.holdOpen = true;
    QTest::newRow("body stalls") << bodyStalls << qint64(-1) << false << "no data from the camera for 0.3 s";
}

void DownloadFolderTest::hostileAnswers()
{
    QFETCH(FakeHttpResponse, response);
    QFETCH(qint64, listedSize);
    QFETCH(bool, saved);
    QFETCH(QString, errorMentions);

    const QString path = QStringLiteral("/VIDEO/20240102_101500_015.mp4");
    const QString name = QStringLiteral("20240102_101500_015.mp4");
    const QString target = m_Folder + QLatin1Char('/') + name;
    m_Server->setResponse(path, response);
    QVERIFY(WriteFile(target, OlderCopy));

    // A short stall timeout, so the stall rows fail quickly.
    Engine engine(300);
    engine.download.Start(m_Server->url(path), m_Folder, name, listedSize);
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished),
             QList<DownloadOutcome>{saved ? DownloadOutcome::Saved : DownloadOutcome::Failed});
    // The first request must ask for identity encoding; value(0) gives an empty array when no
    // request came, which fails this check too.
    QVERIFY(m_Server->requestHeads().value(0).contains("\r\nAccept-Encoding: identity\r\n"));
    if (saved) {
        QVERIFY(ReadFile(target) == response.body);
        QCOMPARE(engine.Error(), QString());
        return;
    }
    // A failed answer leaves the older copy byte for byte.
    QCOMPARE(ReadFile(target), OlderCopy);
    // On a mismatch, QVERIFY2 prints the actual error text.
    QVERIFY2(engine.Error().contains(errorMentions), qPrintable(engine.Error()));
}

void DownloadFolderTest::neverWritesThroughWhatHasTheName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("localName");
    QTest::newRow("link to a file elsewhere") << "link" << "20240102_101500_017.jpg";
    QTest::newRow("link for the viewer's copy") << "link" << "___TMP_20240102_101500_017.jpg";
    // The dangling link points at "precious", which this row never creates.
    QTest::newRow("link to nothing") << "dangling" << "20240102_101500_017.jpg";
    QTest::newRow("folder") << "folder" << "20240102_101500_017.jpg";
}

void DownloadFolderTest::neverWritesThroughWhatHasTheName()
{
    QFETCH(QString, kind);
    QFETCH(QString, localName);

    const QString path = QStringLiteral("/PHOTO/20240102_101500_017.jpg");
    FakeHttpResponse response;
    response.body = Pattern(100);
    m_Server->setResponse(path, response);
    const QString target = m_Folder + QLatin1Char('/') + localName;
    const QString elsewhere = m_Root->filePath(QStringLiteral("precious"));
    // A folder rows puts a directory under the target name; the other rows put a symbolic link
    // there.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else {
        if (kind == QLatin1String("link"))
            QVERIFY(WriteFile(elsewhere, OlderCopy));
        QVERIFY(QFile::link(elsewhere, target));
    }

    Engine engine;
    engine.download.Start(m_Server->url(path), m_Folder, localName, response.body.size());
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{DownloadOutcome::Failed});
    // The refusal comes before any request reaches the server.
    QVERIFY(m_Server->requestedPaths().isEmpty());
    // The error names the offending path.
    QVERIFY(engine.Error().contains(target));
    const QFileInfo after(target);
    // A link is left in place as a link, not replaced by a file; the folder stays a folder.
    QCOMPARE(after.isSymLink(), kind != QLatin1String("folder"));
    // For the dangling link, "precious" still does not exist, so nothing was created through the
    // link; for a live link, it still holds the older copy.
    QCOMPARE(QFileInfo::exists(elsewhere), kind == QLatin1String("link"));
    if (kind == QLatin1String("link"))
        QCOMPARE(ReadFile(elsewhere), OlderCopy);
}

void DownloadFolderTest::folderProblemSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing" << "does not exist";
    QTest::newRow("a file where the folder should be") << "file" << "is a file, not a folder";
    QTest::newRow("folder without write permission") << "read-only" << "no permission to write";
}

void DownloadFolderTest::folderProblemSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // "videos" is made beside "card", either as a file, as a folder without write permission, or
    // not at all.
    const QString folder = m_Root->filePath(QStringLiteral("videos"));
    if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(folder, OlderCopy));
    } else if (kind == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(folder));
        // Owner read and execute only, so the folder can be listed but not written.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Where the permission bits do not bind, as for root, the test is skipped instead of
        // failing.
        if (QFileInfo(folder).isWritable())
            QSKIP("Permissions do not bind this user (root outside CTest)");
    }

    Engine engine;
    engine.download.Start(m_Server->url(QStringLiteral("/VIDEO/20240102_101500_018.mp4")), folder,
                          QStringLiteral("20240102_101500_018.mp4"), 100);
    QVERIFY(engine.finished.wait(StatusTimeoutMs));
    // All three kinds are reported as FolderUnusable; only the reason in the text differs.
    QCOMPARE(OutcomesOf(engine.finished), QList<DownloadOutcome>{DownloadOutcome::FolderUnusable});
    QVERIFY2(engine.Error().contains(reason), qPrintable(engine.Error()));
    // The error quotes the folder path, starting with a double quote.
    QVERIFY(engine.Error().contains(QLatin1Char('"') + folder));
    // The folder is checked before any request.
    QVERIFY(m_Server->requestedPaths().isEmpty());
}

QTEST_GUILESS_MAIN(DownloadFolderTest)
#include "test_download_folder.moc"
