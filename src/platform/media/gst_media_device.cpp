/*
 * Plays one media file at a time through a GStreamer playbin and answers transport requests from
 * the GUI side. Open either takes the length from the probe and leaves the pipeline to a later
 * Play, or prerolls a pipeline at once to learn length and picture size. The engine's end and
 * error messages wait on the bus until a request calls Poll, which can change the mode and even
 * remove the pipeline. Video frames go from the streaming thread into a shared VideoFrames, and a
 * queued call makes the surface repaint. position_ is the place callers see, pipeline_at_ the last
 * known place of the pipeline, -1 when unknown.
 */
#include "platform/media/gst_media_device.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "platform/errors.h"
#include "platform/media/media_probe.h"
#include "platform/media/pipeline_wave_out.h"

namespace ksr {

// The newest picture, handed from the streaming thread to the GUI thread.
struct VideoFrames {
    // Guards image alone; the flag below is atomic and is used without the lock.
    std::mutex mutex;
    // Null until the first frame and again after Close, which the surface paints as black.
    QImage image;
    // True from the posting of a repaint until it runs on the GUI thread, so a fast stream cannot
    // pile up events there.
    std::atomic<bool> repaintQueued{false};
};

namespace {

// playbin's flags: video and audio only (no subtitles, no software volume of its own).
constexpr guint kPlayFlags = (1u << 0) | (1u << 1);

// Paints the newest frame scaled into the whole widget; black until the first frame.
class VideoSurface : public QWidget {
public:
    VideoSurface(QWidget* parent, std::shared_ptr<VideoFrames> frames)
        : QWidget(parent), frames_(std::move(frames)) {
        setObjectName(QStringLiteral("ksrVideoSurface"));
        // Both branches of paintEvent cover the whole rect, so Qt need not clear the background
        // first, which would flicker between frames.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the display window
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image;
        {
            // Copying a QImage only takes a reference, so the lock is short and the slow scaling
            // below does not hold up the streaming thread.
            std::lock_guard lock(frames_->mutex);
            image = frames_->image;
        }
        QPainter painter(this);
        if (image.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect(), image);
    }

private:
    std::shared_ptr<VideoFrames> frames_;
};

// The search runs once and the first existing file wins. A null result is kept too, so a sound
// font installed later is not noticed until the program restarts.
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
    // Nothing else is ever read, and the bus must not fill up between two polls.
    const auto type = GST_MESSAGE_TYPE(message);
    return (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) ? GST_BUS_PASS : GST_BUS_DROP;
}

// playbin emits this for elements it creates inside itself, which is the one chance to configure a
// decoder it picks on its own. Only the MIDI synthesizer is touched, and it keeps its default font
// when SoundFont finds none.
void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return;
    if (g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fluiddec") == 0) {
        if (const char* font = SoundFont()) g_object_set(element, "soundfont", font, nullptr);
    }
}

