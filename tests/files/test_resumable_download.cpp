/*
 * Drives ResumableDownload against a FakeHttpServer whose answers each test scripts, or against
 * the emulator process where a real throttled transfer is needed. Each test prepares a temporary
 * folder, sometimes with a part file and a stored version beside it, and starts one download. It
 * then waits on Finished and checks the outcome, the Range, If-Range and Accept-Encoding headers
 * of every request, and what is left under the final and part names. AnswerInTurn replays a fixed
 * list of answers in order, while CameraAnswer computes each answer from the request's headers,
 * bent by a chosen Flaw.
 */
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "files/PartValidator.h"
#include "files/ResumableDownload.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeHttpServer.h"

// The downloader against a scripted server: which answers continue a part,
// which start it over, which are refused, and what stays on disk after each;
// a resume is kept only where the camera repeats the part's last bytes.
class TestResumableDownload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void resumesOnlyWhatContinues_data();
    void resumesOnlyWhatContinues();
    void cutDownloadKeepsItsVersion();
    void validatorsFromHeaders_data();
    void validatorsFromHeaders();
    void stalledTransferEnds();
    void tricklingTransferEnds_data();
    void tricklingTransferEnds();
    void symlinksAreNeverFollowed_data();
    void symlinksAreNeverFollowed();
};

