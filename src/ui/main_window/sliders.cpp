// The seek bar and the volume slider: bitmap thumbs on bitmap bars in the title panel. The thumbs
// are the window's; what a seek does to the track is playback's.
#include <QCursor>

#include "playback/slider_math.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/thumbs.h"

namespace ksr {

namespace {
// A click on a bar takes the cursor in the window, less these, as the thumb's place in the
// title panel.
constexpr int kVolumeClickShift = 6;
constexpr int kSeekClickShift = 8;
}  // namespace

uint32_t TForm1::GetWaveVolume() { return Player.Volume(); }

void TForm1::SetWaveVolume(uint32_t value) { Player.SetVolume(value); }

void TForm1::Image9Click() {
    // The cursor is taken in the window while the thumb lives in the title panel: the thumb
    // lands 18 pixels right of the click before it is held to the scale.
    const int x = QCursor::pos().x() - Left() - kVolumeClickShift;
    MoveLeft(Image10, ClampVolumeThumb(x, Image9->x()));
    SetWaveVolume(VolumeFromThumb(Image10->x(), Image9->x()));
}

void TForm1::Image10MouseDown(const MouseArgs&) {
    State.VolumeDragging = 1;
    State.ThumbGrabX = Image10->width() / 2;
}

void TForm1::Image10MouseMove(const MouseArgs& a) {
    if (State.VolumeDragging != 1) return;
    MoveLeft(Image10, ClampVolumeThumb(Image10->x() + a.x - State.ThumbGrabX, Image9->x()));
    SetWaveVolume(VolumeFromThumb(Image10->x(), Image9->x()));
}

void TForm1::Image10MouseUp(const MouseArgs&) { State.VolumeDragging = 0; }

void TForm1::Image3Click() {
    if (!Player.Loaded()) return;
    const int cursorX = QCursor::pos().x();
    Player.StopForSeek();
    // Left where the click put it, also past the bar's end; the next tick places it from the
    // clamped position.
    MoveLeft(Image4, cursorX - Left() - kSeekClickShift);
    Player.LandSeek(SeekPositionFromThumb(Image4->x(), TrackBar1->Max()));
}

void TForm1::SeekBy(int ms) { Player.SeekBy(ms); }

void TForm1::SeekTo(long long target) { Player.SeekTo(target); }

void TForm1::Image4MouseDown(const MouseArgs&) {
    if (!Player.Loaded()) return;
    Player.StopForSeek();  // a failure here leaves the drag unstarted
    State.SeekDragging = 1;
    State.ThumbGrabX = Image4->width() / 2;
}

void TForm1::Image4MouseMove(const MouseArgs& a) {
    if (!Player.Loaded() || State.SeekDragging != 1) return;
    // The position follows the pointer, clamped by the track bar; the thumb then follows the
    // position, so it never leaves the scale.
    const int pointed = Image4->x() + a.x - State.ThumbGrabX;
    TrackBar1->SetPosition(SeekPositionFromThumb(pointed, TrackBar1->Max()));
    MoveLeft(Image4, SeekThumbFromPosition(TrackBar1->Position(), TrackBar1->Max()));
}

void TForm1::Image4MouseUp(const MouseArgs&) { Player.EndSeekDrag(); }

}  // namespace ksr
