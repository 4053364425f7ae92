/*
 * Builds a GStreamer playbin for one file with its own audio chain and video sink, and then drives
 * it. Build wires everything while playbin is still stopped; after that, state changes and seeks
 * go to the worker as jobs, while the queries and property changes are made directly by the
 * caller. Signal handlers and worker jobs get copies of shared pointers or plain element pointers,
 * not the Pipeline itself, so a hung job can outlast the object. A caller that needs sizes or
 * stream counts asks for a state first, then waits for it to be reached.
 */
#include "media/engine/pipeline.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>

#include "media/engine/audio_output.h"
#include "media/engine/engine_start.h"
#include "media/engine/glib_shares.h"
#include "media/engine/local_only.h"
#include "media/engine/pipeline_guard.h"
#include "media/engine/pipeline_news.h"

namespace ksr {

namespace {

// playbin's flags: video and audio only (no subtitles, no software volume of its own), and no
// converters of its own in front of the audio chain, which converts once itself.
constexpr guint kPlayFlags = (1u << 0) | (1u << 1) | (1u << 5);

// No rate is named here, so the caps filter lets any rate through until HoldFirstRate adds one.
constexpr const char* kOutputCaps = "audio/x-raw,format=S16LE,channels=2,layout=interleaved";

// The output keeps the rate of the pipeline's first sound: an element that follows at another
// rate is resampled to it, since a sink that changed its rate would drain and break the join.
GstPadProbeReturn HoldFirstRate(GstPad*, GstPadProbeInfo* info, gpointer filter) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // The probe sees each downstream event, such as stream-start and segment; CAPS alone carries
    // the rate.
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    int rate = 0;
    const GstStructure* s = caps && gst_caps_get_size(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    // Caps without a fixed positive rate leave the probe in place, so the next caps event gets its
    // chance.
    if (!s || !gst_structure_get_int(s, "rate", &rate) || rate <= 0) return GST_PAD_PROBE_OK;
    GstCaps* held = gst_caps_from_string(kOutputCaps);
    gst_caps_set_simple(held, "rate", G_TYPE_INT, rate, nullptr);
    g_object_set(filter, "caps", held, nullptr);
    gst_caps_unref(held);
    // Removing the probe is what makes the first rate stick. If the first sound is 44100 Hz and
    // the next element is 48000 Hz, the filter still asks for 44100 and audioresample converts the
    // second one.
    return GST_PAD_PROBE_REMOVE;
}

GstState EngineState(Pipeline::State state) {
    return state == Pipeline::State::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED;
}

}  // namespace

std::unique_ptr<Pipeline> Pipeline::Build(const Setup& setup) {
    EnsureEngine();
    // A function-local static is initialised once, even when several threads arrive together, so
    // these two calls are not repeated for later pipelines.
    static const bool once = (gst_pb_utils_init(), KeepEngineLocal(), true);
    (void)once;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Pipeline> self(new Pipeline);
    self->playbin_ = playbin;
    self->guard_ = std::make_shared<Guard>();
    self->guard_->file = setup.file;
    self->guard_->next = setup.next;
    self->offset_ms_ = setup.offsetMs;
    self->guard_->seekTable = setup.seekTable;
    self->guard_->tableFile = setup.file;
    g_object_set(playbin, "uri", setup.uri.constData(), "flags", kPlayFlags, nullptr);
    // The closure owns its own shared_ptr to the guard, freed with the closure. The handler can
    // therefore run in an engine thread even when the Pipeline that made the guard is gone.
    g_signal_connect_data(playbin, "element-setup", G_CALLBACK(OnElementSetup),
                          new std::shared_ptr<Guard>(self->guard_), &DeleteSharedClosure<Guard, GClosure>,
                          GConnectFlags(0));

    // Audio: to stereo S16LE at the first sound's rate, the per-channel gain, then to whatever
    // the sink takes.
    GstElement* bin = gst_bin_new("ksr-audio");
    GstElement* first = gst_element_factory_make("audioconvert", nullptr);
    GstElement* last = first;
    gst_bin_add(GST_BIN(bin), first);
    // The gain element may not be installed. Without it, or without audioresample, the chain
    // shrinks to one audioconvert and the sink: sound still plays, but with no gain and no held
    // rate.
    self->mix_ = gst_element_factory_make("audiochannelmix", nullptr);
    GstElement* resample = self->mix_ ? gst_element_factory_make("audioresample", nullptr) : nullptr;
    if (self->mix_ && resample) {
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* caps = gst_caps_from_string(kOutputCaps);
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        GstElement* back = gst_element_factory_make("audioconvert", nullptr);
        gst_bin_add_many(GST_BIN(bin), resample, filter, self->mix_, back, nullptr);
        gst_element_link_many(first, resample, filter, self->mix_, back, nullptr);
        GstPad* in = gst_element_get_static_pad(first, "sink");
        // The probe sits on the input of the first converter, so the filter has its rate before
        // the caps event travels on to it. The probe keeps its own reference to the filter and
        // drops it when removed.
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &HoldFirstRate, gst_object_ref(filter),
                          [](gpointer f) { gst_object_unref(f); });
        gst_object_unref(in);
        last = back;
        // Has to follow the creation of the mixer, since SetGains does nothing while mix_ is null.
        self->SetGains(setup.gains);
    } else if (self->mix_) {
        // A new element has only a floating reference; sinking it first turns that into a real
        // one, which the unref then releases. Clearing mix_ afterwards keeps SetGains off the
        // freed element.
        gst_object_unref(gst_object_ref_sink(self->mix_));
        self->mix_ = nullptr;
    }
    if (resample && !self->mix_) gst_object_unref(gst_object_ref_sink(resample));
    GstElement* sink = MakeAudioSink(&self->sound_output_);
    gst_bin_add(GST_BIN(bin), sink);
    gst_element_link(last, sink);
    GstPad* target = gst_element_get_static_pad(first, "sink");
    // A bin has no pads of its own; the ghost pad exposes the converter's input so that playbin
    // can link to it.
    GstPad* input = gst_ghost_pad_new("sink", target);
    gst_element_add_pad(bin, input);
    gst_object_unref(target);
    if (setup.next) {
        setup.next->Attach(playbin, input, setup.decoderDelaySamples);
        g_signal_connect_data(playbin, "about-to-finish", G_CALLBACK(OnAboutToFinish),
                              new std::shared_ptr<Guard>(self->guard_), &DeleteSharedClosure<Guard, GClosure>,
                              GConnectFlags(0));
    }
    g_object_set(playbin, "audio-sink", bin, nullptr);
    self->video_sink_ = MakeVideoSink(setup.frames);
    g_object_set(playbin, "video-sink", self->video_sink_, nullptr);
    self->video_ = std::make_shared<VideoStream>();
    self->video_->frames = setup.frames;
    g_signal_connect_data(playbin, "element-setup", G_CALLBACK(WatchVideoDecoder),
                          new std::shared_ptr<VideoStream>(self->video_),
                          &DeleteSharedClosure<VideoStream, GClosure>, GConnectFlags(0));

