#include "media/engine/gapless_queue.h"

#include <gst/gst.h>

#include <chrono>
#include <utility>

#include "media/engine/local_only.h"
#include "media/engine/media_probe.h"

namespace ksr {

namespace {

// How long the engine waits for the player to take over an element and name the one after it;
// past that the element simply ends.
constexpr std::chrono::milliseconds kFollowerBound{2000};

}  // namespace

void GaplessQueue::SetNext(const QByteArray& path) {
    std::lock_guard lock(mutex_);
    if (path == nextPath_) return;
    nextPath_ = path;
    next_.reset();
    prepared_ = false;
    // Taken by the engine already but no longer wanted: none of it may be heard.
    if (!StillWanted()) {
        if (state_ == HandOver::Armed) MakeMove(state_, HandOver::Unwanted);
        else if (state_ == HandOver::Switching) MakeMove(state_, HandOver::Refused);
    }
    changed_.notify_all();
}

void GaplessQueue::PrepareNext() {
    QByteArray path;
    {
        std::lock_guard lock(mutex_);
        if (prepared_) return;
        path = nextPath_;
    }
    // Read outside the lock the engine's threads take.
    std::optional<Element> next;
    if (!path.isEmpty()) {
        // Taken as an Open would take it, so the length it gets when it follows is the length it
        // has on its own: sound alone, timed exactly, read from a local file or a private copy.
        gchar* uri = gst_filename_to_uri(path.constData(), nullptr);
        gchar* location = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
        const QByteArray named(location ? location : "");
        g_free(location);
        g_free(uri);
        if (!named.isEmpty() && NotARegularFile(named).isEmpty()) {
            const MediaProbe probe = ProbeMedia(path);
            const QByteArray fileUri = probe.uri.startsWith("push") ? probe.uri.mid(4) : probe.uri;
            gchar* read = fileUri.startsWith("file://") ? g_filename_from_uri(fileUri.constData(), nullptr, nullptr)
                                                        : nullptr;
            const QByteArray file(read ? read : "");
            g_free(read);
            const bool timed = probe.lengthMs ? *probe.lengthMs > 0 : probe.kind == MediaKind::Mp4;
            if (probe.refusal.isEmpty() && probe.soundOnly && timed && !file.isEmpty())
                next = Element{path, probe.uri, file, probe.lengthMs, probe.keepAlive, probe.decoderDelaySamples};
        }
    }
    std::lock_guard lock(mutex_);
    if (path != nextPath_) return;  // changed meanwhile: read again when asked
    next_ = std::move(next);
    prepared_ = true;
    changed_.notify_all();
}

bool GaplessQueue::StillWanted() const {
    return taken_ && nextPath_ == taken_->path;
}

QByteArray GaplessQueue::Next() const {
    std::lock_guard lock(mutex_);
    return nextPath_;
}

void GaplessQueue::Attach(GstElement* playbin, GstPad* audioInput, int decoderDelaySamples) {
    Detach();
    {
        std::lock_guard lock(mutex_);
        ownDelay_ = decoderDelaySamples;
        playbin_ = GST_ELEMENT(gst_object_ref(playbin));
        pad_ = GST_PAD(gst_object_ref(audioInput));
    }
    // The probe holds a share of the queue: a pipeline left to stop on its own may still call it.
    probe_ = gst_pad_add_probe(
        audioInput,
        GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                        GST_PAD_PROBE_TYPE_EVENT_FLUSH),
        reinterpret_cast<GstPadProbeCallback>(&GaplessQueue::OnAudio),
        new std::shared_ptr<GaplessQueue>(shared_from_this()),
        [](gpointer p) { delete static_cast<std::shared_ptr<GaplessQueue>*>(p); });
}

void GaplessQueue::Detach() {
    GstElement* playbin;
    GstPad* pad;
    {
        std::lock_guard lock(mutex_);
        playbin = std::exchange(playbin_, nullptr);
        pad = std::exchange(pad_, nullptr);
        ResetTurnLocked();
        state_ = HandOver::Idle;
        starts_ = 0;
        allow_ = false;
        if (segment_) gst_segment_free(segment_);
        segment_ = nullptr;
        rate_ = 0;
        cut_ = 0;
        delay_ = 0;
        sought_ = false;
        ownDelay_ = 0;
        selfTrimming_ = trims_ = false;
        joining_ = false;
        lastEnd_ = -1;
    }
    // An engine thread waiting for a follower gives up at once: the pipeline goes.
    changed_.notify_all();
    if (pad) {
        gst_pad_remove_probe(pad, probe_);
        gst_object_unref(pad);
    }
    if (playbin) gst_object_unref(playbin);
}

void GaplessQueue::AllowTurn(bool allow) {
    std::lock_guard lock(mutex_);
    allow_ = allow;
}

