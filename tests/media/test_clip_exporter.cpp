#include "media/CaptureNames.h"
#include "media/ClipExporter.h"
#include "media/MediaRuntime.h"
#include "tests/common/FrameCounter.h"
#include "tests/media/MediaFixtures.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <gst/app/gstappsink.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>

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

QString SoundDrive(const char* name)
{
    return MediaFixture("sound_drive/") + QLatin1String(name);
}

// The sample card's recording: 15 pictures a second, one key frame.
const char* const SampleRecording = "sample/20240506_071809_003.mp4";

// Where a picture starts, to the millisecond, as the player tells it.
qint64 PictureMs(int picture, int rate)
{
    return qint64(picture) * 1000 / rate;
}

// What GStreamer's discoverer reads of a file: its length in milliseconds
// (-1 when it cannot play it) and its sound streams.
struct Discovered {
    qint64 lengthMs = -1;
    int soundStreams = 0;
};

Discovered Discover(const QString& path)
{
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
    Discovered found;
    if (info != nullptr && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList* videos = gst_discoverer_info_get_video_streams(info);
        if (videos != nullptr)
            found.lengthMs = qint64(gst_discoverer_info_get_duration(info) / GST_MSECOND);
        gst_discoverer_stream_info_list_free(videos);
        GList* sounds = gst_discoverer_info_get_audio_streams(info);
        found.soundStreams = int(g_list_length(sounds));
        gst_discoverer_stream_info_list_free(sounds);
    }
    if (info != nullptr)
        g_object_unref(info);
    g_free(uri);
    g_object_unref(discoverer);
    return found;
}

// A stream of a decoded file: where it starts and ends, in milliseconds.
struct Span {
    qint64 fromMs = -1;
    qint64 toMs = -1;
    void Take(GstBuffer* buffer)
    {
        const qint64 at = qint64(GST_BUFFER_PTS(buffer) / GST_MSECOND);
        const qint64 length = GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer) / GST_MSECOND) : 0;
        fromMs = fromMs < 0 ? at : qMin(fromMs, at);
        toMs = qMax(toMs, at + length);
    }
};

// The file decoded to its end: the numbers its pictures carry, in the order
// they are shown, and the spans of its pictures and (with sound) its sound.
struct Decoded {
    QVector<int> pictures;
    Span video;
    Span sound;
};

Decoded Decode(const QString& path, bool withSound)
{
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    QString description = QStringLiteral("uridecodebin uri=%1 name=d d. ! videoconvert ! video/x-raw,format=BGRx "
                                         "! appsink name=v sync=false")
                              .arg(QString::fromUtf8(uri));
    g_free(uri);
    if (withSound)
        description += QStringLiteral(" d. ! audioconvert ! appsink name=a sync=false");
    Decoded decoded;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (pipeline == nullptr)
        return decoded;
    GstElement* pictures = gst_bin_get_by_name(GST_BIN(pipeline), "v");
    GstElement* sound = gst_bin_get_by_name(GST_BIN(pipeline), "a");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Bounded: the clips are a few seconds long.
    for (GstSample* sample; (sample = gst_app_sink_try_pull_sample(GST_APP_SINK(pictures), 10 * GST_SECOND));) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int width = 0;
        int height = 0;
        gst_structure_get_int(format, "width", &width);
        gst_structure_get_int(format, "height", &height);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const QImage frame(map.data, width, height, QImage::Format_RGB32);
            decoded.pictures.append(FrameCounter(frame));
            gst_buffer_unmap(buffer, &map);
        }
        decoded.video.Take(buffer);
        gst_sample_unref(sample);
    }
    if (sound != nullptr) {
        for (GstSample* sample; (sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sound), 10 * GST_SECOND));) {
            decoded.sound.Take(gst_sample_get_buffer(sample));
            gst_sample_unref(sample);
        }
        gst_object_unref(sound);
    }
    gst_object_unref(pictures);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return decoded;
}

}  // namespace

class TestClipExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writesTheRangeFromTheKeyFrameBefore_data();
    void writesTheRangeFromTheKeyFrameBefore();
    void aRecordingCutShortGivesAShorterClip_data();
    void aRecordingCutShortGivesAShorterClip();
    void aFileOfTheClipsNameStays();
    void cancelLeavesNoFile();
    void aFailingSourceLeavesNoFile_data();
    void aFailingSourceLeavesNoFile();
};

