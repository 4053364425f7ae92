#include "media/engine/pipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <string>

#include "media/engine/engine_start.h"
#include "media/engine/local_only.h"

namespace ksr {

struct Pipeline::Guard {
    QByteArray file;  // with the mutex held: the element that follows is read from another file
    std::mutex mutex;
    QString refusal;
    std::shared_ptr<GaplessQueue> next;
};

namespace {

// playbin's flags: video and audio only (no subtitles, no software volume of its own), and no
// converters of its own in front of the audio chain, which converts once itself.
constexpr guint kPlayFlags = (1u << 0) | (1u << 1) | (1u << 5);

GstState EngineState(Pipeline::State state) {
    switch (state) {
        case Pipeline::State::Null: return GST_STATE_NULL;
        case Pipeline::State::Paused: return GST_STATE_PAUSED;
        case Pipeline::State::Playing: return GST_STATE_PLAYING;
    }
    return GST_STATE_NULL;
}

// One line for whoever reads the program's stderr; never the "ksr3.1: " of a report.
void Diagnose(const char* what, GstMessage* message, const GError* error, const gchar* debug) {
    const gchar* source = GST_MESSAGE_SRC_NAME(message);
    QByteArray line = QByteArray("media engine ") + what + " from " + (source ? source : "?") + ": " +
                      (error ? error->message : "");
    if (debug) line += QByteArray(" (") + debug + ")";
    line.replace('\n', ' ');
    std::fprintf(stderr, "%s\n", line.constData());
}

const char* SoundFont() {
    static const char* chosen = [] {
        static const char* const candidates[] = {
            "/usr/share/sounds/sf2/FluidR3_GM.sf2",
            "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/default-GM.sf2",
        };
        for (const char* path : candidates)
            if (QFileInfo::exists(QString::fromLatin1(path))) return path;
        return static_cast<const char*>(nullptr);
    }();
    return chosen;
}

GstBusSyncReply KeepOnlyWhatWeRead(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING:
        case GST_MESSAGE_DURATION_CHANGED:
            return GST_BUS_PASS;
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) return GST_BUS_PASS;
            break;
        default:
            break;
    }
    // A dropped message is ours to release; each one holds its source, and through it the
    // whole pipeline with its bus and sound-server connection.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Runs in whichever thread adds the element, before it changes state.
void OnElementSetup(GstElement*, GstElement* element, gpointer data) {
    auto* guard = static_cast<std::shared_ptr<Pipeline::Guard>*>(data)->get();
    QByteArray file;
    {
        std::lock_guard lock(guard->mutex);
        file = guard->file;
    }
    const QString why = ForeignReader(element, file);
    if (why.isEmpty()) {
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fluiddec") == 0) {
            if (const char* font = SoundFont()) g_object_set(element, "soundfont", font, nullptr);
        }
        return;
    }
    // Locked, it never leaves NULL, so it opens nothing; the error fails the preroll.
    gst_element_set_locked_state(element, TRUE);
    const QString text = QStringLiteral("%1 refused: it %2").arg(QString::fromUtf8(GST_ELEMENT_NAME(element)), why);
    {
        std::lock_guard lock(guard->mutex);
        if (guard->refusal.isEmpty()) guard->refusal = text;
    }
    GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
                                        text.toUtf8().constData());
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    g_error_free(error);
}

// Just before the end: the element that follows, if the player named one, so the sound runs on.
void OnAboutToFinish(GstElement* playbin, gpointer data) {
    auto* guard = static_cast<std::shared_ptr<Pipeline::Guard>*>(data)->get();
    if (!guard->next) return;
    const std::optional<GaplessQueue::Element> next = guard->next->TakeForEngine(playbin);
    if (!next) return;
    {
        std::lock_guard lock(guard->mutex);
        guard->file = next->file;
    }
    g_object_set(playbin, "uri", next->uri.constData(), nullptr);
}

// pulsesink runs one client loop for all its sinks and frees it when the last one closes, while
// playbin may still be asking that sink for its caps from a decoder's thread; the query then
// locks the freed loop and the process aborts. A sink of the engine's own, opened once and never
// closed, holds the loop, so no pipeline's sink is ever the last. It has a client name of its
// own: the pipelines' connection still goes with their last sink, so a restarted server is found.
void HoldSoundServerLoop() {
    static std::mutex mutex;
    static GstElement* holder = nullptr;
    std::lock_guard lock(mutex);
    if (holder) return;
    GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
    if (!sink) return;
    gchar* name = nullptr;
    g_object_get(sink, "client-name", &name, nullptr);
    const std::string own = std::string(name ? name : "") + " (idle)";
    g_free(name);
    g_object_set(sink, "client-name", own.c_str(), nullptr);
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
        holder = GST_ELEMENT(gst_object_ref_sink(sink));
        return;
    }
    // Tried again with the next sink that reaches the server.
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
}

