#include "media/GstMediaPlayer.h"
#include "media/MediaRuntime.h"
#include "media/PipelineTeardown.h"
#include "tests/media/MediaFixtures.h"

#include <QSignalSpy>
#include <QtTest>

#include <gst/gst.h>

namespace {

const int OpenMs = 10000;

// The objects of a pipeline GStreamer's leak tracer still counts alive:
// elements (the playbin and everything in it) and bus messages, each of
// which holds the element that posted it. The tracer's answer holds a
// reference to each, so it is asked only once everything has settled.
QStringList LivePipelineObjects(GstTracer* tracer)
{
    GstStructure* info = nullptr;
    g_signal_emit_by_name(tracer, "get-live-objects", &info);
    QStringList names;
    const GValue* list = info ? gst_structure_get_value(info, "live-objects-list") : nullptr;
    for (guint i = 0; list && i < gst_value_list_get_size(list); ++i) {
        const GstStructure* object = gst_value_get_structure(gst_value_list_get_value(list, i));
        const GValue* value = gst_structure_get_value(object, "object");
        const GType type = value ? G_VALUE_TYPE(value) : G_TYPE_INVALID;
        if (g_type_is_a(type, GST_TYPE_ELEMENT) || g_type_is_a(type, GST_TYPE_MESSAGE))
            names << QString::fromUtf8(g_type_name(type));
    }
    // Letting go of a leaked pipeline's objects here can finalise some of
    // them a second time: the answer is kept when it shows a leak.
    if (info && names.isEmpty())
        gst_structure_free(info);
    return names;
}

}  // namespace

class TestPlayerLeaks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openedAndClosedPlayersLeaveNothing();

private:
    GstTracer* m_Tracer = nullptr;
};

void TestPlayerLeaks::initTestCase()
{
    // Read by GStreamer when it starts, which the first player does.
    qputenv("GST_TRACERS", "leaks");
    MediaRuntime::Init();
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* item = tracers; item; item = item->next) {
        if (!m_Tracer && g_str_equal(G_OBJECT_TYPE_NAME(item->data), "GstLeaksTracer"))
            m_Tracer = GST_TRACER(item->data);
    }
    // Tracers stay for the life of the process; the list holds no reference.
    g_list_free(tracers);
    QVERIFY2(m_Tracer, "GStreamer's leak tracer did not start (is GStreamer built without tracers?)");
}

void TestPlayerLeaks::openedAndClosedPlayersLeaveNothing()
{
    // Stopped, replaced, failed, played to the end, deleted.
    for (int round = 0; round < 3; ++round) {
        GstMediaPlayer player;
        QSignalSpy first(&player, &MediaPlayer::FirstFrame);
        QSignalSpy failed(&player, &MediaPlayer::Failed);
        QSignalSpy ended(&player, &MediaPlayer::Ended);
        player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
        QVERIFY(first.wait(OpenMs));
        player.Stop();
        player.Open(MediaFixture("clip.mp4"), MediaPlayer::Source::LocalFile);
        QVERIFY(first.wait(OpenMs));
        player.Open(MediaFixture("not_video.mp4"), MediaPlayer::Source::LocalFile);
        QVERIFY(failed.wait(OpenMs));
        player.Open(MediaFixture("audio_only.mp4"), MediaPlayer::Source::LocalFile);
        QVERIFY(ended.wait(OpenMs));
    }
    // Deleted players took their queued reports with them; what is left is
    // the teardowns.
    QVERIFY(PipelineTeardown::WaitForAll(OpenMs));
    QCOMPARE(LivePipelineObjects(m_Tracer), QStringList());
}

QTEST_GUILESS_MAIN(TestPlayerLeaks)
#include "test_player_leaks.moc"