HandOver GaplessQueue::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool GaplessQueue::Move(HandOver to) {
    std::lock_guard lock(mutex_);
    const bool moved = MakeMove(state_, to);
    changed_.notify_all();
    return moved;
}

void GaplessQueue::ResetTurnLocked() {
    taken_.reset();
    turnRunningTime_ = -1;
    latency_ = -1;
}

std::optional<GaplessQueue::Element> GaplessQueue::TakeOver(const QByteArray& path, const QByteArray& uri) {
    std::lock_guard lock(mutex_);
    // A private copy is made anew by each Open: the one the engine reads is the taken element's.
    if (state_ != HandOver::Standby || !taken_ || taken_->path != path || (!taken_->copy && taken_->uri != uri))
        return std::nullopt;
    MakeMove(state_, HandOver::RunningAhead);
    std::optional<Element> taken = std::move(taken_);
    ResetTurnLocked();
    changed_.notify_all();
    return taken;
}

std::optional<GaplessQueue::Element> GaplessQueue::TakeForEngine(GstElement* playbin) {
    std::unique_lock lock(mutex_);
    // Asked before the element taken last is the player's own: the engine has read all of a
    // short element before any of it is heard. What follows it is the player's to name once it
    // takes it over (back to Idle); the sound still queued meanwhile plays on.
    const auto inTurn = [this] {
        return state_ == HandOver::Armed || state_ == HandOver::Switching || state_ == HandOver::Switched ||
               state_ == HandOver::Standby || state_ == HandOver::RunningAhead;
    };
    const auto until = std::chrono::steady_clock::now() + kFollowerBound;
    while (playbin == playbin_ && inTurn() && changed_.wait_until(lock, until) != std::cv_status::timeout) {
    }
    if (playbin != playbin_ || !allow_ || !next_) return std::nullopt;
    // Asked again for one whose sound is dropped, or still in a turn when the bound passed:
    // none of these is a new turn.
    if (state_ != HandOver::Idle || !MakeMove(state_, HandOver::Armed)) return std::nullopt;
    taken_ = next_;
    return taken_;
}

GstEvent* GaplessQueue::JoinSegment(GstEvent* event) {
    const GstSegment* in = nullptr;
    gst_event_parse_segment(event, &in);
    if (in->format != GST_FORMAT_TIME || in->rate != 1.0) return event;
    GstSegment segment;
    gst_segment_copy_into(in, &segment);
    const guint64 delay = cut_ > 0 && rate_ > 0 ? gst_util_uint64_scale_int(guint64(cut_), GST_SECOND, rate_) : 0;
    if (delay && trims_) {
        // A decoder that drops its priming itself ends with the padding of its last frame in
        // its place: the segment stops where the sound does.
        if (GST_CLOCK_TIME_IS_VALID(segment.stop) && segment.stop > segment.start + delay) segment.stop -= delay;
    } else if (delay && starts_ >= 2) {
        // The segment of an element that follows starts after the decoder's delay: the sink
        // drops what comes before, and running and stream time both begin at its first sound.
        SkipDelay(&segment, delay);
    }
    cut_ = 0;
    // The element before ended where its last sample did, not where its container said it
    // would (an MP4's duration counts its priming): the next one starts there.
    if (lastEnd_ >= 0 && segment.base > guint64(lastEnd_)) segment.base = guint64(lastEnd_);
    GstEvent* joined = gst_event_new_segment(&segment);
    gst_event_set_seqnum(joined, gst_event_get_seqnum(event));
    gst_event_unref(event);
    return joined;
}

void GaplessQueue::SkipDelay(GstSegment* segment, unsigned long long delay) {
    segment->start += delay;
    segment->position = segment->start;
    if (GST_CLOCK_TIME_IS_VALID(segment->stop) && segment->stop < segment->start) segment->stop = segment->start;
}

GstEvent* GaplessQueue::SeekSegment(GstEvent* event) const {
    const GstSegment* in = nullptr;
    gst_event_parse_segment(event, &in);
    if (trims_ || delay_ <= 0 || rate_ <= 0 || in->format != GST_FORMAT_TIME || in->rate != 1.0) return event;
    // After a seek the decoder starts afresh and puts its delay in front of the sound again:
    // the stream time of the target is where the sound of the target is.
    GstSegment segment;
    gst_segment_copy_into(in, &segment);
    SkipDelay(&segment, gst_util_uint64_scale_int(guint64(delay_), GST_SECOND, rate_));
    GstEvent* moved = gst_event_new_segment(&segment);
    gst_event_set_seqnum(moved, gst_event_get_seqnum(event));
    gst_event_unref(event);
    return moved;
}

