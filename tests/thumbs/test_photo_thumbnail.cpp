/*
 * Runs PhotoThumbnail against photos served by a camsim process and by FakeHttpServer, checking
 * the image and the bytes spent that Done reports. initTestCase writes the card folder and starts
 * camsim once for all tests. With camsim, the spent count is also compared with the per-request
 * sent counts camsim logs on stderr. The fake server covers a reply that ignores the range and a
 * partial reply starting at the wrong byte.
 */
#include "protocol/CameraUrls.h"
#include "tests/common/CamsimProcess.h"
#include "tests/common/FakeHttpServer.h"
#include "tests/thumbs/ExifFixture.h"
#include "thumbs/PhotoThumbnail.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QtTest>

#include <numeric>

// A photo's thumbnail over HTTP: what it costs the camera, the fall-back to
// the whole small picture, and servers that ignore or misanswer the range.
class TestPhotoThumbnail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void FromCamsim_data();
    void FromCamsim();
    void ServerIgnoringRangeIsReadToTheLimitAndCut();
    void WrongPartFails();

private:
    // spent stays -1 unless Done arrives exactly once before the timeout, so a missing or repeated
    // signal fails the comparisons.
    struct Outcome {
        QImage image;
        qint64 spent = -1;
    };
    Outcome Fetch(const QUrl& url, qint64 size, const PhotoThumbnail::Limits& limits = {});
    // What camsim logged as sent for the requests of path, once all count
    // lines are there.
    QList<qint64> ServedBytes(const QString& path, int count);

    QTemporaryDir m_Card;
    QByteArray m_WithThumbnail;
    QByteArray m_Plain;
    std::unique_ptr<CamsimProcess> m_Camsim;
    QNetworkAccessManager m_Network;
};

