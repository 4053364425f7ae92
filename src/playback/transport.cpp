// The transport buttons and seeking. Each acts only once a path has been handed to the device.
#include <algorithm>
#include <climits>

#include "media/media_device.h"
#include "playback/playback.h"

namespace ksr {

void Playback::Play() {
    // The display moves to the video panel even with nothing loaded: the next Open uses it.
    device_->SetDisplay(screen_.videoDisplay);
    if (!Loaded()) return;
    State.PausedByUser = 0;
    PlayThroughVideoPanel();
}

void Playback::Stop() {
    if (!Loaded()) return;
    device_->Stop();
    Position.SetPosition(0);
    device_->SetPosition(0);
}

void Playback::Pause() {
    if (!Loaded()) return;
    device_->Pause();
    // Also after a resume: the monitor then still leaves a track short of its end alone.
    State.PausedByUser = 1;
}

void Playback::HoldRewind(bool held) {
    if (Loaded()) State.RewindHeld = held ? 1 : 0;
}

void Playback::HoldForward(bool held) {
    if (Loaded()) State.ForwardHeld = held ? 1 : 0;
}

void Playback::ToStart() {
    if (!Loaded()) return;
    const bool wasPlaying = device_->Mode() == ModePlaying;
    device_->SetPosition(0);
    Position.SetPosition(0);
    if (wasPlaying) device_->Play();  // a seek leaves the device stopped
}

void Playback::ToEnd() {
    if (!Loaded()) return;
    device_->SetPosition(device_->Length());
    // No Play: the monitor's next tick finds the position at the length and moves on.
    Position.SetPosition(device_->Length());
}

void Playback::StopForSeek() {
    State.ResumeAfterSeek = device_->Mode() == ModePlaying ? 1 : 0;
    device_->Stop();
}

void Playback::LandSeek(long long target) {
    // The range clamps the target into the track.
    Position.SetPosition(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    device_->SetPosition(Position.Position());
    if (State.ResumeAfterSeek == 1) device_->Play();
}

void Playback::SeekTo(long long target) {
    if (!Loaded()) return;
    StopForSeek();
    LandSeek(target);
}

void Playback::SeekBy(int ms) {
    if (!Loaded()) return;
    SeekTo(static_cast<long long>(device_->Position()) + ms);
}

void Playback::EndSeekDrag() {
    if (!Loaded()) return;
    State.SeekDragging = 0;
    device_->SetPosition(Position.Position());
    if (State.ResumeAfterSeek == 1) device_->Play();
}

}  // namespace ksr