int GaplessQueue::OnAudio(GstPad* pad, void* raw, void* data) {
    GaplessQueue* self = static_cast<std::shared_ptr<GaplessQueue>*>(data)->get();
    auto* info = static_cast<GstPadProbeInfo*>(raw);
    std::lock_guard lock(self->mutex_);
    if (pad != self->pad_) return GST_PAD_PROBE_OK;  // a pipeline gone already
    const HandOver state = self->state_;
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        if (state == HandOver::Switching && self->turnRunningTime_ < 0 && self->segment_) {
            GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            GstClockTime pts = GST_BUFFER_PTS(buffer);
            // Data before the start (a decoder's delay, cut) is never heard.
            if (GST_CLOCK_TIME_IS_VALID(pts) && pts < self->segment_->start) pts = self->segment_->start;
            const guint64 running = GST_CLOCK_TIME_IS_VALID(pts)
                                        ? gst_segment_to_running_time(self->segment_, GST_FORMAT_TIME, pts)
                                        : GST_CLOCK_TIME_NONE;
            if (GST_CLOCK_TIME_IS_VALID(running)) self->turnRunningTime_ = static_cast<long long>(running);
        }
        const bool dropped = state == HandOver::Unwanted || state == HandOver::Refused;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!dropped && self->segment_ && GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer)) {
            const guint64 end = gst_segment_to_running_time(self->segment_, GST_FORMAT_TIME,
                                                            GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
            if (GST_CLOCK_TIME_IS_VALID(end)) self->lastEnd_ = static_cast<long long>(end);
        }
        return dropped ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_STREAM_START:
        // The first start is the pipeline's own element; a later one is the element it ran into.
        // Which decoder the element got was seen as it was plugged, before its data came.
        self->trims_ = std::exchange(self->selfTrimming_, false);
        self->sought_ = false;
        if (++self->starts_ == 1) {
            self->cut_ = self->ownDelay_;
            self->joining_ = true;
        } else {
            if (state == HandOver::Armed) {
                MakeMove(self->state_, HandOver::Switching);
                self->cut_ = self->taken_ ? self->taken_->decoderDelaySamples : 0;
                self->joining_ = true;
            } else if (state == HandOver::Unwanted) {
                MakeMove(self->state_, HandOver::Refused);
            }
            self->changed_.notify_all();
        }
        self->delay_ = self->cut_;
        break;
    case GST_EVENT_FLUSH_STOP:
        self->sought_ = true;
        break;
    case GST_EVENT_CAPS: {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        const GstStructure* s = caps && gst_caps_get_size(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
        if (!s || !gst_structure_get_int(s, "rate", &self->rate_)) self->rate_ = 0;
        break;
    }
    case GST_EVENT_SEGMENT: {
        const bool sought = std::exchange(self->sought_, false);
        if (self->joining_) {
            self->joining_ = false;
            event = self->JoinSegment(event);
            GST_PAD_PROBE_INFO_DATA(info) = event;
        } else if (sought) {
            event = self->SeekSegment(event);
            GST_PAD_PROBE_INFO_DATA(info) = event;
        }
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        if (self->segment_) gst_segment_free(self->segment_);
        self->segment_ = gst_segment_copy(segment);
        break;
    }
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

long long GaplessQueue::RunningTimeNow() const {
    GstClock* clock = gst_element_get_clock(playbin_);
    if (!clock) return -1;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const GstClockTime base = gst_element_get_base_time(playbin_);
    return now >= base ? static_cast<long long>(now - base) : 0;
}

void GaplessQueue::NoteDecoder(const char* factory) {
    // faad drops AAC's priming frame itself; libav's decoder gives it out.
    if (g_strcmp0(factory, "faad") != 0) return;
    std::lock_guard lock(mutex_);
    selfTrimming_ = true;
}

GaplessQueue::Turn GaplessQueue::Check(int* remainingMs) {
    if (!playbin_) return Turn::None;
    long long turnAt;
    {
        std::lock_guard lock(mutex_);
        // Refused while on its way to the output: it goes now, before any of it is heard, and
        // what is left of this element with it.
        if (state_ == HandOver::Refused) return Turn::Refused;
        if (state_ != HandOver::Switching || turnRunningTime_ < 0) return Turn::None;
        turnAt = turnRunningTime_;
    }
    if (latency_ < 0) {
        // The output renders each sample this much after its running time.
        GstQuery* query = gst_query_new_latency();
        GstClockTime min = 0;
        latency_ = (gst_element_query(playbin_, query) &&
                    (gst_query_parse_latency(query, nullptr, &min, nullptr), GST_CLOCK_TIME_IS_VALID(min)))
                       ? static_cast<long long>(min)
                       : 0;
        gst_query_unref(query);
    }
    const long long now = RunningTimeNow();
    if (now < 0) return Turn::None;
    const long long left = turnAt + latency_ - now;
    if (left > 0) {
        if (remainingMs) *remainingMs = int(left / GST_MSECOND);
        return Turn::None;
    }
    // Only this thread leaves Switching, so the move cannot be refused here.
    Move(HandOver::Switched);
    return Turn::Heard;
}

}  // namespace ksr
