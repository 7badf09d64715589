#include "media/ClipExporter.h"
#include "media/MediaRuntime.h"
#include "tests/media/MediaFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <gst/pbutils/pbutils.h>

Q_DECLARE_METATYPE(ClipPiece)

namespace {

const int ExportMs = 60000;
// The fixtures have a key frame each second and 25 pictures a second.
constexpr qint64 KeyIntervalMs = 1000;
constexpr qint64 FrameMs = 40;

QString Drive(const char* name)
{
    return MediaFixture("drive/") + QLatin1String(name);
}

// Length in milliseconds as GStreamer's discoverer reads the file; -1 when
// it cannot play it.
qint64 PlayableLengthMs(const QString& path)
{
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
    qint64 length = -1;
    if (info != nullptr && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList* videos = gst_discoverer_info_get_video_streams(info);
        if (videos != nullptr)
            length = qint64(gst_discoverer_info_get_duration(info) / GST_MSECOND);
        gst_discoverer_stream_info_list_free(videos);
    }
    if (info != nullptr)
        g_object_unref(info);
    g_free(uri);
    g_object_unref(discoverer);
    return length;
}

}  // namespace

class TestClipExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesTheRangeFromTheKeyFrameBefore_data();
    void writesTheRangeFromTheKeyFrameBefore();
    void cancelLeavesNoFile();
    void aFailingSourceLeavesNoFile();
};

void TestClipExporter::initTestCase()
{
    MediaRuntime::Init();
}

void TestClipExporter::writesTheRangeFromTheKeyFrameBefore_data()
{
    QTest::addColumn<QVector<ClipPiece>>("pieces");
    QTest::addColumn<qint64>("keyStartMs");
    QTest::addColumn<qint64>("lengthMs");
    QTest::newRow("inside one file") << QVector<ClipPiece>{{MediaFixture("long_clip.mp4"), 2500, 6000}}
                                     << qint64(2000) << qint64(4000);
    QTest::newRow("on a key frame") << QVector<ClipPiece>{{MediaFixture("long_clip.mp4"), 1000, 3000}}
                                    << qint64(1000) << qint64(2000);
    QTest::newRow("across two files of a drive")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, -1}, {Drive("20240506_070811_002.mp4"), 0, 1000}}
        << qint64(1000) << qint64(2000);
}

void TestClipExporter::writesTheRangeFromTheKeyFrameBefore()
{
    QFETCH(QVector<ClipPiece>, pieces);
    QFETCH(qint64, keyStartMs);
    QFETCH(qint64, lengthMs);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("clip.mp4"));
    ClipExporter exporter;
    QSignalSpy start(&exporter, &ClipExporter::StartFound);
    QSignalSpy progress(&exporter, &ClipExporter::Progress);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    QSignalSpy failed(&exporter, &ClipExporter::Failed);
    exporter.Start(pieces, target);
    QVERIFY(finished.wait(ExportMs));
    QVERIFY(failed.isEmpty());
    QCOMPARE(finished.at(0).at(0).toString(), target);
    QCOMPARE(start.size(), 1);
    // The drive's recordings have B-frames: their pictures are shown up to
    // two pictures after they are decoded.
    const qint64 found = start.at(0).at(0).toLongLong();
    QVERIFY2(found >= keyStartMs && found <= keyStartMs + 2 * FrameMs, qPrintable(QString::number(found)));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clip.mp4")});
    // The length asked for from the key frame: a picture outside the range
    // would make it longer.
    const qint64 length = PlayableLengthMs(target);
    QVERIFY2(qAbs(length - lengthMs) <= FrameMs, qPrintable(QString::number(length)));
    const qint64 asked = pieces.size() == 1 ? pieces[0].endMs - pieces[0].startMs : lengthMs;
    QVERIFY(qAbs(length - asked) <= KeyIntervalMs);
}

void TestClipExporter::cancelLeavesNoFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ClipExporter exporter;
    QSignalSpy cancelled(&exporter, &ClipExporter::Cancelled);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    exporter.Start({{MediaFixture("long_clip.mp4"), 0, -1}}, folder.filePath(QStringLiteral("clip.mp4")));
    QVERIFY(exporter.Running());
    exporter.Cancel();
    QVERIFY(cancelled.wait(ExportMs));
    QVERIFY(finished.isEmpty());
    QVERIFY(!exporter.Running());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestClipExporter::aFailingSourceLeavesNoFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ClipExporter exporter;
    QSignalSpy failed(&exporter, &ClipExporter::Failed);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    // The first file is written before the second turns out to be no video.
    exporter.Start({{Drive("20240506_070809_001.mp4"), 0, -1}, {MediaFixture("not_video.mp4"), 0, -1}},
                   folder.filePath(QStringLiteral("clip.mp4")));
    QVERIFY(failed.wait(ExportMs));
    QVERIFY(finished.isEmpty());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestClipExporter)
#include "test_clip_exporter.moc"