void TestClipExporter::initTestCase()
{
    MediaRuntime::Init();
}

void TestClipExporter::writesTheRangeFromTheKeyFrameBefore_data()
{
    QTest::addColumn<QVector<ClipPiece>>("pieces");
    // Pictures a second, and the numbers of the clip's first and last
    // pictures: the key frame at or before the start, the picture at the end
    // mark (of the last recording), itself included.
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("firstPicture");
    QTest::addColumn<int>("lastPicture");
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<bool>("sound");
    QTest::newRow("inside one file, no sound") << QVector<ClipPiece>{{MediaFixture("long_clip.mp4"), 2500, 6000}}
                                               << 25 << 50 << 150 << qint64(4040) << false;
    QTest::newRow("on a key frame, no sound") << QVector<ClipPiece>{{MediaFixture("long_clip.mp4"), 1000, 3000}}
                                              << 25 << 25 << 75 << qint64(2040) << false;
    // Picture 46 is shown before pictures decoded ahead of it for its sake
    // (B-frames), which the clip holds but does not show.
    QTest::newRow("ends on a picture decoded after later ones")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, 1840}} << 25 << 25 << 46 << qint64(880)
        << false;
    QTest::newRow("across two files of a drive, no sound")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, -1}, {Drive("20240506_070811_002.mp4"), 0, 1000}}
        << 25 << 25 << 25 << qint64(2040) << false;
    QTest::newRow("across two files of a drive, with sound")
        << QVector<ClipPiece>{{SoundDrive("20240506_070809_001.mp4"), 1500, -1},
                              {SoundDrive("20240506_070811_002.mp4"), 0, 1000}}
        << 25 << 25 << 25 << qint64(2040) << true;
    // I on picture 6, O on picture 56: the marks are where the player shows
    // them, 400 ms and 3733 ms (picture 56 starts at 3733.3 ms).
    QTest::newRow("the sample card's recording")
        << QVector<ClipPiece>{{MediaFixture(SampleRecording), PictureMs(6, 15), PictureMs(56, 15)}} << 15 << 0 << 56
        << qint64(3800) << true;
}

void TestClipExporter::writesTheRangeFromTheKeyFrameBefore()
{
    QFETCH(QVector<ClipPiece>, pieces);
    QFETCH(int, rate);
    QFETCH(int, firstPicture);
    QFETCH(int, lastPicture);
    QFETCH(qint64, lengthMs);
    QFETCH(bool, sound);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString recording = QFileInfo(pieces[0].path).fileName();
    ClipExporter exporter;
    QSignalSpy start(&exporter, &ClipExporter::StartFound);
    QSignalSpy progress(&exporter, &ClipExporter::Progress);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    QSignalSpy failed(&exporter, &ClipExporter::Failed);
    exporter.Start(pieces, folder.path(), recording);
    QVERIFY(finished.wait(ExportMs));
    QVERIFY(failed.isEmpty());
    const ClipLength written = finished.at(0).at(1).value<ClipLength>();
    QVERIFY(written.cuts.isEmpty());
    QCOMPARE(written.askedMs, written.writtenMs);
    // The clip is named after its first picture, where it really starts.
    QCOMPARE(start.size(), 1);
    QCOMPARE(start.at(0).at(0).toLongLong(), PictureMs(firstPicture, rate));
    const QString target = folder.filePath(ClipFileName(recording, PictureMs(firstPicture, rate)));
    QCOMPARE(finished.at(0).at(0).toString(), target);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
    // From the key frame to the end of the end mark's picture: a picture
    // outside the range would make it longer.
    const qint64 pictureMs = 1000 / rate;
    const Discovered discovered = Discover(target);
    QVERIFY2(qAbs(discovered.lengthMs - lengthMs) <= pictureMs, qPrintable(QString::number(discovered.lengthMs)));
    QVERIFY2(qAbs(written.writtenMs - lengthMs) <= 1, qPrintable(QString::number(written.writtenMs)));
    QCOMPARE(discovered.soundStreams, sound ? 1 : 0);

    // The pictures themselves, by the numbers they carry: the key frame
    // first, the end mark's picture last, each once.
    const Decoded decoded = Decode(target, sound);
    QVERIFY(!decoded.pictures.isEmpty());
    QCOMPARE(decoded.pictures.first(), firstPicture);
    QCOMPARE(decoded.pictures.last(), lastPicture);
    QCOMPARE(qint64(decoded.pictures.size()), (lengthMs + pictureMs / 2) * rate / 1000);
    if (sound) {
        // The sound is copied along the pictures and lasts as long. It
        // starts with the pictures' decoding, which the B-frames put up to
        // two pictures before the first is shown.
        const QString spans = QStringLiteral("pictures %1-%2 ms, sound %3-%4 ms")
                                  .arg(decoded.video.fromMs).arg(decoded.video.toMs)
                                  .arg(decoded.sound.fromMs).arg(decoded.sound.toMs);
        QVERIFY2(decoded.sound.fromMs <= decoded.video.fromMs, qPrintable(spans));
        QVERIFY2(decoded.video.fromMs - decoded.sound.fromMs <= (2000 + rate - 1) / rate, qPrintable(spans));
        QVERIFY2(qAbs(decoded.sound.toMs - decoded.video.toMs) <= KeyIntervalMs, qPrintable(spans));
    }
}

