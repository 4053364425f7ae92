#include "media/engine/video_frames.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "media/engine/glib_shares.h"

namespace ksr {

namespace {

GstFlowReturn Deliver(GstAppSink* sink, gpointer data, bool preroll) {
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    auto frames = *static_cast<std::shared_ptr<VideoFrames>*>(data);
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    auto* map = new GstMapInfo;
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
                     auto* hold = static_cast<Hold*>(p);
                     gst_buffer_unmap(gst_sample_get_buffer(hold->sample), hold->map);
                     delete hold->map;
                     gst_sample_unref(hold->sample);
                     delete hold;
                 },
                 new Hold{sample, map});
    {
        std::lock_guard lock(frames->mutex);
        frames->image = image;
    }
    if (!frames->repaintQueued.exchange(true)) {
        // The application object outlives every pipeline; the surface is looked at on its thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [frames] {
                frames->repaintQueued = false;
                if (frames->surface) frames->surface->update();
            },
            Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

GstFlowReturn NewSample(GstAppSink* sink, gpointer data) { return Deliver(sink, data, false); }
GstFlowReturn NewPreroll(GstAppSink* sink, gpointer data) { return Deliver(sink, data, true); }

}  // namespace

GstElement* MakeVideoSink(const std::shared_ptr<VideoFrames>& frames) {
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    // BGRx in memory is the 32-bit word 0xffRRGGBB of QImage::Format_RGB32 only on a
    // little-endian host; a big-endian one would have to ask for xRGB.
    GstCaps* videoCaps = gst_caps_from_string("video/x-raw,format=BGRx");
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