namespace {

// The whole file every scripted camera holds; its size, 10, is what each test passes to Start as
// the expected size.
const QByteArray Body = "0123456789";
const QString Name = QStringLiteral("20240101_120000_001.mp4");
const QString Path = QStringLiteral("/VIDEO/20240101_120000_001.mp4");
// Never reached by a scripted answer, which comes at once.
const int StallTimeoutMs = CamsimProcess::scaledTimeout(5000);
// Small, so that ten-byte files have room to resume.
constexpr qint64 Overlap = 2;

// What a scripted camera answers, in turn.
using Answers = QList<FakeHttpResponse>;

// Fields not set here keep whatever FakeHttpResponse starts with, so Unannounced and CutShort
// change one field each on top of this.
FakeHttpResponse Answer(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    FakeHttpResponse response;
    response.status = status;
    response.body = body;
    response.extraHeaders = extraHeaders;
    return response;
}

FakeHttpResponse Ok(const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return Answer(200, body, extraHeaders);
}

FakeHttpResponse Partial(const QByteArray& range, const QByteArray& body)
{
    // The body is given apart from the range, so a row can send bytes that disagree with the
    // Content-Range it announces, e.g. "0-9/10" with the full body when "bytes=2-" was asked.
    return Answer(206, body, "Content-Range: bytes " + range + "\r\n");
}

// Without a Content-Length, ended by closing.
FakeHttpResponse Unannounced(const QByteArray& body, const QByteArray& extraHeaders = {})
{
    FakeHttpResponse response = Ok(body, extraHeaders);
    response.announceLength = false;
    return response;
}

// Announces the whole body and sends its first bytes only.
FakeHttpResponse CutShort(FakeHttpResponse response, qint64 bytesSent)
{
    response.bodyBytesSent = bytesSent;
    return response;
}

// Whatever the path; a request the script did not foresee fails with 500.
void AnswerInTurn(FakeHttpServer& server, const Answers& answers)
{
    // The list is copied into the lambda and next counts requests in that copy, so the first
    // request gets answers[0], the second answers[1]; with Answers{Ok(Body)} a second request gets
    // the 500 default from QList::value.
    server.setAnswerer(
        [answers, next = 0](const QByteArray&) mutable { return answers.value(next++, Answer(500, "")); });
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both read as an empty array, which is what rows expecting no
    // part compare against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// How a scripted camera gets its answers wrong.
enum class Flaw {
    None,
    BodyFromStart,          // a 206 with the right Content-Range carries the file from byte 0
    IgnoresRangeNoLength,   // the whole file, no Content-Length, ended by closing
    OneByteTooMany,         // as above, with a byte after the file
    IgnoresIfRange,         // answers the range whatever version If-Range names
};

// A camera that holds content (version tag, when not empty) and answers a
// "bytes=N-" range and If-Range as a web server does, but for its flaw.
FakeHttpResponse CameraAnswer(const QByteArray& head, const QByteArray& content, const QByteArray& tag, Flaw flaw)
{
    // An empty tag sends no ETag header at all, so the downloader has no version to keep.
    const QByteArray validator = tag.isEmpty() ? QByteArray() : "ETag: " + tag + "\r\n";
    const QByteArray range = FakeHttpServer::headerOf(head, "Range");
    const QByteArray ifRange = FakeHttpServer::headerOf(head, "If-Range");
    // No If-Range counts as the same version; a named version other than tag turns the range
    // request into a plain 200, unless the flaw makes the camera ignore If-Range.
    const bool sameVersion = ifRange.isEmpty() || ifRange == tag || flaw == Flaw::IgnoresIfRange;
    // These two flaws skip the range logic entirely and answer 200 without a Content-Length, so
    // the body ends when the connection closes.
    if (flaw == Flaw::IgnoresRangeNoLength || flaw == Flaw::OneByteTooMany)
        return Unannounced(content + (flaw == Flaw::OneByteTooMany ? "X" : ""), validator);
    // Anything but an open-ended "bytes=N-" range, or a version mismatch, gets the whole content
    // with 200.
    if (!range.startsWith("bytes=") || !range.endsWith('-') || !sameVersion)
        return Ok(content, validator);
    // "bytes=3-" becomes "3-" after mid(6) and "3" after chopped(1), so first is 3; digits are not
    // checked, and toInt gives 0 for anything else.
    const int first = range.mid(6).chopped(1).toInt();
    // For first 3 and ten-byte content this builds "Content-Range: bytes 3-9/10".
    const QByteArray contentRange = "Content-Range: bytes " + QByteArray::number(first) + '-' +
                                    QByteArray::number(content.size() - 1) + '/' +
                                    QByteArray::number(content.size()) + "\r\n";
    // With first 3, BodyFromStart sends content.left(7), "0123456": the length the range promises,
    // but starting at byte 0, so only comparing the repeated overlap bytes can tell it from
    // "3456789".
    const QByteArray body = flaw == Flaw::BodyFromStart ? content.left(content.size() - first) : content.mid(first);
    return Answer(206, body, contentRange + validator);
}

// "Range|If-Range" of every request, for one comparison.
QByteArrayList RangesAsked(const FakeHttpServer& server)
{
    // A request with neither header comes out as "|", which is how the rows spell a restart from
    // byte 0.
    QByteArrayList asked;
    for (const QByteArray& head : server.requestHeads())
        asked << FakeHttpServer::headerOf(head, "Range") + '|' + FakeHttpServer::headerOf(head, "If-Range");
    return asked;
}

}  // namespace

void TestResumableDownload::answers_data()
{
    // Each row: whether a part is written first and its bytes, the answers in turn, whether Saved
    // is expected, and the Range header of each request in order, empty for none.
    QTest::addColumn<bool>("hasPart");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("ranges");
    // After a failure: whether the part is still there, and its bytes.
    QTest::addColumn<bool>("partStays");
    QTest::addColumn<QByteArray>("partAfter");

    // 416 with the total size only, as a server answers a range beyond the file.
    const FakeHttpResponse notSatisfiable = Answer(416, "", "Content-Range: bytes */10\r\n");
    // No part, so no Range header, and a single 200 fetches the whole file.
    QTest::newRow("fresh") << false << QByteArray() << Answers{Ok(Body)} << true << QByteArrayList{""}
                           << false << QByteArray();
    // The part's last Overlap bytes are asked for again and compared.
    QTest::newRow("resumed with 206") << true << QByteArray("0123") << Answers{Partial("2-9/10", "23456789")}
                                      << true << QByteArrayList{"bytes=2-"} << false << QByteArray();
    // A 200 to a range request whose bytes agree with the part is taken as the whole file, with no
    // second request.
    QTest::newRow("range ignored, whole file sent")
        << true << QByteArray("0123") << Answers{Ok(Body)} << true << QByteArrayList{"bytes=2-"} << false
        << QByteArray();
    // The 200's bytes disagree with the part "XXXX", so a second request without a range is
    // expected before the file is saved.
    QTest::newRow("range ignored, the part differs")
        << true << QByteArray("XXXX") << Answers{Ok(Body), Ok(Body)} << true << QByteArrayList{"bytes=2-", ""}
        << false << QByteArray();
    // Each of these 206 answers describes bytes other than the 2-9 of 10 that were asked, so the
    // part is dropped and a second request without a range fetches the whole file.
    QTest::newRow("range answered from elsewhere")
        << true << QByteArray("0123") << Answers{Partial("0-9/10", Body), Ok(Body)} << true
        << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // The total 99 differs from the expected size 10.
    QTest::newRow("range of another total")
        << true << QByteArray("0123") << Answers{Partial("2-9/99", "23456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // Bytes 6-9 would leave a gap after the part's four bytes.
    QTest::newRow("range starting after the part")
        << true << QByteArray("0123") << Answers{Partial("6-9/10", "6789"), Ok(Body)} << true
        << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // A "*" total cannot be checked against the expected size.
    QTest::newRow("range without a total")
        << true << QByteArray("0123") << Answers{Partial("2-9/*", "23456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // Without a Content-Range there is no way to place the body.
    QTest::newRow("206 without a range")
        << true << QByteArray("0123")
        << Answers{Answer(206, "23456789"), Ok(Body)} << true
        << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // Asked again from the start, the part stays as it was until an answer
    // is taken.
    QTest::newRow("lying range, then the camera fails")
        << true << QByteArray("0123")
        << Answers{Partial("0-9/10", Body), Answer(500, "")}
        << false << QByteArrayList{"bytes=2-", ""} << true << QByteArray("0123");
    // A 416 is also answered by starting over from byte 0 rather than by failing.
    QTest::newRow("range not satisfiable") << true << QByteArray("0123") << Answers{notSatisfiable, Ok(Body)}
                                           << true << QByteArrayList{"bytes=2-", ""} << false << QByteArray();
    // A part of 12 bytes is more than the expected 10, so no range is asked and the part is
    // replaced.
    QTest::newRow("part longer than the file") << true << QByteArray("0123456789AB") << Answers{Ok(Body)}
                                               << true << QByteArrayList{""} << false << QByteArray();
    // Even a complete part has its last two bytes asked again ("bytes=8-") and compared before it
    // is saved.
    QTest::newRow("part already complete") << true << Body << Answers{Partial("8-9/10", "89")} << true
                                           << QByteArrayList{"bytes=8-"} << false << QByteArray();
    // Gzip is refused although the request asked for identity; nothing is written, so no part is
    // left.
    QTest::newRow("encoded answer") << false << QByteArray() << Answers{Ok(Body, "Content-Encoding: gzip\r\n")}
                                    << false << QByteArrayList{""} << false << QByteArray();
    // Eleven bytes announced against an expected 10 ends the download without touching the
    // existing part.
    QTest::newRow("longer body announced") << true << QByteArray("0123") << Answers{Ok("0123456789A")}
                                           << false << QByteArrayList{"bytes=2-"} << true << QByteArray("0123");
    // Without a Content-Length the extra byte is seen only while receiving, and with no earlier
    // part nothing is left behind.
    QTest::newRow("longer body unannounced")
        << false << QByteArray() << Answers{Unannounced("0123456789A")} << false
        << QByteArrayList{""} << false << QByteArray();
    // The six bytes that did arrive stay in the part for a later resume.
    QTest::newRow("body cut short")
        << false << QByteArray()
        << Answers{CutShort(Ok(Body), 6)} << false
        << QByteArrayList{""} << true << QByteArray("012345");
    // A 404 ends the download and leaves the part as it was.
    QTest::newRow("missing on the camera") << true << QByteArray("0123")
                                           << Answers{Answer(404, "")} << false
                                           << QByteArrayList{"bytes=2-"} << true << QByteArray("0123");
}

void TestResumableDownload::answers()
{
    QFETCH(bool, hasPart);
    QFETCH(QByteArray, part);
    QFETCH(Answers, answers);
    QFETCH(bool, ok);
    QFETCH(QByteArrayList, ranges);
    QFETCH(bool, partStays);
    QFETCH(QByteArray, partAfter);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The part lives under a name PartPath derives; the final file under the plain name.
    const QString partPath = ResumableDownload::PartPath(folder.path(), Name);
    const QString finalPath = folder.filePath(Name);
    if (hasPart)
        Write(partPath, part);
    FakeHttpServer server;
    QVERIFY(server.listen());
    AnswerInTurn(server, answers);

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    download.SetResumeOverlap(Overlap);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    const QDateTime recorded(QDate(2024, 1, 1), QTime(12, 0, 0));
    // The last argument is the recording time; on success it becomes the saved file's modification
    // time.
    download.Start(server.url(Path), folder.path(), Name, Body.size(), recorded);
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    // The first argument of Finished is the outcome; rows only tell Saved from anything else.
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), ok);

    // The request count must match exactly, so an unexpected retry or a missing one both fail the
    // row.
    QCOMPARE(server.requestHeads().size(), ranges.size());
    for (int i = 0; i < ranges.size(); ++i) {
        const QByteArray& head = server.requestHeads().at(i);
        QCOMPARE(FakeHttpServer::headerOf(head, "Range"), ranges.at(i));
        // Every request, first or repeated, asks for identity encoding.
        QCOMPARE(FakeHttpServer::headerOf(head, "Accept-Encoding"), QByteArray("identity"));
    }
    if (ok) {
        QCOMPARE(Contents(finalPath), Body);
        // A saved download leaves no part behind.
        QVERIFY(!QFileInfo::exists(partPath));
        QCOMPARE(QFileInfo(finalPath).lastModified(), recorded);
    } else {
        QVERIFY(!QFileInfo::exists(finalPath));
        QCOMPARE(QFileInfo::exists(partPath), partStays);
        QCOMPARE(Contents(partPath), partAfter);
        // The second argument of Finished carries the failure message, which must not be empty.
        QVERIFY(!finished.first().at(1).toString().isEmpty());
    }
}

void TestResumableDownload::resumesOnlyWhatContinues_data()
{
    // Each row: the part's bytes, the version stored beside it, the served file and its tag, a
    // Flaw, whether Saved is expected, the bytes expected on disk, and each request as
    // "Range|If-Range".
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QByteArray>("partTag");  // the version kept beside the part; empty: none
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<QByteArray>("servedTag");
    QTest::addColumn<int>("flaw");
    QTest::addColumn<bool>("ok");
    // The saved file, or after a failure the part.
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArrayList>("asked");

    // Same length as Body with no byte in common, so a part cut from it never matches the overlap.
    const QByteArray other = "ABCDEFGHIJ";
    const QByteArray none;
    const QByteArray v1 = "\"v1\"";
    const QByteArray v2 = "\"v2\"";
    // Flaw goes through the table as an int and is turned back with Flaw(flaw) in the test.
    const int plain = int(Flaw::None);
    // Same name and size, other bytes: a camera that lost its clock names
    // its recordings alike.
    QTest::newRow("file changed on the camera") << other.left(5) << none << Body << none << plain << true << Body
                                                << QByteArrayList{"bytes=3-|", "|"};
    // The part "01234" ends in "34" but the 206 starting "0123456" repeats "01" there, so the
    // download restarts with "|".
    QTest::newRow("206 whose body starts at byte 0") << Body.left(5) << none << Body << none
                                                      << int(Flaw::BodyFromStart) << true << Body
                                                      << QByteArrayList{"bytes=3-|", "|"};
    // Ten zero bytes have the right length; "bytes=8-" returns "89", which does not match, so the
    // part is fetched again.
    QTest::newRow("part as long as the file, of zeros") << QByteArray(10, '\0') << none << Body << none << plain
                                                         << true << Body << QByteArrayList{"bytes=8-|", "|"};
    // Here the last two bytes match, so the one range request is enough.
    QTest::newRow("part as long as the file, the file's") << Body << none << Body << none << plain << true << Body
                                                           << QByteArrayList{"bytes=8-|"};
    // The whole file without a length, ten bytes as expected, is accepted from the single range
    // request.
    QTest::newRow("range ignored, no length") << Body.left(5) << none << Body << none
                                              << int(Flaw::IgnoresRangeNoLength) << true << Body
                                              << QByteArrayList{"bytes=3-|"};
    // The eleventh byte makes the download fail with one request, and the old part "01234" stays.
    QTest::newRow("range ignored, no length, one byte too many")
        << Body.left(5) << none << Body << none << int(Flaw::OneByteTooMany) << false << Body.left(5)
        << QByteArrayList{"bytes=3-|"};
    // The stored version is named in If-Range; the camera still serves it, so the 206 continues
    // the part.
    QTest::newRow("version kept, still served") << Body.left(5) << v1 << Body << v1 << plain << true << Body
                                                << QByteArrayList{"bytes=3-|" + v1};
    // The camera serves another version, so CameraAnswer answers 200 with the whole file and one
    // request suffices even though the part's bytes differ.
    QTest::newRow("version kept, another served") << other.left(5) << v1 << Body << v2 << plain << true << Body
                                                  << QByteArrayList{"bytes=3-|" + v1};
    // The camera answers the range despite the changed version; the overlap "DE" against "34"
    // catches it and a plain request follows.
    QTest::newRow("version kept, If-Range ignored") << other.left(5) << v1 << Body << v2
                                                    << int(Flaw::IgnoresIfRange) << true << Body
                                                    << QByteArrayList{"bytes=3-|" + v1, "|"};
}

void TestResumableDownload::resumesOnlyWhatContinues()
{
    QFETCH(QByteArray, part);
    QFETCH(QByteArray, partTag);
    QFETCH(QByteArray, served);
    QFETCH(QByteArray, servedTag);
    QFETCH(int, flaw);
    QFETCH(bool, ok);
    QFETCH(QByteArray, after);
    QFETCH(QByteArrayList, asked);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString partPath = ResumableDownload::PartPath(folder.path(), Name);
    Write(partPath, part);
    // The stored version is one "header: value" line in the file PartValidatorPath names.
    if (!partTag.isEmpty())
        Write(PartValidatorPath(folder.path(), Name), "ETag: " + partTag + '\n');
    FakeHttpServer server;
    QVERIFY(server.listen());
    // The lambda captures the fetched row values by reference; they live until the end of this
    // test, after the download has finished.
    server.setAnswerer([&](const QByteArray& head) { return CameraAnswer(head, served, servedTag, Flaw(flaw)); });

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    download.SetResumeOverlap(Overlap);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.url(Path), folder.path(), Name, served.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), ok);
    // On success the final file must hold the served bytes, on failure the part must hold what the
    // row expects.
    QCOMPARE(Contents(ok ? folder.filePath(Name) : partPath), after);
    QCOMPARE(QFileInfo::exists(partPath), !ok);
    QCOMPARE(RangesAsked(server), asked);
    // A saved download also removes the stored version.
    if (ok)
        QVERIFY(!QFileInfo::exists(PartValidatorPath(folder.path(), Name)));
}

// The version the camera named stays beside a cut part, and the next try
// names it.
void TestResumableDownload::cutDownloadKeepsItsVersion()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray tag = "\"5f-1a2b\"";
    FakeHttpServer server;
    QVERIFY(server.listen());
    // The first attempt gets six of ten announced bytes with an ETag, so it fails leaving a
    // six-byte part.
    AnswerInTurn(server, {CutShort(Ok(Body, "ETag: " + tag + "\r\n"), 6)});

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    download.SetResumeOverlap(Overlap);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE(finished.first().at(0).value<DownloadOutcome>(), DownloadOutcome::Failed);
    // The cut download stored the camera's ETag and its value for the next attempt.
    QCOMPARE(LoadPartValidator(folder.path(), Name), (PartValidator{"ETag", tag}));

