// The transport buttons. Each acts only once a path has been handed to the device.
#include "playback/handler_support.h"
#include "media/media_device.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {

bool PathSet(MediaDevice* device) { return !device->FileName().isEmpty(); }

}  // namespace

void TForm1::BitBtn1Click() {
    // The display moves to the video panel even with nothing loaded: the next Open uses it.
    MediaPlayer1->SetDisplay(Panel12);
    if (!PathSet(MediaPlayer1)) return;
    State.PausedByUser = 0;
    PlayThroughVideoPanel(Panel11, MediaPlayer1);
}

void TForm1::BitBtn2Click() {
    if (!PathSet(MediaPlayer1)) return;
    MediaPlayer1->Stop();
    TrackBar1->SetPosition(0);
    MediaPlayer1->SetPosition(0);
}

void TForm1::BitBtn3Click() {
    if (!PathSet(MediaPlayer1)) return;
    MediaPlayer1->Pause();
    // Also after a resume: the monitor then still leaves a track short of its end alone.
    State.PausedByUser = 1;
}

void TForm1::BitBtn4MouseDown(const MouseArgs&) {
    if (PathSet(MediaPlayer1)) State.RewindHeld = 1;
}

void TForm1::BitBtn4MouseUp(const MouseArgs&) {
    if (PathSet(MediaPlayer1)) State.RewindHeld = 0;
}

void TForm1::BitBtn5MouseDown(const MouseArgs&) {
    if (PathSet(MediaPlayer1)) State.ForwardHeld = 1;
}

void TForm1::BitBtn5MouseUp(const MouseArgs&) {
    if (PathSet(MediaPlayer1)) State.ForwardHeld = 0;
}

void TForm1::BitBtn6Click() {
    if (!PathSet(MediaPlayer1)) return;
    const bool wasPlaying = MediaPlayer1->Mode() == ModePlaying;
    MediaPlayer1->SetPosition(0);
    TrackBar1->SetPosition(0);
    if (wasPlaying) MediaPlayer1->Play();  // a seek leaves the device stopped
}

void TForm1::BitBtn7Click() {
    if (!PathSet(MediaPlayer1)) return;
    MediaPlayer1->SetPosition(MediaPlayer1->Length());
    // No Play: the monitor's next tick finds the position at the length and moves on.
    TrackBar1->SetPosition(MediaPlayer1->Length());
}

}  // namespace ksr