// The platform's sound server when it answers, else a clocked fake sink so playback still runs.
GstElement* MakeAudioSink() {
    // Going to READY makes pulsesink connect to the server, so a missing server shows here and not
    // in the middle of a play. A sink that failed must go back to NULL before its last reference
    // is dropped.
    if (GstElement* pulse = gst_element_factory_make("pulsesink", nullptr)) {
        if (gst_element_set_state(pulse, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) return pulse;
        gst_element_set_state(pulse, GST_STATE_NULL);
        gst_object_unref(pulse);
    }
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    // By default fakesink swallows data as fast as it is decoded; with sync it keeps to the clock,
    // so the position advances at normal speed.
    g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

}  // namespace

// Runs on GStreamer's streaming threads, with the device as a raw pointer; that holds because
// DestroyPipeline stops those threads before the device goes. A frame that cannot be read is
// skipped with GST_FLOW_OK, since an error return would stop the whole pipeline.
struct EngineCallbacks {
    static GstFlowReturn Deliver(GstAppSink* sink, gpointer self, bool preroll) {
        // The preroll sample is the frame a paused pipeline stands on; taking it too gives a
        // picture after opening or seeking without playing.
        GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        auto* device = static_cast<GstMediaDevice*>(self);
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstCaps* caps = gst_sample_get_caps(sample);
        // On the heap because the mapping must outlast this call: unmapping needs the same
        // GstMapInfo once the image is released.
        GstMapInfo* map = new GstMapInfo;
        if (!buffer || !caps || !gst_video_info_from_caps(&info, caps) ||
            !gst_buffer_map(buffer, map, GST_MAP_READ)) {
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
                         // Runs on whichever thread drops the last copy of the image, so it
                         // touches nothing but the hold. The buffer belongs to the sample, hence
                         // unmap first and release the sample after.
                         auto* hold = static_cast<Hold*>(p);
                         gst_buffer_unmap(gst_sample_get_buffer(hold->sample), hold->map);
                         delete hold->map;
                         gst_sample_unref(hold->sample);
                         delete hold;
                     },
                     new Hold{sample, map});
        auto frames = device->frames_;
        {
            std::lock_guard lock(frames->mutex);
            frames->image = image;
        }
        // Only the frame that finds the flag false posts a call. If three frames arrive before the
        // GUI thread gets to it, there is one repaint and it shows the third.
        if (!frames->repaintQueued.exchange(true)) {
            QMetaObject::invokeMethod(
                device,
                [device, frames] {
                    // Cleared before update(), so a frame arriving from here on posts a repaint of
                    // its own. The device is the context object of the call, so Qt discards it if
                    // the device is destroyed first.
                    frames->repaintQueued = false;
                    if (device->surface_) device->surface_->update();
                },
                Qt::QueuedConnection);
        }
        return GST_FLOW_OK;
    }
    static GstFlowReturn NewSample(GstAppSink* sink, gpointer self) { return Deliver(sink, self, false); }
    static GstFlowReturn NewPreroll(GstAppSink* sink, gpointer self) { return Deliver(sink, self, true); }
};

GstMediaDevice::GstMediaDevice(PipelineWaveOut* volume, QObject* parent)
    : QObject(parent), volume_(volume), frames_(std::make_shared<VideoFrames>()) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    if (volume_) listener_ = volume_->AddListener([this](uint32_t value) { ApplyGains(value); });
}

// Close comes first because it ends the streaming threads, whose callbacks use this object.
GstMediaDevice::~GstMediaDevice() {
    Close();
    if (volume_) volume_->RemoveListener(listener_);
}

// Guards the transport calls and Length. Position and Mode do not use it: on a closed device they
// answer 0 and ModeNotReady.
void GstMediaDevice::RequireOpen() const {
    if (!open_) throw KsrError(QString::fromLatin1(kNoDeviceOpen));
}

// --- opening and closing ---------------------------------------------------------------------

void GstMediaDevice::Open() {
    // Closing before the probe means that a refused file leaves the device closed, not still on
    // the previous one.
    Close();
    MediaProbe probe = ProbeMedia(file_);
    if (!probe.refusal.isEmpty()) throw KsrError(probe.refusal);
    uri_ = probe.uri;
    // Held until Close, as Play may build a pipeline from uri_ long after Open has returned.
    engine_copy_ = probe.keepAlive;

    // What the readers can time alone is opened from the file; the pipeline comes when needed.
    if (probe.lengthMs && !probe.needsEngine) {
        length_ = *probe.lengthMs;
        position_ = 0;
        pipeline_at_ = -1;
        has_video_ = false;
        mode_ = ModeStopped;
        open_ = true;
        return;
    }
    try {
        OpenWithEngine();
    } catch (...) {
        engine_copy_.reset();
        throw;
    }
    // When both the probe and the engine give a length, the probe's replaces the engine's.
    if (probe.lengthMs) length_ = *probe.lengthMs;
}