void TestClipExporter::aRecordingCutShortGivesAShorterClip_data()
{
    QTest::addColumn<QVector<ClipPiece>>("pieces");
    // The piece whose recording is replaced by a copy cut short, and how
    // much of its media the copy keeps.
    QTest::addColumn<int>("cutPiece");
    QTest::addColumn<double>("kept");
    // Where the cut piece should end (its end mark, else its index's
    // length) and how long the whole clip should be, from the key frame.
    QTest::addColumn<qint64>("dueMs");
    QTest::addColumn<qint64>("askedMs");
    QTest::addColumn<bool>("sound");
    QTest::newRow("second file cut in half, to its end")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, -1}, {Drive("20240506_070811_002.mp4"), 0, -1}}
        << 1 << 0.5 << ClipMs << qint64(3000) << false;
    QTest::newRow("second file cut in half, end mark past the cut")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, -1}, {Drive("20240506_070811_002.mp4"), 0, 1800}}
        << 1 << 0.5 << qint64(1800) << qint64(2800) << false;
    QTest::newRow("second file cut in half, with sound")
        << QVector<ClipPiece>{{SoundDrive("20240506_070809_001.mp4"), 1500, -1},
                              {SoundDrive("20240506_070811_002.mp4"), 0, -1}}
        << 1 << 0.5 << ClipMs << qint64(3000) << true;
    QTest::newRow("middle file cut before its first picture")
        << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 1500, -1},
                              {Drive("20240506_070811_002.mp4"), 0, -1},
                              {Drive("20240506_071500_003.mp4"), 0, 1000}}
        << 1 << 0.0 << ClipMs << qint64(4000) << false;
}

// The clip holds what the cut recording has and plays; it says how much
// shorter it is, which recording ends early and where.
void TestClipExporter::aRecordingCutShortGivesAShorterClip()
{
    QFETCH(QVector<ClipPiece>, pieces);
    QFETCH(int, cutPiece);
    QFETCH(double, kept);
    QFETCH(qint64, dueMs);
    QFETCH(qint64, askedMs);
    QFETCH(bool, sound);
    QTemporaryDir recordings;
    QTemporaryDir folder;
    QVERIFY(recordings.isValid() && folder.isValid());
    pieces[cutPiece].path = CutCopy(pieces[cutPiece].path, recordings.path(), kept);
    QVERIFY(!pieces[cutPiece].path.isEmpty());
    // Where the cut copy's pictures end, from the numbers of those it shows.
    const Decoded cut = Decode(pieces[cutPiece].path, false);
    const qint64 cutEndMs = cut.pictures.isEmpty() ? 0 : (cut.pictures.last() + 1) * FrameMs;
    QVERIFY2(cutEndMs < dueMs - 4 * FrameMs, qPrintable(QString::number(cutEndMs)));

    ClipExporter exporter;
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    QSignalSpy failed(&exporter, &ClipExporter::Failed);
    exporter.Start(pieces, folder.path(), QFileInfo(pieces[0].path).fileName());
    QVERIFY(finished.wait(ExportMs));
    QVERIFY(failed.isEmpty());
    const QString target = finished.at(0).at(0).toString();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});

    const ClipLength length = finished.at(0).at(1).value<ClipLength>();
    QCOMPARE(length.cuts.size(), 1);
    QCOMPARE(length.cuts[0].name, QFileInfo(pieces[cutPiece].path).fileName());
    QVERIFY2(qAbs(length.cuts[0].endMs - cutEndMs) <= FrameMs, qPrintable(QString::number(length.cuts[0].endMs)));
    // The clip's start is the key frame, shown up to two pictures late.
    QVERIFY2(askedMs - length.askedMs >= -FrameMs && askedMs - length.askedMs <= 3 * FrameMs,
             qPrintable(QString::number(length.askedMs)));
    QVERIFY2(qAbs(length.askedMs - length.writtenMs - (dueMs - cutEndMs)) <= FrameMs,
             qPrintable(QString::number(length.writtenMs)));

    // A valid recording as long as it says, its pictures each once.
    const Discovered discovered = Discover(target);
    QVERIFY2(qAbs(discovered.lengthMs - length.writtenMs) <= FrameMs, qPrintable(QString::number(discovered.lengthMs)));
    QCOMPARE(discovered.soundStreams, sound ? 1 : 0);
    const Decoded decoded = Decode(target, sound);
    QVERIFY2(qAbs(decoded.pictures.size() * FrameMs - length.writtenMs) <= FrameMs,
             qPrintable(QString::number(decoded.pictures.size())));
    // All the cut recording shows, its last picture too.
    QVERIFY(std::search(decoded.pictures.begin(), decoded.pictures.end(), cut.pictures.begin(), cut.pictures.end())
            != decoded.pictures.end());
}