    FakeHttpServer next;
    QVERIFY(next.listen());
    // A second server serving the same version, so the resume is honoured.
    next.setAnswerer([&](const QByteArray& head) { return CameraAnswer(head, Body, tag, Flaw::None); });
    download.Start(next.url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE(finished.last().at(0).value<DownloadOutcome>(), DownloadOutcome::Saved);
    // With the six-byte part and Overlap 2 the range starts at byte 4, and If-Range names the
    // stored tag.
    QCOMPARE(RangesAsked(next), QByteArrayList{"bytes=4-|" + tag});
    QCOMPARE(Contents(folder.filePath(Name)), Body);
    // ResumedFrom reports the part's length, 6, not the 4 where the range began.
    QCOMPARE(download.ResumedFrom(), qint64(6));
    QVERIFY(!QFileInfo::exists(PartValidatorPath(folder.path(), Name)));
}

void TestResumableDownload::validatorsFromHeaders_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    const QByteArray date = "Mon, 01 Jan 2024 12:00:00 GMT";
    // A strong ETag wins over Last-Modified.
    QTest::newRow("strong tag") << QByteArray("\"abc\"") << date << QByteArray("ETag") << QByteArray("\"abc\"");
    // A weak tag is not used; the date is taken instead.
    QTest::newRow("weak tag") << QByteArray("W/\"abc\"") << date << QByteArray("Last-Modified") << date;
    QTest::newRow("date only") << QByteArray() << date << QByteArray("Last-Modified") << date;
    // A tag holding a line break is rejected, and with no date to fall back on both header and
    // value stay empty.
    QTest::newRow("line break") << QByteArray("\"a\"\r\nX-Evil: 1") << QByteArray() << QByteArray() << QByteArray();
    // A 300-byte tag is rejected the same way.
    QTest::newRow("too long") << QByteArray(300, 'a') << QByteArray() << QByteArray() << QByteArray();
}