// The platform's sound server when it answers, else a clocked fake sink so playback still runs.
GstElement* MakeAudioSink(bool* real) {
    std::string why;
    // A second try: a server busy with another client may refuse one connection.
    for (int attempt = 0; attempt < 2; ++attempt) {
        GstElement* pulse = gst_element_factory_make("pulsesink", nullptr);
        if (!pulse) break;
        // A local file needs no deep buffer: the server's default of about 200 ms is heard as a
        // late start. 100 ms in 10 ms segments is what players of local files use.
        g_object_set(pulse, "buffer-time", gint64(100000), "latency-time", gint64(10000), nullptr);
        // A bus of its own until it joins the pipeline, to hear why a connection failed.
        GstBus* bus = gst_bus_new();
        gst_element_set_bus(pulse, bus);
        const bool ready = gst_element_set_state(pulse, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            if (error) why = error->message;
            g_clear_error(&error);
            gst_message_unref(message);
        }
        gst_element_set_bus(pulse, nullptr);
        gst_object_unref(bus);
        if (ready) {
            HoldSoundServerLoop();
            *real = true;
            return pulse;
        }
        gst_element_set_state(pulse, GST_STATE_NULL);
        gst_object_unref(pulse);
    }
    std::fprintf(stderr, "media engine: no sound server answered%s%s%s; this track plays without sound\n",
                 why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
    *real = false;
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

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
    // The image uses the buffer's memory directly and gives it back when the last copy goes.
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

template <class T>
void DeleteShared(gpointer data) {
    delete static_cast<std::shared_ptr<T>*>(data);
}

template <class T>
void DeleteSharedClosure(gpointer data, GClosure*) {
    DeleteShared<T>(data);
}

}  // namespace

std::unique_ptr<Pipeline> Pipeline::Build(const Setup& setup) {
    EnsureEngine();
    static const bool once = (gst_pb_utils_init(), KeepEngineLocal(), true);
    (void)once;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return nullptr;
    std::unique_ptr<Pipeline> self(new Pipeline);
    self->playbin_ = playbin;
    self->guard_ = std::make_shared<Guard>();
    self->guard_->file = setup.file;
    self->guard_->next = setup.next;
    g_object_set(playbin, "uri", setup.uri.constData(), "flags", kPlayFlags, nullptr);
    g_signal_connect_data(playbin, "element-setup", G_CALLBACK(OnElementSetup),
                          new std::shared_ptr<Guard>(self->guard_), &DeleteSharedClosure<Guard>, GConnectFlags(0));

    // Audio: to stereo S16LE, the per-channel gain, then to whatever the sink takes.
    GstElement* bin = gst_bin_new("ksr-audio");
    GstElement* first = gst_element_factory_make("audioconvert", nullptr);
    GstElement* last = first;
    gst_bin_add(GST_BIN(bin), first);
    self->mix_ = gst_element_factory_make("audiochannelmix", nullptr);
    if (self->mix_) {
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE,channels=2,layout=interleaved");
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        GstElement* back = gst_element_factory_make("audioconvert", nullptr);
        gst_bin_add_many(GST_BIN(bin), filter, self->mix_, back, nullptr);
        gst_element_link_many(first, filter, self->mix_, back, nullptr);
        last = back;
        self->SetGains(setup.gains);
    }
    GstElement* sink = MakeAudioSink(&self->sound_output_);
    gst_bin_add(GST_BIN(bin), sink);
    gst_element_link(last, sink);
    GstPad* target = gst_element_get_static_pad(first, "sink");
    GstPad* input = gst_ghost_pad_new("sink", target);
    gst_element_add_pad(bin, input);
    gst_object_unref(target);
    if (setup.next) {
        setup.next->Attach(playbin, input);
        g_signal_connect_data(playbin, "about-to-finish", G_CALLBACK(OnAboutToFinish),
                              new std::shared_ptr<Guard>(self->guard_), &DeleteSharedClosure<Guard>, GConnectFlags(0));
    }
    g_object_set(playbin, "audio-sink", bin, nullptr);

    // Video: RGB frames for Qt.
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    GstCaps* videoCaps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(appsink, "caps", videoCaps, "max-buffers", 2u, "drop", TRUE, nullptr);
    gst_caps_unref(videoCaps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &NewPreroll;
    callbacks.new_sample = &NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks,
                               new std::shared_ptr<VideoFrames>(setup.frames), &DeleteShared<VideoFrames>);
    g_object_set(playbin, "video-sink", appsink, nullptr);

    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &KeepOnlyWhatWeRead, nullptr, nullptr);
    gst_object_unref(bus);
    return self;
}

