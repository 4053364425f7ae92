#include <QTimer>

#include <algorithm>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline.h"
#include "platform/errors.h"

namespace ksr {

void GstMediaDevice::RequireOpen() const {
    if (!open_) throw KsrError(QString::fromLatin1(kNoDeviceOpen));
}

bool GstMediaDevice::BeginRequest(Request request, int ms) {
    RequireOpen();
    stopped_by_itself_ = false;
    if (gapless_->State() == HandOver::RunningAhead) {
        // The start of an element taken over running is where the device already stands.
        if (request == Request::Play && position_.At() == 0) {
            gapless_->Move(HandOver::Idle);
            mode_ = ModePlaying;
            return false;
        }
        if (request == Request::Seek && ms <= 0) return false;
    }
    EndRunAhead();
    Poll();
    CarryOutDue();
    // So is the end of one that ran into the next.
    if (request == Request::Seek && ms >= length_ && gapless_->State() == HandOver::Switched) return false;
    LeaveTurn();
    return true;
}

// Reads what the engine reported since the last request: the end of the element or a failure.
// What that means for the pipeline is left to the next request (CarryOutDue).
void GstMediaDevice::Poll() {
    if (!pipeline_ || due_ != Due::Nothing) return;
    const HandOver turn = gapless_->State();
    // What the bus holds now belongs to the next element, read once it is the open one.
    if (turn == HandOver::Switched || turn == HandOver::Standby || turn == HandOver::RunningAhead) return;
    position_.SetTurnRemaining(-1);
    if (mode_ == ModePlaying && LookAtTurn(turn)) return;
    if (turn == HandOver::Refused) {
        due_ = Due::Discard;
        return;
    }
    if (pipeline_->TakeRefusedRequest()) {
        // A state asked for without waiting was refused: as a refused play, silently not
        // playing; the next Play builds a new pipeline.
        if (mode_ == ModePlaying || mode_ == ModePaused) mode_ = ModeStopped;
        due_ = Due::Discard;
        return;
    }
    const PipelineNews news = pipeline_->TakeNews();
    if (news.failed || pipeline_->Stuck()) {
        // The pipeline is of no more use; the next Play builds a new one from here.
        if (mode_ == ModePlaying || mode_ == ModePaused) {
            if (mode_ == ModePlaying) stopped_by_itself_ = true;
            mode_ = ModeStopped;
        }
        due_ = Due::Discard;
        return;
    }
    if (news.ended && mode_ == ModePlaying) {
        due_ = Due::PauseAtEnd;
        EndedByItself();
    }
}

void GstMediaDevice::EndedByItself() {
    position_.Set(length_);
    mode_ = ModeStopped;
    stopped_by_itself_ = true;
}

void GstMediaDevice::CarryOutDue() {
    switch (std::exchange(due_, Due::Nothing)) {
        case Due::Nothing: break;
        case Due::Discard: DestroyPipeline(); break;
        case Due::PauseAtEnd:
            if (!pipeline_->SetState(Pipeline::State::Paused)) DestroyPipeline();
            pipeline_at_ = -1;
            break;
    }
}

int GstMediaDevice::QueryPosition() { return position_.Follow(pipeline_.get(), length_, seek_target_ >= 0); }

// Halts the pipeline where the position stands, without waiting: one that refuses is found at
// the next look (Poll), is of no more use, and the next Play builds a new one from there.
void GstMediaDevice::StopPipelineHere(int mode) {
    // A paused element whose pipeline ran on into the next one has lost it (LeaveTurn).
    if (pipeline_) pipeline_->SetStateSoon(Pipeline::State::Paused);
    pipeline_at_ = position_.At();
    mode_ = mode;
}

// A seek is only noted here and handed over when the event loop next runs (or when Play needs
// it), so that the steps of one handler or tick land as one seek; the GUI thread never waits.
void GstMediaDevice::SeekPipeline(int ms) {
    pipeline_at_ = ms;
    const bool scheduled = seek_target_ >= 0;
    seek_target_ = ms;
    if (!scheduled) QTimer::singleShot(0, this, [this] { IssueSeek(); });
}

void GstMediaDevice::IssueSeek() {
    const int target = std::exchange(seek_target_, -1);
    if (target >= 0 && pipeline_) pipeline_->SeekSoon(target);
}

void GstMediaDevice::Play() {
    if (!BeginRequest(Request::Play)) return;
    if (mode_ == ModePlaying) return;
    if (mode_ == ModePaused) {
        if (Resume()) return;
        mode_ = ModeStopped;  // a pipeline that will not resume is replaced from here
        DestroyPipeline();
    }
    if (position_.At() >= length_) position_.Set(0);
    const int from = position_.At();
    // A MIDI song goes anywhere by a pipeline on a copy cut there.
    if (midi_copy_ && pipeline_ && pipeline_at_ != from) DestroyPipeline();
    bool fresh = false;
    if (!pipeline_) {
        if (!BuildPipeline(from)) return;
        fresh = true;
        if (from != pipeline_from_) {
            // A refused play stays silent; the device is simply not playing.
            if (!pipeline_->SetState(Pipeline::State::Paused) ||
                pipeline_->WaitForState(kOpenBound) != Pipeline::Wait::Reached) {
                DestroyPipeline();
                return;
            }
            pipeline_at_ = pipeline_from_;
        }
    }
    // A fresh pipeline at its start needs no seek: it prerolls on its way to playing.
    if (!(fresh && from == pipeline_from_) && pipeline_at_ != from) SeekPipeline(from);
    IssueSeek();
    if (fresh) {
        // A pipeline that cannot even be asked to play is given up at once.
        if (!pipeline_->SetState(Pipeline::State::Playing)) {
            DestroyPipeline();
            return;
        }
    } else {
        pipeline_->SetStateSoon(Pipeline::State::Playing);
    }
    mode_ = ModePlaying;
    if (!pipeline_->HasSoundOutput() && !told_no_sound_) {
        // Once: it plays on without sound, as a player without a sound card does.
        told_no_sound_ = true;
        throw KsrError(NoSoundOutputMessage());
    }
}

void GstMediaDevice::Stop() {
    BeginRequest(Request::Stop);
    if (mode_ == ModePlaying || mode_ == ModePaused) {
        if (mode_ == ModePlaying) QueryPosition();
        StopPipelineHere(ModeStopped);
    }
}

void GstMediaDevice::Pause() {
    BeginRequest(Request::Pause);
    if (mode_ == ModePlaying) {
        QueryPosition();
        StopPipelineHere(ModePaused);
    } else if (mode_ == ModePaused && !Resume()) {
        // A refused resume falls back to playing from where it stands.
        Play();
    }
}

void GstMediaDevice::HoldPaused() {
    BeginRequest(Request::Pause);
    if (mode_ != ModeStopped || position_.At() >= length_) return;
    // A MIDI pipeline only plays on from where it stands: Play builds one from the place.
    if (midi_copy_ && pipeline_ && pipeline_at_ != position_.At()) DestroyPipeline();
    mode_ = ModePaused;
}

bool GstMediaDevice::Resume() {
    if (!pipeline_) return false;
    // A held place may still wait for its seek.
    IssueSeek();
    pipeline_->SetStateSoon(Pipeline::State::Playing);
    mode_ = ModePlaying;
    return true;
}

void GstMediaDevice::SetPosition(int ms) {
    if (!BeginRequest(Request::Seek, ms)) return;
    if (mode_ == ModePlaying || mode_ == ModePaused) StopPipelineHere(ModeStopped);
    position_.Set(std::clamp(ms, 0, length_));
    // Without a pipeline the place is only noted, Play goes there; at the very end there is
    // nothing to show, and Play starts over from the beginning anyway.
    // A MIDI song is not sought by the engine: Play builds a pipeline from the place.
    if (pipeline_ && !midi_copy_ && position_.At() < length_ && pipeline_at_ != position_.At())
        SeekPipeline(position_.At());
}

int GstMediaDevice::Position() {
    if (!open_) return 0;
    if (gapless_->State() == HandOver::RunningAhead) return position_.At();
    Poll();
    if (mode_ == ModePlaying) return QueryPosition();
    return position_.At();
}

int GstMediaDevice::Length() {
    RequireOpen();
    return length_;
}

int GstMediaDevice::Mode() {
    if (!open_) return ModeNotReady;
    if (gapless_->State() == HandOver::RunningAhead) return mode_;
    Poll();
    return mode_;
}

bool GstMediaDevice::StoppedByItself() {
    Poll();
    return stopped_by_itself_;
}

}  // namespace ksr