void TestClipExporter::aFileOfTheClipsNameStays()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString recording = QStringLiteral("20240506_070809_001.mp4");
    const QString taken = folder.filePath(ClipFileName(recording, 1000));
    QFile kept(taken);
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("an earlier clip") == 15);
    kept.close();
    ClipExporter exporter;
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    exporter.Start({{Drive("20240506_070809_001.mp4"), 1500, 1800}}, folder.path(), recording);
    QVERIFY(finished.wait(ExportMs));
    QCOMPARE(finished.first().first().toString(), folder.filePath(ClipFileName(recording, 1000, 2)));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier clip"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestClipExporter::cancelLeavesNoFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ClipExporter exporter;
    QSignalSpy cancelled(&exporter, &ClipExporter::Cancelled);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    exporter.Start({{MediaFixture("long_clip.mp4"), 0, -1}}, folder.path(), QStringLiteral("long_clip.mp4"));
    QVERIFY(exporter.Running());
    exporter.Cancel();
    QVERIFY(cancelled.wait(ExportMs));
    QVERIFY(finished.isEmpty());
    QVERIFY(!exporter.Running());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestClipExporter::aFailingSourceLeavesNoFile_data()
{
    QTest::addColumn<QVector<ClipPiece>>("pieces");
    QTest::addColumn<QString>("reason");
    // Each time the first file is written before the second turns out wrong.
    QTest::newRow("no video") << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 0, -1},
                                                    {MediaFixture("not_video.mp4"), 0, -1}}
                              << QStringLiteral("not_video.mp4: ");
    QTest::newRow("sound, then none") << QVector<ClipPiece>{{SoundDrive("20240506_070809_001.mp4"), 0, -1},
                                                            {Drive("20240506_070811_002.mp4"), 0, -1}}
                                      << QStringLiteral("20240506_070811_002.mp4 is recorded in another format");
    QTest::newRow("none, then sound") << QVector<ClipPiece>{{Drive("20240506_070809_001.mp4"), 0, -1},
                                                            {SoundDrive("20240506_070811_002.mp4"), 0, -1}}
                                      << QStringLiteral("20240506_070811_002.mp4 is recorded in another format");
}

void TestClipExporter::aFailingSourceLeavesNoFile()
{
    QFETCH(QVector<ClipPiece>, pieces);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ClipExporter exporter;
    QSignalSpy failed(&exporter, &ClipExporter::Failed);
    QSignalSpy finished(&exporter, &ClipExporter::Finished);
    exporter.Start(pieces, folder.path(), QFileInfo(pieces[0].path).fileName());
    QVERIFY(failed.wait(ExportMs));
    QVERIFY2(failed.first().first().toString().startsWith(reason), qPrintable(failed.first().first().toString()));
    QVERIFY(finished.isEmpty());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestClipExporter)
#include "test_clip_exporter.moc"
