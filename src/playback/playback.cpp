#include "playback/playback.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "media/media_device.h"
#include "media/wave_out.h"
#include "platform/file_system.h"
#include "playback/fit_display.h"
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

QString NameOf(const QByteArray& path) { return QFile::decodeName(ExtractName(path)); }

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

Playback::Playback(MediaDevice* device, WaveOutVolume* volume, Playlist& playlist)
    : device_(device), volume_(volume), playlist_(playlist) {
    // At once, not at the next tick: an entry dropped just before the end must not be heard.
    const auto queue = [this] { QueueNextEntry(); };
    connect(&playlist, &QAbstractItemModel::rowsInserted, this, queue);
    connect(&playlist, &QAbstractItemModel::rowsRemoved, this, queue);
    connect(&playlist, &QAbstractItemModel::rowsMoved, this, queue);
    connect(&playlist, &QAbstractItemModel::modelReset, this, queue);
    connect(&playlist, &QAbstractItemModel::dataChanged, this, queue);
}

bool Playback::Loaded() const { return !device_->FileName().isEmpty(); }

void Playback::PlayThroughVideoPanel() {
    // Exactly one Play either way; the panel comes back also when Play raises.
    QWidget* const panel = screen_.videoPanel;
    if (!panel || panel->isHidden()) {
        device_->Play();
        return;
    }
    struct ShowAgain {
        QWidget* panel;
        ~ShowAgain() { panel->show(); }
    } showAgain{panel};
    panel->hide();
    device_->Play();
}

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

void Playback::LeaveTrack() {
    State.DisplayScale = kOwnSizeScale;
    device_->Close();
}

void Playback::OpenTrack() {
    LeaveTrack();
    // Raises the list's index error when nothing is chosen; the device is closed by then.
    State.CurrentFile = playlist_.At(ChosenEntry()).path;
    if (screen_.nameTrack) screen_.nameTrack(NameOf(State.CurrentFile));
    device_->SetFileName(State.CurrentFile);
    device_->SetDisplay(screen_.pictureWindow ? screen_.pictureWindow() : nullptr);
    device_->Open();
    if (screen_.fitPicture) screen_.fitPicture();
    device_->SetPosition(0);
    Position.SetPosition(0);
    Position.SetMax(device_->Length());
    // Before Play: a short track may near its end before the next tick.
    QueueNextEntry();
    device_->Play();
}

void Playback::OpenFile(const QByteArray& path) {
    LeaveTrack();
    State.CurrentFile = path;
    if (screen_.nameTrack) screen_.nameTrack(NameOf(State.CurrentFile));
    device_->SetFileName(State.CurrentFile);
    device_->SetDisplay(screen_.videoDisplay);
    // A file that fails here is reported and never reaches the playlist.
    device_->Open();
    if (screen_.fitPicture) screen_.fitPicture();
    Position.SetMax(device_->Length());
    playlist_.AppendEntry(State.CurrentFile, ExtractName(State.CurrentFile));
    if (screen_.chooseLastEntry) screen_.chooseLastEntry();
    Position.SetPosition(0);
    // A freshly opened device stands at its start: no seek before Play.
    PlayThroughVideoPanel();
}

void Playback::AddFiles(const std::vector<QByteArray>& names) {
    // The entries opened so far join the playlist together, also when an open fails part way.
    std::vector<PlaylistEntry> opened;
    const auto append = [&] {
        if (opened.empty()) return;
        playlist_.Append(opened);
        if (screen_.chooseLastEntry) screen_.chooseLastEntry();
    };
    try {
        for (const QByteArray& name : names) {
            LeaveTrack();
            State.CurrentFile = name;
            device_->SetFileName(State.CurrentFile);
            device_->SetDisplay(screen_.videoDisplay);
            // A bare name: found in the current directory, which is the folder shown.
            device_->Open();
            Position.SetMax(device_->Length());
            opened.push_back({State.CurrentFile, ExtractName(State.CurrentFile)});
            Position.SetPosition(0);
        }
    } catch (...) {
        append();
        throw;
    }
    append();
}

void Playback::StepTrack(int step) {
    const int count = playlist_.Count();
    if (count == 0) return;
    const int i = ChosenEntry();
    int next = i < 0 ? 0 : i + step;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    if (screen_.chooseEntry) screen_.chooseEntry(next);
    OpenTrack();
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

uint32_t Playback::Volume() const {
    if (!volume_ || !volume_->HasVolumeControl()) return 0;
    return volume_->Read();
}

void Playback::SetVolume(uint32_t value) {
    if (!volume_ || !volume_->HasVolumeControl()) return;
    volume_->Write(value);
}

}  // namespace ksr
