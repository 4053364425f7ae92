// The monitor's deciding steps: the end of a track, the advance through the playlist, following
// the device, the held Rewind and Forward buttons, and what the device is told would follow.
#include "media/media_device.h"
#include "playback/playback.h"
#include "playlist/playlist.h"

namespace ksr {

namespace {

// What a held button does on each tick: a nudge of the position, and for a track that was not
// playing a further move after which it is left paused-or-stopped.
struct HeldStep {
    int stepMs;
    int settleMs;
};
constexpr HeldStep kForwardStep{1, 200};
constexpr HeldStep kRewindStep{-1000, -200};

// A track that was not playing at the first held button of the tick is left so after the
// second too.
void StepHeld(MediaDevice* device, TrackRange& position, HeldStep step, bool& notPlaying) {
    if (device->Mode() != ModePlaying) notPlaying = true;
    device->Pause();
    device->SetPosition(device->Position() + step.stepMs);
    device->Play();
    if (notPlaying) {
        device->SetPosition(device->Position() + step.settleMs);
        device->Pause();
        position.SetPosition(device->Position());
    }
}

}  // namespace

// Only a device that stopped on its own counts as finished: one stopped by a seek, by the Stop
// button or by a seek-bar press stays where the user put it. The Pause button's flag holds it
// back, except for a track that played on to its very end after a resume, which would otherwise
// stall the playlist. With no device open (an open that failed, already reported) the device
// steps are left out, here and below.
void Playback::DetectEnd() {
    if (device_->IsOpen() && device_->Mode() != ModePlaying && Position.Position() > 0 &&
        device_->StoppedByItself() &&
        (State.PausedByUser == 0 || device_->Position() == device_->Length())) {
        Position.SetPosition(Position.Max());
        device_->SetPosition(Position.Max());
    }
}

// Held while the seek thumb is dragged: the range then holds where the thumb is, not where the
// track has got to.
void Playback::AdvancePlaylist() {
    if (device_->FileName().isEmpty() || !device_->IsOpen() || State.SeekDragging != 0) return;
    if (device_->Length() != Position.Position()) return;
    // A lone entry stops at its end, unless it is to play again.
    const int next = playlist_.Count() > 1 || loop_ == LoopMode::Track ? NextEntryIndex() : -1;
    if (next >= 0 && next < playlist_.Count()) {
        if (screen_.chooseEntry) screen_.chooseEntry(next);
        OpenTrack();
        return;
    }
    device_->Stop();
    device_->SetPosition(0);
    Position.SetPosition(0);
}

void Playback::FollowDevice() {
    if (!device_->IsOpen() || device_->Mode() != ModePlaying) return;
    Position.SetMax(device_->Length());
    Position.SetPosition(device_->Position());
}

void Playback::StepHeldButtons() {
    if (!device_->IsOpen()) return;
    bool notPlaying = false;
    if (State.ForwardHeld == 1) StepHeld(device_, Position, kForwardStep, notPlaying);
    if (State.RewindHeld == 1) StepHeld(device_, Position, kRewindStep, notPlaying);
}

int Playback::NextEntryIndex() const {
    const int count = playlist_.Count();
    const int i = ChosenEntry();
    const bool chosen = i >= 0 && i < count;
    if (loop_ == LoopMode::Track && chosen) return i;
    if (shuffle_) {
        const std::optional<quint64> next = order_.Next(chosen ? playlist_.IdAt(i) : ~quint64(0), loop_ != LoopMode::None);
        return next ? playlist_.IndexOfId(*next) : -1;
    }
    if (i + 2 <= count) return i + 1;
    return loop_ == LoopMode::None ? -1 : 0;
}

void Playback::QueueNextEntry() {
    QByteArray next;
    if (device_->IsOpen() && (playlist_.Count() > 1 || loop_ == LoopMode::Track)) {
        const int i = NextEntryIndex();
        if (i >= 0 && i < playlist_.Count()) next = playlist_.At(i).path;
    }
    device_->SetNextFileName(next);
}

}  // namespace ksr