// Prerolls to PAUSED, because duration, stream count and video caps are known only once data has
// reached the sinks. Nothing is heard yet.
void GstMediaDevice::OpenWithEngine() {
    if (!BuildPipeline()) throw KsrError(QStringLiteral("The media engine has no playbin"));
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (!WaitForState()) {
        // The text has to be read before DestroyPipeline, since the bus goes away with the
        // pipeline.
        QString text = TakeErrorText();
        DestroyPipeline();
        uri_.clear();
        throw KsrError(text);
    }
    gint64 duration = 0;
    if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) || duration < 0) duration = 0;
    // Nanoseconds to whole milliseconds: 2500000000 becomes 2500. The cap keeps a huge duration
    // from overflowing int; an unknown one counts as 0.
    length_ = int(std::min<gint64>(duration / GST_MSECOND, INT32_MAX));
    position_ = 0;
    pipeline_at_ = 0;

    gint videos = 0;
    g_object_get(pipeline_, "n-video", &videos, nullptr);
    has_video_ = false;
    if (videos > 0) {
        GstPad* pad = nullptr;
        g_signal_emit_by_name(pipeline_, "get-video-pad", 0, &pad);
        if (pad) {
            // Both the pad and its caps come with a reference that has to be given back. Without
            // negotiated caps there is no size, and the file is treated as having no video.
            if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
                GstVideoInfo info;
                if (gst_video_info_from_caps(&info, caps)) {
                    video_width_ = GST_VIDEO_INFO_WIDTH(&info);
                    video_height_ = GST_VIDEO_INFO_HEIGHT(&info);
                    has_video_ = true;
                }
                gst_caps_unref(caps);
            }
            gst_object_unref(pad);
        }
    }
    mode_ = ModeStopped;
    open_ = true;
    if (has_video_) {
        rect_ = {0, 0, video_width_, video_height_};
        PlacePicture();
    }
}

// Also works on a device that is not open. The pipeline goes first so that no late frame can
// refill the image cleared below. display_ is left alone: the next file with video appears in the
// same window.
void GstMediaDevice::Close() {
    DestroyPipeline();
    engine_copy_.reset();
    delete surface_.data();
    {
        std::lock_guard lock(frames_->mutex);
        frames_->image = QImage();
    }
    uri_.clear();
    open_ = false;
    mode_ = ModeNotReady;
    length_ = 0;
    position_ = 0;
    has_video_ = false;
    video_width_ = video_height_ = 0;
    rect_ = {};
    stopped_by_itself_ = false;
}

// --- the pipeline ----------------------------------------------------------------------------

bool GstMediaDevice::BuildPipeline() {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return false;
    g_object_set(playbin, "uri", uri_.constData(), "flags", kPlayFlags, nullptr);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);

    // Audio: to stereo S16LE, the per-channel gain, then to whatever the sink takes.
    GstElement* bin = gst_bin_new("ksr-audio");
    GstElement* first = gst_element_factory_make("audioconvert", nullptr);
    GstElement* last = first;
    gst_bin_add(GST_BIN(bin), first);
    // Optional: when the plugin is absent, the first converter is linked straight to the sink and
    // sound plays at full level whatever the volume says. The bin owns the element, so mix_ is
    // only borrowed.
    mix_ = gst_element_factory_make("audiochannelmix", nullptr);
    if (mix_) {
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        // Fixing the format to stereo turns mono sound into two channels, so that the left and
        // right gains both have something to act on.
        GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE,channels=2,layout=interleaved");
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        GstElement* back = gst_element_factory_make("audioconvert", nullptr);
        gst_bin_add_many(GST_BIN(bin), filter, mix_, back, nullptr);
        gst_element_link_many(first, filter, mix_, back, nullptr);
        last = back;
        // The volume may have changed while there was no pipeline and ApplyGains ignored it, so
        // the present value is read here. Without a volume object both channels get full gain.
        ApplyGains(volume_ ? volume_->Read() : 0xFFFFFFFFu);
    }
    GstElement* sink = MakeAudioSink();
    gst_bin_add(GST_BIN(bin), sink);
    gst_element_link(last, sink);
    // A bin has no pads of its own; playbin links to the one named "sink", which forwards to the
    // first converter.
    GstPad* target = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);
    g_object_set(playbin, "audio-sink", bin, nullptr);

    // Video: RGB frames for Qt.
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    GstCaps* videoCaps = gst_caps_from_string("video/x-raw,format=BGRx");
    // At most two frames wait; when more come the oldest is dropped, so a slow reader loses
    // pictures and does not stall playback.
    g_object_set(appsink, "caps", videoCaps, "max-buffers", 2u, "drop", TRUE, nullptr);
    gst_caps_unref(videoCaps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &EngineCallbacks::NewPreroll;
    callbacks.new_sample = &EngineCallbacks::NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, this, nullptr);
    g_object_set(playbin, "video-sink", appsink, nullptr);

    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &KeepOnlyWhatWeRead, nullptr, nullptr);
    gst_object_unref(bus);
    pipeline_ = playbin;
    pipeline_at_ = -1;
    return true;
}