Pipeline::~Pipeline() {
    GstElement* playbin = playbin_;
    // Going to NULL joins the streaming threads, so no callback runs after it.
    const bool stopped = worker_.Finish(
        [playbin] {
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
    return *result != GST_STATE_CHANGE_FAILURE;
}

Pipeline::Wait Pipeline::WaitForState(std::chrono::milliseconds bound) {
    if (Stuck()) return Wait::TimedOut;
    // In short steps: an element refused on the way stops the preroll without an end of its own.
    constexpr std::chrono::milliseconds kStep{50};
    for (auto left = bound;; left -= kStep) {
        const auto step = std::min(left, kStep);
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

bool Pipeline::Seek(int ms, std::chrono::milliseconds bound) {
    GstElement* playbin = playbin_;
    const auto sent = worker_.Call<bool>(
        [playbin, ms] {
            return bool(gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                                gint64(ms) * GST_MSECOND));
        },
        bound);
    return sent && *sent && WaitForState(bound) == Wait::Reached;
}

void Pipeline::SetStateSoon(State state) {
    GstElement* playbin = playbin_;
    const GstState target = EngineState(state);
    auto refused = refused_soon_;
    worker_.Post([playbin, target, refused] {
        if (gst_element_set_state(playbin, target) == GST_STATE_CHANGE_FAILURE) *refused = true;
    });
}

bool Pipeline::TakeRefusedRequest() { return refused_soon_->exchange(false); }

void Pipeline::SeekSoon(int ms) {
    GstElement* playbin = playbin_;
    seeking_ = true;
    worker_.Post([playbin, ms] {
        gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                gint64(ms) * GST_MSECOND);
    });
}

bool Pipeline::Settling() {
    if (!worker_.Idle()) return true;
    if (!seeking_) return false;
    if (gst_element_get_state(playbin_, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) return true;
    seeking_ = false;
    return false;
}

std::optional<int> Pipeline::PositionMs() {
    gint64 at = 0;
    if (Stuck() || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &at) || at < 0) return std::nullopt;
    return int(std::min<gint64>(at / GST_MSECOND, INT32_MAX));
}

std::optional<int> Pipeline::DurationMs() {
    gint64 duration = 0;
    if (Stuck() || !gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) || duration < 0)
        return std::nullopt;
    return int(std::min<gint64>(duration / GST_MSECOND, INT32_MAX));
}

std::optional<std::pair<int, int>> Pipeline::VideoSize() {
    gint videos = 0;
    g_object_get(playbin_, "n-video", &videos, nullptr);
    if (videos <= 0) return std::nullopt;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    if (!pad) return std::nullopt;
    std::optional<std::pair<int, int>> size;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps)) size.emplace(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return size;
}

void Pipeline::SetGains(uint32_t value) {
    if (!mix_) return;
    const double left = double(value & 0xFFFFu) / 65535.0;
    const double right = double(value >> 16) / 65535.0;
    g_object_set(mix_, "left-to-left", left, "right-to-right", right, "left-to-right", 0.0, "right-to-left", 0.0,
                 nullptr);
}

namespace {
void Read(GstMessage* message, PipelineNews& news, Pipeline::Guard& guard) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS: news.ended = true; break;
        case GST_MESSAGE_DURATION_CHANGED: news.durationChanged = true; break;
        case GST_MESSAGE_ERROR:
            gst_message_parse_error(message, &error, &debug);
            Diagnose("error", message, error, debug);
            if (!news.failed && error) news.error = QString::fromUtf8(error->message);
            news.failed = true;
            break;
        case GST_MESSAGE_WARNING:
            gst_message_parse_warning(message, &error, &debug);
            // The volume is our own gain element, so playbin's lack of one is no news.
            if (!(GST_IS_BIN(GST_MESSAGE_SRC(message)) && error &&
                  g_error_matches(error, GST_STREAM_ERROR, GST_STREAM_ERROR_NOT_IMPLEMENTED) &&
                  g_str_has_prefix(GST_MESSAGE_SRC_NAME(message), "playsink")))
                Diagnose("warning", message, error, debug);
            break;
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) {
                // A type only a network reader takes is a refusal of ours, not a missing decoder.
                const GstStructure* details = gst_message_get_structure(message);
                const GstCaps* caps = details && gst_structure_has_field_typed(details, "detail", GST_TYPE_CAPS)
                                          ? gst_value_get_caps(gst_structure_get_value(details, "detail"))
                                          : nullptr;
                if (const QString text = TakenOutFor(caps); !text.isEmpty()) {
                    std::fprintf(stderr, "media engine: %s\n", text.toUtf8().constData());
                    std::lock_guard lock(guard.mutex);
                    if (guard.refusal.isEmpty()) guard.refusal = text;
                } else {
                    gchar* what = gst_missing_plugin_message_get_description(message);
                    std::fprintf(stderr, "media engine: no decoder installed for %s\n", what ? what : "?");
                    g_free(what);
                }
            }
            break;
        default: break;
    }
    g_clear_error(&error);
    g_free(debug);
    gst_message_unref(message);
}
}  // namespace

PipelineNews Pipeline::TakeNews(std::chrono::milliseconds untilError) {
    PipelineNews news;
    GstBus* bus = gst_element_get_bus(playbin_);
    while (GstMessage* message = gst_bus_pop(bus)) Read(message, news, *guard_);
    if (!news.failed && untilError.count() > 0) {
        if (GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(untilError.count()) * GST_MSECOND,
                                                             GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED)))
            Read(message, news, *guard_);
    }
    gst_object_unref(bus);
    return news;
}

QString Pipeline::Refusal() const {
    std::lock_guard lock(guard_->mutex);
    return guard_->refusal;
}

}  // namespace ksr