    GstBus* bus = gst_element_get_bus(playbin);
    // A sync handler is called in the thread that posts the message, before the message is queued,
    // so it must not rely on the caller's thread.
    gst_bus_set_sync_handler(bus, &KeepOnlyWhatWeRead, nullptr, nullptr);
    gst_object_unref(bus);
    return self;
}

Pipeline::~Pipeline() {
    // Copied out so that the job does not touch this object, which may be gone by the time a slow
    // stop returns.
    GstElement* playbin = playbin_;
    // Going to NULL joins the streaming threads, so no callback runs after it.
    const bool stopped = worker_.Finish(
        [playbin] {
            // An element has to be in NULL before its last reference is dropped, so the order of
            // these two calls matters.
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        },
        kStopBound);
    if (!stopped)
        std::fprintf(stderr, "media engine: a pipeline did not stop within %lld ms and is left to stop on its own\n",
                     static_cast<long long>(kStopBound.count()));
}

bool Pipeline::SetState(State state) {
    GstElement* playbin = playbin_;
    const GstState target = EngineState(state);
    const auto result = worker_.Call<GstStateChangeReturn>(
        [playbin, target] { return gst_element_set_state(playbin, target); }, kRequestBound);
    if (!result) {
        std::fprintf(stderr, "media engine: the pipeline did not answer a state change within %lld ms\n",
                     static_cast<long long>(kRequestBound.count()));
        return false;
    }
    // ASYNC counts as accepted here: the state is then still being reached, and WaitForState tells
    // when it is.
    return *result != GST_STATE_CHANGE_FAILURE;
}

Pipeline::Wait Pipeline::WaitForState(std::chrono::milliseconds bound) {
    if (Stuck()) return Wait::TimedOut;
    // In short steps: an element refused on the way stops the preroll without an end of its own.
    constexpr std::chrono::milliseconds kStep{50};
    // With a bound of 120 ms the waits are 50, 50 and 20 ms, and then TimedOut. A bound of 0 looks
    // once without waiting.
    for (auto left = bound;; left -= kStep) {
        const auto step = std::min(left, kStep);
        // ASYNC is also what this returns when the step runs out, so it means "not yet" and not a
        // failure.
        switch (gst_element_get_state(playbin_, nullptr, nullptr, GstClockTime(step.count()) * GST_MSECOND)) {
            case GST_STATE_CHANGE_SUCCESS:
            case GST_STATE_CHANGE_NO_PREROLL: return Wait::Reached;
            case GST_STATE_CHANGE_ASYNC: break;
            default: return Wait::Failed;
        }
        if (!Refusal().isEmpty()) return Wait::Failed;
        if (left <= kStep) return Wait::TimedOut;
    }
}

