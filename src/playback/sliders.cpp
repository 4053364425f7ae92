// The seek bar and the volume slider: bitmap thumbs on bitmap bars in the title panel.
#include <QCursor>
#include <algorithm>
#include <climits>

#include "playback/handler_support.h"
#include "playback/slider_math.h"
#include "media/media_device.h"
#include "media/wave_out.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
// A click on a bar takes the cursor in the window, less these, as the thumb's place in the
// title panel.
constexpr int kVolumeClickShift = 6;
constexpr int kSeekClickShift = 8;
}  // namespace

uint32_t TForm1::GetWaveVolume() {
    if (!WaveOut || !WaveOut->HasVolumeControl()) return 0;
    return WaveOut->Read();
}

void TForm1::SetWaveVolume(uint32_t value) {
    if (!WaveOut || !WaveOut->HasVolumeControl()) return;
    WaveOut->Write(value);
}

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
    if (MediaPlayer1->FileName().isEmpty()) return;
    const int cursorX = QCursor::pos().x();
    State.ResumeAfterSeek = MediaPlayer1->Mode() == ModePlaying ? 1 : 0;
    MediaPlayer1->Stop();
    // Left where the click put it, also past the bar's end; the next tick places it from the
    // clamped position.
    MoveLeft(Image4, cursorX - Left() - kSeekClickShift);
    TrackBar1->SetPosition(SeekPositionFromThumb(Image4->x(), TrackBar1->Max()));
    MediaPlayer1->SetPosition(TrackBar1->Position());
    if (State.ResumeAfterSeek == 1) MediaPlayer1->Play();
}

void TForm1::SeekBy(int ms) {
    if (MediaPlayer1->FileName().isEmpty()) return;
    SeekTo(static_cast<long long>(MediaPlayer1->Position()) + ms);
}

void TForm1::SeekTo(long long target) {
    if (MediaPlayer1->FileName().isEmpty()) return;
    State.ResumeAfterSeek = MediaPlayer1->Mode() == ModePlaying ? 1 : 0;
    MediaPlayer1->Stop();
    // The track bar clamps the target into the track.
    TrackBar1->SetPosition(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    MediaPlayer1->SetPosition(TrackBar1->Position());
    if (State.ResumeAfterSeek == 1) MediaPlayer1->Play();
}

void TForm1::Image4MouseDown(const MouseArgs&) {
    if (MediaPlayer1->FileName().isEmpty()) return;
    State.ResumeAfterSeek = MediaPlayer1->Mode() == ModePlaying ? 1 : 0;
    MediaPlayer1->Stop();  // a failure here leaves the drag unstarted
    State.SeekDragging = 1;
    State.ThumbGrabX = Image4->width() / 2;
}

void TForm1::Image4MouseMove(const MouseArgs& a) {
    if (MediaPlayer1->FileName().isEmpty() || State.SeekDragging != 1) return;
    // The position follows the pointer, clamped by the track bar; the thumb then follows the
    // position, so it never leaves the scale.
    const int pointed = Image4->x() + a.x - State.ThumbGrabX;
    TrackBar1->SetPosition(SeekPositionFromThumb(pointed, TrackBar1->Max()));
    MoveLeft(Image4, SeekThumbFromPosition(TrackBar1->Position(), TrackBar1->Max()));
}

void TForm1::Image4MouseUp(const MouseArgs&) {
    if (MediaPlayer1->FileName().isEmpty()) return;
    State.SeekDragging = 0;
    MediaPlayer1->SetPosition(TrackBar1->Position());
    if (State.ResumeAfterSeek == 1) MediaPlayer1->Play();
}

}  // namespace ksr