// Leaves position_, length_ and mode_ as they are, so a later Play can build a new pipeline and go
// on from position_. Does nothing more than void the anchor when there is no pipeline.
void GstMediaDevice::DestroyPipeline() {
    anchor_valid_ = false;
    if (!pipeline_) return;
    // Going to NULL joins the streaming threads, so no callback runs after this.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    mix_ = nullptr;
    pipeline_at_ = -1;
}

// Blocks the caller for at most wait_ms_. Running out of time counts as failure; NO_PREROLL is
// what live sources answer and counts as success. SeekPipeline uses it too, since a flushing seek
// prerolls anew.
bool GstMediaDevice::WaitForState() {
    const auto result = gst_element_get_state(pipeline_, nullptr, nullptr,
                                              GstClockTime(wait_ms_) * GST_MSECOND);
    return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

// Needs a live pipeline_. It takes the error off the bus, so a later Poll does not see it again,
// and falls back to a fixed text when none arrives within half a second.
QString GstMediaDevice::TakeErrorText() {
    QString text;
    GstBus* bus = gst_element_get_bus(pipeline_);
    // A failed state change can be seen a moment before its error reaches the bus.
    if (GstMessage* message = gst_bus_timed_pop_filtered(bus, 500 * GST_MSECOND, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (error) text = QString::fromUtf8(error->message);
        g_clear_error(&error);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    if (text.isEmpty()) text = QStringLiteral("The element did not open in time");
    return text;
}

// Reads what the engine reported since the last request: the end of the element or a failure.
void GstMediaDevice::Poll() {
    if (!pipeline_) return;
    GstBus* bus = gst_element_get_bus(pipeline_);
    while (GstMessage* message = gst_bus_pop(bus)) {
        const auto type = GST_MESSAGE_TYPE(message);
        gst_message_unref(message);
        // An end that is read when the device is no longer playing is ignored. Otherwise position_
        // goes to length_ and pipeline_at_ to -1, so the next Play rewinds position_ to 0, finds
        // it differs from -1 and seeks.
        if (type == GST_MESSAGE_EOS && mode_ == ModePlaying) {
            gst_element_set_state(pipeline_, GST_STATE_PAUSED);
            pipeline_at_ = -1;
            position_ = length_;
            mode_ = ModeStopped;
            stopped_by_itself_ = true;
        } else if (type == GST_MESSAGE_ERROR) {
            // The pipeline is of no more use; the next Play builds a new one from here.
            if (mode_ == ModePlaying || mode_ == ModePaused) {
                if (mode_ == ModePlaying) stopped_by_itself_ = true;
                mode_ = ModeStopped;
            }
            // The early return skips the release after the loop, so the bus reference is given
            // back here.
            gst_object_unref(bus);
            DestroyPipeline();
            return;
        }
    }
    gst_object_unref(bus);
}

// A failed query leaves position_ at its last value. The anchor is set only when the pipeline has
// settled in PLAYING; during a pending state change the wall clock would run ahead of the sound.
int GstMediaDevice::QueryPosition() {
    gint64 at = 0;
    anchor_valid_ = false;
    if (pipeline_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &at) && at >= 0) {
        position_ = int(std::clamp<gint64>(at / GST_MSECOND, 0, length_));
        if (GST_STATE(pipeline_) == GST_STATE_PLAYING && GST_STATE_PENDING(pipeline_) == GST_STATE_VOID_PENDING) {
            anchor_valid_ = true;
            anchor_ms_ = position_;
            anchor_clock_.start();
        }
    }
    return position_;
}

// The monitor asks many times a second; between two real queries the position moves with the
// wall clock, which is what the sound clock does too.
int GstMediaDevice::PlayingPosition() {
    // With anchor_ms_ at 4000 and 30 ms gone, if that is still below kQueryEveryMs, the answer is
    // 4030 without asking the pipeline. The cap keeps the estimate from passing the end.
    if (anchor_valid_ && anchor_clock_.elapsed() < kQueryEveryMs)
        return position_ = static_cast<int>(std::min<qint64>(anchor_ms_ + anchor_clock_.elapsed(), length_));
    return QueryPosition();
}

// FLUSH discards data already queued and ACCURATE aims at the exact time, not the nearest key
// frame. After a failure pipeline_at_ is -1, which matches no position, so the next Play seeks
// again.
bool GstMediaDevice::SeekPipeline(int ms) {
    if (!gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 gint64(ms) * GST_MSECOND)) {
        pipeline_at_ = -1;
        return false;
    }
    const bool done = WaitForState();
    pipeline_at_ = done ? ms : -1;
    return done;
}

// The low 16 bits are the left gain, the high 16 the right: 0x8000FFFF gives left 1.0 and right
// about 0.5. The cross gains stay 0 so the channels do not mix.
void GstMediaDevice::ApplyGains(uint32_t value) {
    if (!mix_) return;
    const double left = double(value & 0xFFFFu) / 65535.0;
    const double right = double(value >> 16) / 65535.0;
    g_object_set(mix_, "left-to-left", left, "right-to-right", right, "left-to-right", 0.0,
                 "right-to-left", 0.0, nullptr);
}

// --- transport -------------------------------------------------------------------------------

void GstMediaDevice::Play() {
    RequireOpen();
    stopped_by_itself_ = false;
    anchor_valid_ = false;
    // Must come before the mode is looked at: an end or error still on the bus turns playing into
    // stopped, and an error also removes pipeline_.
    Poll();
    if (mode_ == ModePlaying) return;
    // ModePaused implies a pipeline, because Poll leaves that mode when it destroys one; it
    // resumes where it stands, with no seek.
    if (mode_ == ModePaused) {
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        mode_ = ModePlaying;
        return;
    }
    // Playing at the end starts over: position 5000 of length 5000 becomes 0.
    if (position_ >= length_) position_ = 0;
    if (!pipeline_) {
        if (!BuildPipeline()) return;
        if (position_ == 0) {
            // Nothing to seek: start at once and let it preroll on its own.
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
            mode_ = ModePlaying;
            return;
        }
        // A start further in has to preroll first, since the seek needs a pipeline that already
        // has data, and going straight to PLAYING would let the beginning be heard.
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        if (!WaitForState()) {
            // A refused play stays silent; the device is simply not playing.
            DestroyPipeline();
            return;
        }
        pipeline_at_ = 0;
    }
    if (pipeline_at_ != position_) SeekPipeline(position_);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    mode_ = ModePlaying;
}

// Keeps the pipeline in PAUSED and does not tear it down, so Play can continue from the same place
// without a seek.
void GstMediaDevice::Stop() {
    RequireOpen();
    stopped_by_itself_ = false;
    Poll();
    if (mode_ == ModePlaying || mode_ == ModePaused) {
        // A real query, not the wall clock estimate, because the result is also recorded as the
        // pipeline's place.
        if (mode_ == ModePlaying) QueryPosition();
        anchor_valid_ = false;
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        pipeline_at_ = position_;
        mode_ = ModeStopped;
    }
}

// Works as a toggle: a second call resumes playing. On a stopped device it changes no mode.
void GstMediaDevice::Pause() {
    RequireOpen();
    stopped_by_itself_ = false;
    Poll();
    if (mode_ == ModePlaying) {
        QueryPosition();
        anchor_valid_ = false;
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        pipeline_at_ = position_;
        mode_ = ModePaused;
    } else if (mode_ == ModePaused) {
        anchor_valid_ = false;
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        mode_ = ModePlaying;
    }
}

void GstMediaDevice::SetPosition(int ms) {
    RequireOpen();
    stopped_by_itself_ = false;
    anchor_valid_ = false;
    Poll();
    // Moving the position ends playback or a pause; the caller has to call Play to go on.
    if (mode_ == ModePlaying || mode_ == ModePaused) {
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        mode_ = ModeStopped;
    }
    // Out of range values are pulled in: with length 10000, -5 becomes 0 and 12000 becomes 10000.
    position_ = std::clamp(ms, 0, length_);
    // Without a pipeline the place is only noted, Play goes there; at the very end there is
    // nothing to show, and Play starts over from the beginning anyway.
    if (pipeline_ && position_ < length_ && pipeline_at_ != position_) SeekPipeline(position_);
}

int GstMediaDevice::Position() {
    if (!open_) return 0;
    Poll();
    // Only a playing device needs to work out its position; otherwise position_ was already set
    // when it stopped, paused or was moved.
    if (mode_ == ModePlaying) return PlayingPosition();
    return position_;
}

int GstMediaDevice::Length() {
    RequireOpen();
    return length_;
}

int GstMediaDevice::Mode() {
    if (!open_) return ModeNotReady;
    Poll();
    return mode_;
}

// Tells an end or failure during play from a requested stop. The answer stays true until Play,
// Stop, Pause, SetPosition or Close resets it.
bool GstMediaDevice::StoppedByItself() {
    Poll();
    return stopped_by_itself_;
}

// --- picture ---------------------------------------------------------------------------------

void GstMediaDevice::SetDisplay(QWidget* window) {
    // A null window takes the picture away. On a closed device or one without video the window is
    // only remembered for a later Open.
    display_ = window;
    if (open_ && has_video_) PlacePicture();
}

QWidget* GstMediaDevice::PictureWidget() const { return surface_; }

DisplayRectangle GstMediaDevice::GetDisplayRect() {
    return (open_ && has_video_) ? rect_ : DisplayRectangle{};
}

void GstMediaDevice::SetDisplayRect(const DisplayRectangle& r) {
    if (!open_ || !has_video_) return;
    // The fields are edges, not sizes. Right and bottom both 0 mean "move only": {10, 20, 0, 0}
    // with a 320x240 video becomes {10, 20, 330, 260}.
    if (r.right == 0 && r.bottom == 0)
        rect_ = {r.left, r.top, r.left + video_width_, r.top + video_height_};
    else
        rect_ = r;
    PlacePicture();
}

void GstMediaDevice::PlacePicture() {
    // Without a window there is no surface, but frames still arrive in frames_, so a surface made
    // later can show the newest one at once.
    if (!display_) {
        delete surface_.data();
        return;
    }
    if (!surface_) {
        surface_ = new VideoSurface(display_, frames_);
    } else if (surface_->parentWidget() != display_) {
        // Qt hides a widget when its parent changes, which is why show() is called below even for
        // an existing surface.
        surface_->setParent(display_);
    }
    // A rectangle with its edges reversed gets size 0 here, not a negative one.
    surface_->setGeometry(rect_.left, rect_.top, std::max(0, rect_.right - rect_.left),
                          std::max(0, rect_.bottom - rect_.top));
    surface_->show();
    surface_->raise();
    surface_->update();
}

}  // namespace ksr
