#include "media/engine/gapless_queue.h"

#include <gst/gst.h>

#include <utility>

#include "media/engine/local_only.h"
#include "media/engine/media_probe.h"

namespace ksr {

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
        // Only a plain sound file that the readers time, taken as an Open would take it, so the
        // length it gets when it follows is the length it has on its own.
        gchar* uri = gst_filename_to_uri(path.constData(), nullptr);
        gchar* location = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
        const QByteArray file(location ? location : "");
        g_free(location);
        g_free(uri);
        if (!file.isEmpty() && NotARegularFile(file).isEmpty()) {
            const MediaProbe probe = ProbeMedia(path);
            if (probe.refusal.isEmpty() && probe.lengthMs && !probe.needsEngine && !probe.keepAlive &&
                (probe.kind == MediaKind::Mp3 || probe.kind == MediaKind::Wav) && probe.uri.startsWith("file://"))
                next = Element{path, probe.uri, file, *probe.lengthMs};
        }
    }
    std::lock_guard lock(mutex_);
    if (path != nextPath_) return;  // changed meanwhile: read again when asked
    next_ = std::move(next);
    prepared_ = true;
}

bool GaplessQueue::StillWanted() const {
    return taken_ && nextPath_ == taken_->path;
}

QByteArray GaplessQueue::Next() const {
    std::lock_guard lock(mutex_);
    return nextPath_;
}

void GaplessQueue::Attach(GstElement* playbin, GstPad* audioInput) {
    Detach();
    {
        std::lock_guard lock(mutex_);
        playbin_ = GST_ELEMENT(gst_object_ref(playbin));
        pad_ = GST_PAD(gst_object_ref(audioInput));
    }
    // The probe holds a share of the queue: a pipeline left to stop on its own may still call it.
    probe_ = gst_pad_add_probe(
        audioInput, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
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
    }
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
    return MakeMove(state_, to);
}

void GaplessQueue::ResetTurnLocked() {
    taken_.reset();
    turnRunningTime_ = -1;
    latency_ = -1;
}

bool GaplessQueue::TakeOver(const QByteArray& path, const QByteArray& uri) {
    std::lock_guard lock(mutex_);
    if (state_ != HandOver::Standby || !taken_ || taken_->path != path || taken_->uri != uri) return false;
    MakeMove(state_, HandOver::RunningAhead);
    ResetTurnLocked();
    return true;
}

std::optional<GaplessQueue::Element> GaplessQueue::TakeForEngine(GstElement* playbin) {
    std::lock_guard lock(mutex_);
    if (playbin != playbin_ || !allow_ || !next_) return std::nullopt;
    // The engine may ask again before the element it took has started or been heard (short
    // tracks do), and at once for one whose sound is dropped: none of these is a new turn.
    const bool asked = state_ == HandOver::Armed || state_ == HandOver::Unwanted ||
                       state_ == HandOver::Switching || state_ == HandOver::Refused;
    if (asked || !MakeMove(state_, HandOver::Armed)) return std::nullopt;
    taken_ = next_;
    return taken_;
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
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            const guint64 running = GST_CLOCK_TIME_IS_VALID(pts)
                                        ? gst_segment_to_running_time(self->segment_, GST_FORMAT_TIME, pts)
                                        : GST_CLOCK_TIME_NONE;
            if (GST_CLOCK_TIME_IS_VALID(running)) self->turnRunningTime_ = static_cast<long long>(running);
        }
        return state == HandOver::Unwanted || state == HandOver::Refused ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_STREAM_START:
        // The first start is the pipeline's own element; a later one is the element it ran into.
        if (++self->starts_ >= 2) {
            if (state == HandOver::Armed) MakeMove(self->state_, HandOver::Switching);
            else if (state == HandOver::Unwanted) MakeMove(self->state_, HandOver::Refused);
        }
        break;
    case GST_EVENT_SEGMENT: {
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
