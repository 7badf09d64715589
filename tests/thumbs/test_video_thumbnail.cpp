#include "media/MediaRuntime.h"
#include "protocol/CameraUrls.h"
#include "tests/common/CamsimProcess.h"
#include "thumbs/VideoThumbnail.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

// A recording's first picture, over HTTP from camsim and from a local file;
// broken recordings and spent budgets end in a failure, never a hang.
class TestVideoThumbnail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void WaitsForGStreamersStartWithoutHoldingTheCaller();
    void FirstPictureOverHttp_data();
    void FirstPictureOverHttp();
    void FirstPictureFromALocalFile();
    void BrokenRecordingsFail_data();
    void BrokenRecordingsFail();
    void ByteBudgetSpentFails();
    void TimeBudgetSpentFails();

private:
    struct Outcome {
        bool done = false;
        QImage image;
        qint64 spent = -1;
    };
    Outcome Run(const QUrl& source, const VideoThumbnail::Budget& budget = {});
    void Put(const QString& name, const QByteArray& bytes);
    QUrl Served(const QString& name) const { return CameraFileUrl(m_Camsim->endpoint(), name); }

    QTemporaryDir m_Card;
    std::unique_ptr<CamsimProcess> m_Camsim;
};

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString TailIndex = QStringLiteral(THUMB_FIXTURES "/index_at_end.mp4");

}  // namespace

void TestVideoThumbnail::Put(const QString& name, const QByteArray& bytes)
{
    QFile file(m_Card.filePath(QStringLiteral("VIDEO/") + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestVideoThumbnail::initTestCase()
{
    QVERIFY(QDir(m_Card.path()).mkpath(QStringLiteral("VIDEO")));
    const QByteArray tail = Read(TailIndex);
    const int moov = tail.lastIndexOf("moov") - 4;
    QVERIFY(moov > 0);
    Put(QStringLiteral("index_at_end.mp4"), tail);
    Put(QStringLiteral("index_at_start.mp4"), Read(QStringLiteral(MEDIA_FIXTURES "/clip.mp4")));
    Put(QStringLiteral("long.mp4"), Read(QStringLiteral(MEDIA_FIXTURES "/long_clip.mp4")));
    Put(QStringLiteral("audio_only.mp4"), Read(QStringLiteral(MEDIA_FIXTURES "/audio_only.mp4")));
    Put(QStringLiteral("not_video.mp4"), Read(QStringLiteral(MEDIA_FIXTURES "/not_video.mp4")));
    // The recording as a camera that lost power leaves it: no index.
    Put(QStringLiteral("no_index.mp4"), tail.left(moov));
    // An index that claims a gigabyte, then the pictures again and again.
    QByteArray huge = tail.left(moov) + QByteArray::fromHex("40000000") + "moov";
    while (huge.size() < 6 * 1024 * 1024)
        huge += tail.left(moov);
    Put(QStringLiteral("huge_index.mp4"), huge);
    m_Camsim = std::make_unique<CamsimProcess>(QStringList{QStringLiteral("--sd"), m_Card.path()});
    QVERIFY(m_Camsim->start());
}

TestVideoThumbnail::Outcome TestVideoThumbnail::Run(const QUrl& source, const VideoThumbnail::Budget& budget)
{
    VideoThumbnail thumbnail;
    thumbnail.SetBudget(budget);
    QSignalSpy done(&thumbnail, &VideoThumbnail::Done);
    thumbnail.Start(source);
    Outcome outcome;
    // The budget bounds the wait; the rest is slack for a busy machine.
    outcome.done = done.wait(CamsimProcess::scaledTimeout(budget.ms + 5000));
    if (outcome.done) {
        outcome.image = done.at(0).at(0).value<QImage>();
        outcome.spent = done.at(0).at(1).toLongLong();
    }
    return outcome;
}

// First of all: nothing in this program has started GStreamer yet, as in the
// window listing a card while GStreamer's start still runs.
void TestVideoThumbnail::WaitsForGStreamersStartWithoutHoldingTheCaller()
{
    QVERIFY(!MediaRuntime::IsReady());
    VideoThumbnail thumbnail;
    QSignalSpy done(&thumbnail, &VideoThumbnail::Done);
    thumbnail.Start(Served(QStringLiteral("index_at_start.mp4")));
    // Start came back before GStreamer was ready: it did not wait for it.
    QVERIFY(!MediaRuntime::IsReady());
    QVERIFY(done.wait(CamsimProcess::scaledTimeout(VideoThumbnail::Budget().ms + 5000)));
    QCOMPARE(done.at(0).at(0).value<QImage>().size(), QSize(320, 240));
}

void TestVideoThumbnail::FirstPictureOverHttp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("index at the end") << "index_at_end.mp4" << QSize(320, 180);
    QTest::newRow("index at the start") << "index_at_start.mp4" << QSize(320, 240);
}

void TestVideoThumbnail::FirstPictureOverHttp()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const Outcome outcome = Run(Served(name));
    QVERIFY(outcome.done);
    QCOMPARE(outcome.image.size(), size);
    QVERIFY(outcome.spent > 0);
    QVERIFY(outcome.spent <= QFileInfo(m_Card.filePath(QStringLiteral("VIDEO/") + name)).size());
    // camsim logged what it sent for the file.
    const QRegularExpression served(QStringLiteral("camsim: http /VIDEO/") + QRegularExpression::escape(name) +
                                    QStringLiteral(" .* sent=\\d+"));
    QTRY_VERIFY(served.match(m_Camsim->stderrText()).hasMatch());
}

void TestVideoThumbnail::FirstPictureFromALocalFile()
{
    const Outcome outcome = Run(QUrl::fromLocalFile(TailIndex));
    QVERIFY(outcome.done);
    QCOMPARE(outcome.image.size(), QSize(320, 180));
    QCOMPARE(outcome.spent, qint64(0));
}

void TestVideoThumbnail::BrokenRecordingsFail_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"no_index.mp4", "huge_index.mp4", "audio_only.mp4", "not_video.mp4", "missing.mp4"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestVideoThumbnail::BrokenRecordingsFail()
{
    QFETCH(QString, name);
    VideoThumbnail::Budget budget;
    budget.ms = 3000;
    const Outcome outcome = Run(Served(name), budget);
    QVERIFY(outcome.done);
    QVERIFY(outcome.image.isNull());
    // Past the byte budget the source is cut off.
    QVERIFY(outcome.spent <= budget.bytes + 1024 * 1024);
}

void TestVideoThumbnail::ByteBudgetSpentFails()
{
    VideoThumbnail::Budget budget;
    budget.bytes = 16 * 1024;
    const Outcome outcome = Run(Served(QStringLiteral("long.mp4")), budget);
    QVERIFY(outcome.done);
    QVERIFY(outcome.image.isNull());
    QVERIFY(outcome.spent > budget.bytes);
}

void TestVideoThumbnail::TimeBudgetSpentFails()
{
    QCOMPARE(m_Camsim->control(QStringLiteral("fault http-stall-header on")).value(QStringLiteral("ok")), true);
    VideoThumbnail::Budget budget;
    budget.ms = 300;
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = Run(Served(QStringLiteral("index_at_end.mp4")), budget);
    m_Camsim->control(QStringLiteral("fault http-stall-header off"));
    QVERIFY(outcome.done);
    QVERIFY(outcome.image.isNull());
    // Below the default budget, unscaled: a budget that was not taken would
    // spend the default's 5 s.
    QVERIFY2(clock.elapsed() < VideoThumbnail::Budget().ms, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestVideoThumbnail)
#include "test_video_thumbnail.moc"
