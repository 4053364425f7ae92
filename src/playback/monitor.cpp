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
    if (device_->Length() == Position.Position() && playlist_.Count() > 1) {
        if (screen_.chooseEntry) screen_.chooseEntry(NextEntryIndex());
        OpenTrack();
    }
    if (device_->Length() == Position.Position() && playlist_.Count() <= 1) {
        device_->Stop();
        device_->SetPosition(0);
        Position.SetPosition(0);
    }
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
    const int i = ChosenEntry();
    return i + 2 <= playlist_.Count() ? i + 1 : 0;
}

void Playback::QueueNextEntry() {
    QByteArray next;
    if (device_->IsOpen() && playlist_.Count() > 1) next = playlist_.At(NextEntryIndex()).path;
    device_->SetNextFileName(next);
}

}  // namespace ksr
