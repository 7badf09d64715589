/*
 * Runs a GStreamer pipeline that pulls an RTSP stream over TCP, decodes H.264 into RGBx pictures
 * and drops them into a fake sink. A buffer probe on the sink's pad counts each picture and
 * samples its middle pixel, and a bus sync handler marks the stream stopped on an error or end of
 * stream. Each callback holds its own heap-allocated shared_ptr copy of the State, freed by
 * releaseState when GStreamer lets go of the callback, so the State outlives whichever of viewer
 * and pipeline goes last. start() is called once after construction; the destructor stops the
 * pipeline if one was built.
 */
#include "tests/tools/RtspViewer.h"

#include <QByteArray>
#include <QDebug>

// Runs on a streaming thread for each buffer reaching the sink pad; the picture size comes from
// the pad's current caps.
GstPadProbeReturn RtspViewer::onPicture(GstPad* pad, GstPadProbeInfo* info, void* data)
{
    // data is the heap SharedState handed over with the probe, so two dereferences reach the
    // State.
    State& state = **static_cast<SharedState*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    int width = 0;
    int height = 0;
    if (caps != nullptr) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(structure, "width", &width);
        gst_structure_get_int(structure, "height", &height);
        gst_caps_unref(caps);
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    // Without caps, width and height stay 0: the picture is still counted but the last centre
    // colour is kept.
    if (width > 0 && height > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // RGBx rows are whole 32-bit words, so the stride is width * 4.
        const gsize at = (static_cast<gsize>(height / 2) * width + width / 2) * 4;
        // Only reads when bytes at, at + 1 and at + 2 all lie inside the mapped buffer.
        if (at + 3 <= map.size)
            state.centre = qRgb(map.data[at], map.data[at + 1], map.data[at + 2]);
        gst_buffer_unmap(buffer, &map);
    }
    ++state.frames;
    return GST_PAD_PROBE_OK;
}

// Runs on whichever thread posts the message; dropping every message keeps the bus from queueing
// them when no main loop reads it.
GstBusSyncReply RtspViewer::onMessage(GstBus*, GstMessage* message, void* data)
{
    State& state = **static_cast<SharedState*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
        state.stopped = true;
    return GST_BUS_DROP;
}

// The destroy notify for both callbacks; deleting the copy drops one reference to the State.
void RtspViewer::releaseState(void* data)
{
    delete static_cast<SharedState*>(data);
}

RtspViewer::RtspViewer(quint16 port)
    : m_Location(QStringLiteral("rtsp://127.0.0.1:%1/stream0").arg(port)), m_State(std::make_shared<State>())
{
    gst_init(nullptr, nullptr);
}

RtspViewer::~RtspViewer()
{
    // Nothing to stop when start() never built a pipeline.
    if (m_Pipeline == nullptr)
        return;
    // Going to NULL stops the streaming threads before the last reference is released.
    gst_element_set_state(m_Pipeline, GST_STATE_NULL);
    gst_object_unref(m_Pipeline);
}

bool RtspViewer::start()
{
    // The caps filter forces videoconvert to RGBx, the 4-byte layout onPicture indexes; sync=false
    // counts pictures as fast as they arrive.
    const QByteArray description = QStringLiteral("rtspsrc location=%1 protocols=tcp latency=50 "
                                                  "! rtph264depay ! avdec_h264 ! videoconvert "
                                                  "! video/x-raw,format=RGBx ! fakesink name=sink sync=false")
                                       .arg(m_Location)
                                       .toUtf8();
    GError* error = nullptr;
    m_Pipeline = gst_parse_launch(description.constData(), &error);
    if (error != nullptr) {
        qDebug() << "the viewer pipeline cannot be built:" << error->message;
        g_clear_error(&error);
        return false;
    }
    GstBus* bus = gst_element_get_bus(m_Pipeline);
    gst_bus_set_sync_handler(bus, onMessage, new SharedState(m_State), releaseState);
    gst_object_unref(bus);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_Pipeline), "sink");
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onPicture, new SharedState(m_State), releaseState);
    gst_object_unref(pad);
    gst_object_unref(sink);
    // A refused or broken connection shows up later through stopped(); only a failed state change
    // returns false here.
    return gst_element_set_state(m_Pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}
