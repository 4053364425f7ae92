#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline.h"

namespace ksr {

namespace {
// The engine asks for the element that follows a second or two before the end; its file is read
// from this much before the end on.
constexpr int kPrepareNextMs = 10000;
}  // namespace

void GstMediaDevice::SetNextFileName(const QByteArray& path) {
    gapless_->SetNext(path);
    if (open_ && length_ - position_.At() <= kPrepareNextMs) gapless_->PrepareNext();
    // A next element refused on its way to the output goes at once.
    Poll();
    CarryOutDue();
}

bool GstMediaDevice::LookAtTurn(HandOver turn) {
    if (length_ - position_.At() <= kPrepareNextMs) gapless_->PrepareNext();
    if (turn == HandOver::Idle) return false;
    int remaining = -1;
    switch (gapless_->Check(&remaining)) {
        case GaplessQueue::Turn::Heard:
            EndedByItself();
            return true;
        case GaplessQueue::Turn::Refused:
            // The next element is no longer the one wanted: this one simply ended.
            due_ = Due::Discard;
            EndedByItself();
            return true;
        case GaplessQueue::Turn::None:
            position_.SetTurnRemaining(remaining);
            break;
    }
    return false;
}

void GstMediaDevice::LeaveTurn() {
    const HandOver turn = gapless_->State();
    if (turn != HandOver::Switching && turn != HandOver::Refused && turn != HandOver::Switched) return;
    if (mode_ == ModePlaying) {
        QueryPosition();
        mode_ = ModeStopped;
    }
    DestroyPipeline();
}

void GstMediaDevice::EndRunAhead() {
    if (gapless_->State() != HandOver::RunningAhead) return;
    gapless_->Move(HandOver::Idle);
    if (!pipeline_->SetState(Pipeline::State::Paused)) DestroyPipeline();
    pipeline_at_ = -1;
}

}  // namespace ksr