void TestResumableDownload::validatorsFromHeaders()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    const PartValidator validator = PartValidator::FromHeaders(etag, lastModified);
    QCOMPARE(validator.header, header);
    QCOMPARE(validator.value, value);
}

void TestResumableDownload::stalledTransferEnds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FakeHttpServer server;
    QVERIFY(server.listen());
    // Two bytes are sent and holdOpen keeps the connection open with no more data, so only the
    // stall time-out can end it.
    FakeHttpResponse stalls = CutShort(Ok(Body), 2);
    stalls.holdOpen = true;
    AnswerInTurn(server, {stalls});

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    // 200 ms, unscaled, so the test ends well inside its 5 s wait.
    download.SetStallTimeout(200);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(5000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), false);
    // The failure message names the lack of data.
    QVERIFY(finished.first().at(1).toString().contains(QLatin1String("no data")));
    // The two bytes received before the stall stay in the part.
    QCOMPARE(Contents(ResumableDownload::PartPath(folder.path(), Name)), QByteArray("01"));
}

void TestResumableDownload::tricklingTransferEnds_data()
{
    QTest::addColumn<qint64>("floor");
    QTest::addColumn<bool>("ok");
    // camsim sends 4000 bytes a second.
    QTest::newRow("under the camera's rate") << qint64(1000) << true;
    // A floor ten times the camera's rate must end the download.
    QTest::newRow("over the camera's rate") << qint64(40000) << false;
    // With a floor of zero the slow transfer is expected to finish.
    QTest::newRow("no floor") << qint64(0) << true;
}