void Pipeline::SetStateSoon(State state) {
    GstElement* playbin = playbin_;
    const GstState target = EngineState(state);
    // The job shares the flag rather than pointing into this object, so it can still set it after
    // the Pipeline is destroyed.
    auto refused = refused_soon_;
    worker_.Post([playbin, target, refused] {
        if (gst_element_set_state(playbin, target) == GST_STATE_CHANGE_FAILURE) {
            std::fprintf(stderr, "media engine: the pipeline refused to go to %s\n", gst_element_state_get_name(target));
            *refused = true;
        }
    });
}

// Reading and clearing in one atomic step means a refusal that the worker reports in between is
// not lost.
bool Pipeline::TakeRefusedRequest() { return refused_soon_->exchange(false); }

void Pipeline::SeekSoon(int ms) {
    GstElement* playbin = playbin_;
    // Set before the job is posted and cleared only in Settling, since a flushing seek goes on
    // prerolling after the call that started it has returned.
    seeking_ = true;
    worker_.Post([playbin, ms] {
        gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                gint64(ms) * GST_MSECOND);
    });
}

bool Pipeline::Settling() {
    // Queued jobs come first: until the worker has run the seek, the engine's state says nothing
    // about it. The state query below has a timeout of 0, so it does not wait.
    if (!worker_.Idle()) return true;
    if (!seeking_) return false;
    if (gst_element_get_state(playbin_, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) return true;
    seeking_ = false;
    return false;
}

std::optional<int> Pipeline::PositionMs() {
    gint64 at = 0;
    if (Stuck() || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &at) || at < 0) return std::nullopt;
    // With an offset of 30000 and the engine at 1500 ms, this gives 31500. The sum is made in 64
    // bits and capped before it is narrowed to int.
    return int(std::min<gint64>(at / GST_MSECOND + offset_ms_, INT32_MAX));
}

std::optional<int> Pipeline::DurationMs() {
    gint64 duration = 0;
    if (Stuck() || !gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) || duration < 0)
        return std::nullopt;
    // The offset is not added, so this is the length of what the engine was given.
    return int(std::min<gint64>(duration / GST_MSECOND, INT32_MAX));
}

std::optional<std::pair<int, int>> Pipeline::VideoSize() {
    gint videos = 0;
    g_object_get(playbin_, "n-video", &videos, nullptr);
    if (videos <= 0) return std::nullopt;
    GstPad* pad = nullptr;
    // The signal hands back a reference to the pad, or null, and it is released below once the
    // caps are read.
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    std::optional<std::pair<int, int>> size;
    if (GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps)) size.emplace(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        gst_caps_unref(caps);
    }
    if (pad) gst_object_unref(pad);
    // Nothing decoded yet (the picture is not wanted): the size its decoder was told.
    return size ? size : video_->Size();
}

bool Pipeline::HasSound() {
    gint audios = 0;
    g_object_get(playbin_, "n-audio", &audios, nullptr);
    return audios > 0;
}

void Pipeline::SetPictureSize(int width, int height) {
    GstCaps* caps = gst_caps_from_string(kVideoSinkFormat);
    // Square pixels are fixed along with the size; otherwise the scaler could meet the width and
    // height by changing the pixel shape instead.
    if (width > 0 && height > 0)
        gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, "pixel-aspect-ratio",
                            GST_TYPE_FRACTION, 1, 1, nullptr);
    GstCaps* before = nullptr;
    g_object_get(video_sink_, "caps", &before, nullptr);
    // An unchanged size stops here, which spares the stream a needless renegotiation.
    const bool same = before && gst_caps_is_equal(before, caps);
    if (before) gst_caps_unref(before);
    if (!same) {
        g_object_set(video_sink_, "caps", caps, nullptr);
        // The converter in front of the sink takes up the new size with its next frame.
        if (GstPad* pad = gst_element_get_static_pad(video_sink_, "sink")) {
            // Reconfigure is an upstream event, so pushing it from the sink's own pad delivers it
            // to the element before it.
            gst_pad_push_event(pad, gst_event_new_reconfigure());
            gst_object_unref(pad);
        }
    }
    gst_caps_unref(caps);
}

void Pipeline::SetGains(uint32_t value) {
    if (!mix_) return;
    // The zero cross terms keep the channels apart: each output side hears its own input alone,
    // scaled by its share of the value.
    g_object_set(mix_, "left-to-left", LeftShare(value), "right-to-right", RightShare(value), "left-to-right", 0.0,
                 "right-to-left", 0.0, nullptr);
}

}  // namespace ksr
