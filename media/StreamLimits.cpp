#include "media/StreamLimits.h"

#include "media/MediaLog.h"

#include <QByteArray>

#include <string>
#include <thread>

#include <gst/gst.h>
#include <gst/rtsp/rtsp.h>

namespace {

const char RefusedKey[] = "norva-picture-refused";
// The look at the description waits this long at most for each step, as
// long as the source's own TCP time-out: it runs beside the source, so a
// slow camera costs it nothing but a thread.
constexpr gint64 DescriptionWaitUs = 20 * G_USEC_PER_SEC;

void PostRefusal(GstElement* element, const QByteArray& text)
{
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FORMAT, text.constData());
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    g_error_free(error);
}

GstPadProbeReturn CheckPictureSize(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    if (g_object_get_data(G_OBJECT(pad), RefusedKey))
        return GST_PAD_PROBE_DROP;
    if (!(info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM))
        return GST_PAD_PROBE_OK;
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure* structure = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0;
    int height = 0;
    if (!structure || !gst_structure_get_int(structure, "width", &width) ||
        !gst_structure_get_int(structure, "height", &height))
        return GST_PAD_PROBE_OK;
    if (width <= StreamLimits::MaxPictureSide && height <= StreamLimits::MaxPictureSide)
        return GST_PAD_PROBE_OK;
    // Everything after the refused caps is dropped too, so the decoder never
    // sizes a picture from the stream's own parameter sets.
    g_object_set_data(G_OBJECT(pad), RefusedKey, GINT_TO_POINTER(1));
    // Told on the pipeline itself: decodebin swallows the errors of an
    // element it is still trying out, and this is the first thing it tries.
    GstObject* top = gst_pad_get_parent(pad);
    while (GstObject* parent = top ? gst_object_get_parent(top) : nullptr) {
        gst_object_unref(top);
        top = parent;
    }
    if (top) {
        PostRefusal(GST_ELEMENT(top), QByteArray("picture too large: ") + QByteArray::number(width) + 'x' +
                                          QByteArray::number(height));
        gst_object_unref(top);
    }
    return GST_PAD_PROBE_DROP;
}

// Asks for the description on a connection of its own that will not read a
// body over the limit; only a description known to be too long is refused.
bool DescriptionTooLong(GstRTSPMessage* request, const gchar* uri)
{
    GstRTSPUrl* url = nullptr;
    if (gst_rtsp_url_parse(uri, &url) != GST_RTSP_OK)
        return false;
    GstRTSPConnection* connection = nullptr;
    bool tooLong = false;
    if (gst_rtsp_connection_create(url, &connection) == GST_RTSP_OK) {
        gst_rtsp_connection_set_content_length_limit(connection, StreamLimits::MaxDescriptionBytes);
        GstRTSPMessage response = {};
        gst_rtsp_message_init(&response);
        if (gst_rtsp_connection_connect_usec(connection, DescriptionWaitUs) == GST_RTSP_OK &&
            gst_rtsp_connection_send_usec(connection, request, DescriptionWaitUs) == GST_RTSP_OK) {
            const GstRTSPResult result = gst_rtsp_connection_receive_usec(connection, &response, DescriptionWaitUs);
            qCDebug(lcMedia) << "description check:" << result;
            tooLong = result == GST_RTSP_ENOMEM;
        }
        gst_rtsp_message_unset(&response);
        gst_rtsp_connection_free(connection);
    }
    gst_rtsp_url_free(url);
    return tooLong;
}

// The check runs beside the source's own request rather than before it: a
// slow camera holds both answers while it starts its stream, and waiting
// for one and then the other would double that wait. A description found
// too long fails the source while it still reads.
gboolean BeforeSend(GstElement* source, GstRTSPMessage* request, gpointer)
{
    GstRTSPMethod method = GST_RTSP_INVALID;
    const gchar* uri = nullptr;
    if (gst_rtsp_message_get_type(request) != GST_RTSP_MESSAGE_REQUEST ||
        gst_rtsp_message_parse_request(request, &method, &uri, nullptr) != GST_RTSP_OK || method != GST_RTSP_DESCRIBE)
        return TRUE;
    GstRTSPMessage* copy = nullptr;
    if (gst_rtsp_message_copy(request, &copy) != GST_RTSP_OK)
        return TRUE;
    auto* weakSource = new GWeakRef;
    g_weak_ref_init(weakSource, source);
    std::thread([copy, weakSource, target = std::string(uri)] {
        const bool tooLong = DescriptionTooLong(copy, target.c_str());
        gst_rtsp_message_free(copy);
        if (tooLong) {
            if (auto* element = static_cast<GstElement*>(g_weak_ref_get(weakSource))) {
                PostRefusal(element, QByteArray("stream description over ") +
                                         QByteArray::number(StreamLimits::MaxDescriptionBytes) + " bytes");
                gst_object_unref(element);
            }
        }
        g_weak_ref_clear(weakSource);
        delete weakSource;
    }).detach();
    return TRUE;
}

}  // namespace

namespace StreamLimits {

void GuardDecoder(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const auto pictures = GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO |
                          GST_ELEMENT_FACTORY_TYPE_MEDIA_IMAGE;
    if (!factory || !gst_element_factory_list_is_type(factory, pictures))
        return;
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (!sink)
        return;
    const auto types = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER |
                                                    GST_PAD_PROBE_TYPE_BUFFER_LIST);
    gst_pad_add_probe(sink, types, &CheckPictureSize, nullptr, nullptr);
    gst_object_unref(sink);
}

void GuardRtspSource(GstElement* source)
{
    g_signal_connect(source, "before-send", G_CALLBACK(&BeforeSend), nullptr);
}

}  // namespace StreamLimits
