/*
 * Stops video and image decoders from taking pictures larger than MaxPictureSide. GuardDecoder
 * puts a probe on such a decoder's sink pad. The probe reads the width and height from each caps
 * event and lets caps within bounds pass. On too large a picture it flags the pad, posts an error
 * on the topmost ancestor's bus, and from then on drops every event, buffer and buffer list on
 * that pad. The flag lives as object data on the pad itself, so each pad is refused on its own.
 */
#include "media/StreamLimits.h"

#include <QByteArray>

#include <gst/gst.h>

namespace {

// Object data on the pad: present means refused. It is only set, never cleared here.
const char RefusedKey[] = "norva-picture-refused";

void PostRefusal(GstElement* element, const QByteArray& text)
{
    // The error is freed once the message is made, because the message keeps its own copy of it.
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FORMAT, text.constData());
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    g_error_free(error);
}

GstPadProbeReturn CheckPictureSize(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    // This check comes before the type test, so buffers and buffer lists are dropped after a
    // refusal too.
    if (g_object_get_data(G_OBJECT(pad), RefusedKey))
        return GST_PAD_PROBE_DROP;
    // Before any refusal, buffers and lists pass unchecked.
    if (!(info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM))
        return GST_PAD_PROBE_OK;
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    // Only the first structure is read. Caps with no structure, no width or no height pass.
    const GstStructure* structure = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0;
    int height = 0;
    if (!structure || !gst_structure_get_int(structure, "width", &width) ||
        !gst_structure_get_int(structure, "height", &height))
        return GST_PAD_PROBE_OK;
    // A side of exactly MaxPictureSide passes. For example, 8193x100 is refused.
    if (width <= StreamLimits::MaxPictureSide && height <= StreamLimits::MaxPictureSide)
        return GST_PAD_PROBE_OK;
    // Everything after the refused caps is dropped too, so the decoder never
    // sizes a picture from the stream's own parameter sets.
    g_object_set_data(G_OBJECT(pad), RefusedKey, GINT_TO_POINTER(1));
    // Told on the pipeline itself: decodebin swallows the errors of an
    // element it is still trying out, and this is the first thing it tries.
    GstObject* top = gst_pad_get_parent(pad);
    // Each gst_object_get_parent returns a new reference and the one held is dropped, so the loop
    // ends holding one reference to the topmost object.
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

}  // namespace

namespace StreamLimits {

void GuardDecoder(GstElement* element)
{
    // An element without a factory is left unguarded.
    GstElementFactory* factory = gst_element_get_factory(element);
    const auto pictures = GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO |
                          GST_ELEMENT_FACTORY_TYPE_MEDIA_IMAGE;
    // The factory must be a decoder for at least one of the media types, video or image.
    if (!factory || !gst_element_factory_list_is_type(factory, pictures))
        return;
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (!sink)
        return;
    const auto types = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER |
                                                    GST_PAD_PROBE_TYPE_BUFFER_LIST);
    // The probe stays for the pad's lifetime. The reference taken by gst_element_get_static_pad is
    // released right after.
    gst_pad_add_probe(sink, types, &CheckPictureSize, nullptr, nullptr);
    gst_object_unref(sink);
}

}  // namespace StreamLimits
