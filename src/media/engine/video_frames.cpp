/*
 * Hands decoded pictures from the streaming thread to the GUI thread and keeps video decoders idle
 * while the picture is unwanted. The appsink's callbacks turn a sample into a QImage over the
 * buffer's own memory, store it under the mutex of VideoFrames and queue a repaint unless one is
 * already waiting. Pad probes on a decoder replace its input with gaps while `wanted` and `alone`
 * are both false, take the stream's size from the caps and count what comes out. Callbacks and
 * probes run in GStreamer's threads and reach the state through a shared_ptr of their own.
 */
#include "media/engine/video_frames.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <cstring>

#include "media/engine/glib_shares.h"

namespace ksr {

namespace {

GstFlowReturn Deliver(GstAppSink* sink, gpointer data, bool preroll) {
    // Either pull hands over a sample we must release. Null, as at the end of the stream, is not
    // treated as an error.
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    auto frames = *static_cast<std::shared_ptr<VideoFrames>*>(data);
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    // On the heap because the mapping outlives this call: the image's cleanup needs the same
    // GstMapInfo to unmap.
    auto* map = new GstMapInfo;
    // Mapping comes last in the chain, so a failure at any step leaves nothing mapped and only the
    // struct and the sample to release. An unusable picture is skipped and the stream goes on.
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) || !gst_buffer_map(buffer, map, GST_MAP_READ)) {
        delete map;
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    struct Hold {
        GstSample* sample;
        GstMapInfo* map;
    };
    // The image uses the buffer's memory directly and gives it back when the last copy goes; the
    // format holds on a little-endian host (MakeVideoSink).
    QImage image(map->data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                 GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32,
                 [](void* p) {
                     // Runs in whichever thread drops the last copy of the image. The buffer
                     // belongs to the sample, so it is unmapped before the sample is released.
                     auto* hold = static_cast<Hold*>(p);
                     gst_buffer_unmap(gst_sample_get_buffer(hold->sample), hold->map);
                     delete hold->map;
                     gst_sample_unref(hold->sample);
                     delete hold;
                 },
                 new Hold{sample, map});
    {
        // The image is only swapped under the lock; the wrapping above copies no pixels, so the
        // painter is held up briefly at most.
        std::lock_guard lock(frames->mutex);
        frames->image = image;
    }
    // Only the picture that flips the flag from false queues a call. If three arrive before the
    // GUI thread gets round to it, the later two just replace the image and one update shows the
    // newest.
    if (!frames->repaintQueued.exchange(true)) {
        // The application object outlives every pipeline; the surface is looked at on its thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [frames] {
                // Cleared before the update is asked for, so a picture arriving from here on
                // queues a repaint of its own.
                frames->repaintQueued = false;
                if (frames->surface) frames->surface->update();
            },
            Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

GstFlowReturn NewSample(GstAppSink* sink, gpointer data) { return Deliver(sink, data, false); }
GstFlowReturn NewPreroll(GstAppSink* sink, gpointer data) { return Deliver(sink, data, true); }

// Goes by the factory's class string: "Codec/Decoder/Video" matches, "Codec/Decoder/Audio" does
// not. An element without a factory is taken as no decoder.
bool IsVideoDecoder(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Decoder") && (std::strstr(klass, "Video") || std::strstr(klass, "Image"));
}

GstPadProbeReturn DecoderInput(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* stream = static_cast<std::shared_ptr<VideoStream>*>(data)->get();
    if (GST_PAD_PROBE_INFO_TYPE(info) & (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST)) {
        if (stream->frames->wanted || stream->alone) return GST_PAD_PROBE_OK;
        // Not decoded: a gap in its place, so that the picture's sink still prerolls and follows
        // the clock as if it had been shown.
        if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info); buffer && GST_BUFFER_PTS_IS_VALID(buffer))
            gst_pad_send_event(pad, gst_event_new_gap(GST_BUFFER_PTS(buffer), GST_BUFFER_DURATION(buffer)));
        // Upstream sees a dropped buffer as accepted, so the demuxer keeps running and the other
        // streams are not stopped.
        return GST_PAD_PROBE_DROP;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // Caps travel ahead of the data and are never dropped here, so the size is learned even while
    // nothing is decoded.
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        const GstStructure* s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
        gint width = 0, height = 0;
        if (s && gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height) &&
            width > 0 && height > 0) {
            // Height is stored first and Size reads width first, so a reader that sees the first
            // width also finds a height. Caps without two positive numbers leave the earlier size
            // in place.
            stream->height = height;
            stream->width = width;
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn DecoderOutput(GstPad*, GstPadProbeInfo*, gpointer data) {
    ++static_cast<std::shared_ptr<VideoStream>*>(data)->get()->frames->decoded;
    return GST_PAD_PROBE_OK;
}

void Probe(GstElement* element, const char* pad, GstPadProbeType types, GstPadProbeCallback callback,
           const std::shared_ptr<VideoStream>& stream) {
    // An element without an always-present pad of this name simply gets no probe. The probe owns
    // its shared_ptr and frees it through DeleteShared when it is removed.
    GstPad* p = gst_element_get_static_pad(element, pad);
    if (!p) return;
    gst_pad_add_probe(p, types, callback, new std::shared_ptr<VideoStream>(stream), &DeleteShared<VideoStream>);
    gst_object_unref(p);
}

}  // namespace

std::optional<std::pair<int, int>> VideoStream::Size() const {
    // Each value is read once, so the numbers tested are the numbers returned. Until caps have
    // come both are 0 and there is no size.
    const int w = width, h = height;
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

// Runs in whichever thread adds the element, before it changes state.
void WatchVideoDecoder(GstElement*, GstElement* element, void* data) {
    if (!IsVideoDecoder(element)) return;
    const auto& stream = *static_cast<std::shared_ptr<VideoStream>*>(data);
    // The event type has to be in the mask: without it the probe would see no caps and Size would
    // stay empty.
    Probe(element, "sink",
          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                          GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
          &DecoderInput, stream);
    Probe(element, "src", GST_PAD_PROBE_TYPE_BUFFER, &DecoderOutput, stream);
}

GstElement* MakeVideoSink(const std::shared_ptr<VideoFrames>& frames) {
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    GstCaps* videoCaps = gst_caps_from_string(kVideoSinkFormat);
    // With "drop" set, a full queue of two discards its oldest picture instead of blocking the
    // streaming thread. The sink holds its own reference to the caps, so ours is released next.
    g_object_set(appsink, "caps", videoCaps, "max-buffers", 2u, "drop", TRUE, nullptr);
    gst_caps_unref(videoCaps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &NewPreroll;
    callbacks.new_sample = &NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks,
                               new std::shared_ptr<VideoFrames>(frames), &DeleteShared<VideoFrames>);
    return appsink;
}

}  // namespace ksr