// A camera that keeps sending, too slowly to finish in any useful time:
// the stall time-out never fires, the rate floor does, and the part stays.
void TestResumableDownload::tricklingTransferEnds()
{
    QFETCH(qint64, floor);
    QFETCH(bool, ok);
    // At 4000 bytes a second, 6000 bytes take about 1.5 s, inside the 10 s wait.
    const qint64 size = 6000;
    // One synthetic video of size bytes, sent by the emulator under its throttle fault.
    CamsimProcess camsim({QStringLiteral("--synthetic-videos"), QStringLiteral("1"), QStringLiteral("--synthetic-size"),
                          QString::number(size), QStringLiteral("--fault"), QStringLiteral("http-throttle:4000")});
    QVERIFY(camsim.start());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = QStringLiteral("20240101_000000_000.mp4");

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    download.SetRateFloor(floor, 500);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    // The URL is built from the emulator's HTTP port rather than a scripted server.
    download.Start(QUrl(QStringLiteral("http://127.0.0.1:%1/VIDEO/%2").arg(camsim.httpPort()).arg(name)),
                   folder.path(), name, size);
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), ok);
    if (ok) {
        QCOMPARE(QFileInfo(folder.filePath(name)).size(), size);
        return;
    }
    // The message names the floor that was not reached; the actual text is printed if it does not.
    QVERIFY2(finished.first().at(1).toString().contains(QLatin1String("less than 40000 bytes a second")),
             qPrintable(finished.first().at(1).toString()));
    // Every byte fetched before the floor ended the transfer is in the part, ready for a resume.
    QCOMPARE(ResumableDownload::PartBytes(folder.path(), name), download.BytesFetched());
    QVERIFY(!QFileInfo::exists(folder.filePath(name)));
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
    // The target lies outside the download folder, so a followed link would change a file the
    // download does not own.
    const QString precious = elsewhere.filePath(QStringLiteral("precious"));
    Write(precious, "keep me");
    const QString linkPath = atPart ? ResumableDownload::PartPath(folder.path(), Name) : folder.filePath(Name);
    // The link takes either the final name or the part name, per row.
    QVERIFY(QFile::link(precious, linkPath));
    FakeHttpServer server;
    QVERIFY(server.listen());
    AnswerInTurn(server, {Ok(Body)});

    QNetworkAccessManager manager;
    ResumableDownload download(manager);
    download.SetStallTimeout(StallTimeoutMs);
    QSignalSpy finished(&download, &ResumableDownload::Finished);
    download.Start(server.url(Path), folder.path(), Name, Body.size());
    QVERIFY(finished.wait(CamsimProcess::scaledTimeout(10000)));
    QCOMPARE((finished.first().at(0).value<DownloadOutcome>() == DownloadOutcome::Saved), false);
    QVERIFY(finished.first().at(1).toString().contains(QLatin1String("symbolic link")));
    // A 200 is scripted, yet no request reaches the server: the link is found before anything is
    // fetched.
    QVERIFY(server.requestHeads().isEmpty());
    QCOMPARE(Contents(precious), QByteArray("keep me"));
    // The link itself is left in place, and its target keeps its bytes.
    QVERIFY(QFileInfo(linkPath).isSymLink());
}

QTEST_GUILESS_MAIN(TestResumableDownload)
#include "test_resumable_download.moc"