void TestPhotoThumbnail::initTestCase()
{
    QVERIFY(QDir(m_Card.path()).mkpath(QStringLiteral("PHOTO")));
    // At quality 92, noise makes this file over 1 MB, so a read of the whole file would show in
    // the bytes spent; plain.jpg has no EXIF block.
    m_WithThumbnail = ExifFixture::PhotoWithThumbnail(ExifFixture::NoisyJpeg(QSize(1200, 900)));
    m_Plain = ExifFixture::NoisyJpeg(QSize(800, 600), 80);
    QVERIFY(m_WithThumbnail.size() > 1000000);
    QVERIFY(m_Plain.size() > 64 * 1024);
    for (const auto& [name, bytes] : {std::make_pair("thumb.jpg", m_WithThumbnail), std::make_pair("plain.jpg", m_Plain)}) {
        QFile file(m_Card.filePath(QStringLiteral("PHOTO/") + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(m_Camsim->start());
}

TestPhotoThumbnail::Outcome TestPhotoThumbnail::Fetch(const QUrl& url, qint64 size,
                                                      const PhotoThumbnail::Limits& limits)
{
    PhotoThumbnail fetch(&m_Network);
    fetch.SetLimits(limits);
    QSignalSpy done(&fetch, &PhotoThumbnail::Done);
    fetch.Start(url, size);
    Outcome outcome;
    if (done.wait(CamsimProcess::scaledTimeout(10000)) && done.size() == 1) {
        outcome.image = done.at(0).at(0).value<QImage>();
        outcome.spent = done.at(0).at(1).toLongLong();
    }
    return outcome;
}

QList<qint64> TestPhotoThumbnail::ServedBytes(const QString& path, int count)
{
    const QRegularExpression line(QStringLiteral("camsim: http ") + QRegularExpression::escape(path) +
                                  QStringLiteral(" .* sent=(\\d+)"));
    QList<qint64> served;
    QDeadlineTimer deadline(CamsimProcess::scaledTimeout(5000));
    // The whole log is reread on each pass, so served holds every match so far; when the deadline
    // passes it returns whatever it has.
    do {
        served.clear();
        auto matches = line.globalMatch(m_Camsim->stderrText());
        while (matches.hasNext())
            served << matches.next().captured(1).toLongLong();
        if (served.size() >= count)
            break;
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return served;
}

void TestPhotoThumbnail::FromCamsim_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("wholeFileLimit");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<int>("requests");
    QTest::newRow("EXIF thumbnail") << "thumb.jpg" << qint64(4 << 20) << QSize(160, 120) << 1;
    // The first 64 KB range holds no thumbnail and the file is under the 4 MB limit, so a second
    // request follows and the whole picture decodes to 320 x 240.
    QTest::newRow("small photo decoded whole") << "plain.jpg" << qint64(4 << 20) << QSize(320, 240) << 2;
    // At a 100000-byte limit no second request is made, leaving one 64 KB range and a null image.
    QTest::newRow("larger photo without thumbnail") << "plain.jpg" << qint64(100000) << QSize() << 1;
}

void TestPhotoThumbnail::FromCamsim()
{
    QFETCH(QString, name);
    QFETCH(qint64, wholeFileLimit);
    QFETCH(QSize, imageSize);
    QFETCH(int, requests);
    const qint64 size = QFileInfo(m_Card.filePath(QStringLiteral("PHOTO/") + name)).size();
    PhotoThumbnail::Limits limits;
    limits.wholeFileBytes = wholeFileLimit;
    const QString path = QStringLiteral("/PHOTO/") + name;
    // A count of 0 returns at once with the log lines already there; two rows fetch plain.jpg, so
    // only lines after before belong to this row.
    const int before = ServedBytes(path, 0).size();

    const Outcome outcome = Fetch(CameraFileUrl(m_Camsim->endpoint(), name), size, limits);
    QCOMPARE(outcome.image.size(), imageSize.isValid() ? imageSize : QSize(0, 0));
    // One request spends 64 * 1024 = 65536 bytes; two together spend exactly the file's size, and
    // camsim's logged sum must agree.
    const qint64 expected = requests == 2 ? size : 64 * 1024;
    QCOMPARE(outcome.spent, expected);
    const QList<qint64> served = ServedBytes(path, before + requests).mid(before);
    QCOMPARE(served.size(), requests);
    QCOMPARE(std::accumulate(served.cbegin(), served.cend(), qint64(0)), expected);
    if (requests == 1)
        QVERIFY(served.first() <= 80 * 1000);
}

void TestPhotoThumbnail::ServerIgnoringRangeIsReadToTheLimitAndCut()
{
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpResponse whole;
    whole.body = m_WithThumbnail;
    server.setResponse(QStringLiteral("/PHOTO/a.jpg"), whole);
    const Outcome outcome = Fetch(server.url(QStringLiteral("/PHOTO/a.jpg")), m_WithThumbnail.size());
    QCOMPARE(outcome.image.size(), QSize(160, 120));
    // The server answers 200 with the whole file, so reading stops at 64 KB and still finds the
    // thumbnail, which lies within about its own length plus 80 bytes of the start.
    QVERIFY2(outcome.spent <= 64 * 1024, QByteArray::number(outcome.spent));
}

void TestPhotoThumbnail::WrongPartFails()
{
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpResponse part;
    part.status = 206;
    part.body = m_WithThumbnail.mid(4096, 64 * 1024);
    // 4096-69631 is 65536 bytes, the expected length but not starting at byte 0; the test expects
    // Done with a null image and 0 bytes spent.
    part.extraHeaders = "Content-Range: bytes 4096-69631/" + QByteArray::number(m_WithThumbnail.size()) + "\r\n";
    server.setResponse(QStringLiteral("/PHOTO/a.jpg"), part);
    const Outcome outcome = Fetch(server.url(QStringLiteral("/PHOTO/a.jpg")), m_WithThumbnail.size());
    QVERIFY(outcome.spent >= 0);
    QVERIFY(outcome.image.isNull());
    QCOMPARE(outcome.spent, qint64(0));
}

QTEST_GUILESS_MAIN(TestPhotoThumbnail)
#include "test_photo_thumbnail.moc"
