// Loading tracks: the chosen entry of the playlist, a file of the open dialog, a folder's files.
#include <QFile>

#include "media/media_device.h"
#include "platform/file_system.h"
#include "playback/fit_display.h"
#include "playback/playback.h"
#include "playlist/playlist.h"

namespace ksr {

namespace {

QString NameOf(const QByteArray& path) { return QFile::decodeName(ExtractName(path)); }

}  // namespace

void Playback::LeaveTrack() {
    State.DisplayScale = kOwnSizeScale;
    loadedEntry_.reset();
    device_->Close();
}

QWidget* Playback::PictureWindow() const { return screen_.pictureWindow ? screen_.pictureWindow() : nullptr; }

void Playback::OpenTrack() {
    OpenChosenEntry(0, PictureWindow());
    device_->Play();
}

void Playback::OpenTrackInPanel() {
    // As the open-file command plays a file; the panel is shown only for a picture.
    OpenChosenEntry(0, screen_.videoDisplay);
    const DisplayRectangle picture = device_->GetDisplayRect();
    if (picture.right > picture.left && picture.bottom > picture.top && screen_.showVideoPanel) screen_.showVideoPanel();
    PlayThroughVideoPanel();
}

void Playback::OpenTrackAt(int ms) {
    OpenChosenEntry(ms, PictureWindow());
    // Taken up as it was left: paused there, so that the desktop sees the place too.
    device_->HoldPaused();
}

void Playback::OpenChosenEntry(int ms, QWidget* display) {
    LeaveTrack();
    // Raises the list's index error when nothing is chosen; the device is closed by then.
    State.CurrentFile = playlist_.At(ChosenEntry()).path;
    loadedEntry_ = playlist_.IdAt(ChosenEntry());
    if (shuffle_) order_.Played(*loadedEntry_);
    if (screen_.nameTrack) screen_.nameTrack(NameOf(State.CurrentFile));
    device_->SetFileName(State.CurrentFile);
    device_->SetDisplay(display);
    device_->Open();
    if (screen_.fitPicture) screen_.fitPicture();
    device_->SetPosition(0);
    Position.SetPosition(0);
    Position.SetMax(device_->Length());
    if (ms > 0 && ms < Position.Max()) {
        Position.SetPosition(ms);
        device_->SetPosition(ms);
    }
    // Before Play: a short track may near its end before the next tick.
    QueueNextEntry();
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
    loadedEntry_ = playlist_.IdAt(playlist_.Count() - 1);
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
        // The device holds the last of them, unless a later one failed to open.
        if (device_->FileName() == opened.back().path) loadedEntry_ = playlist_.IdAt(playlist_.Count() - 1);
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
    // Shuffled, the next is the pass's, as the end of the track would have it (a new pass after
    // the last, whatever the loop: the user asked for one more).
    if (shuffle_ && step == 1 && i >= 0 && i < count) {
        const std::optional<quint64> id = order_.Next(playlist_.IdAt(i), true);
        if (id && playlist_.IndexOfId(*id) >= 0) next = playlist_.IndexOfId(*id);
    }
    if (screen_.chooseEntry) screen_.chooseEntry(next);
    OpenTrack();
}

}  // namespace ksr
