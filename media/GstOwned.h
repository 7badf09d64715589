#pragma once

#include <QLatin1String>
#include <QString>

#include <gst/gst.h>

// Owners for GStreamer objects that a worker holds for one scope.

// A pipeline, taken to NULL and released where its owner ends.
struct OwnedPipeline {
    GstElement* element = gst_pipeline_new(nullptr);
    OwnedPipeline() = default;
    OwnedPipeline(const OwnedPipeline&) = delete;
    OwnedPipeline& operator=(const OwnedPipeline&) = delete;
    ~OwnedPipeline()
    {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
    // A new element of the factory in the pipeline; nullptr when the
    // factory is not installed.
    GstElement* Add(const char* factory)
    {
        GstElement* made = gst_element_factory_make(factory, nullptr);
        if (made != nullptr)
            gst_bin_add(GST_BIN(element), made);
        return made;
    }
    // The first error posted, or fallback when there is none (yet).
    QString ErrorText(const char* fallback = "the pipeline stopped") const
    {
        GstBus* bus = gst_element_get_bus(element);
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (message == nullptr)
            return QLatin1String(fallback);
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = QString::fromUtf8(error->message);
        g_error_free(error);
        gst_message_unref(message);
        return text;
    }
};

// Deleters for std::unique_ptr.
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};

struct BufferUnref {
    void operator()(GstBuffer* buffer) const { gst_buffer_unref(buffer); }
};

struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};

struct ObjectUnref {
    void operator()(GstElement* element) const { gst_object_unref(element); }
};
