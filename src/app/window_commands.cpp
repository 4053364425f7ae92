#include "app/window_commands.h"

#include <QFile>

#include "media/media_device.h"
#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "media/volume_value.h"
#include "playlist/drops.h"
#include "ui/main_window/form1.h"

namespace ksr {

bool WindowCommands::Loaded() const { return form_->Player.Loaded(); }

void WindowCommands::Play() {
    // With nothing loaded the Play button has nothing to play: the selected entry (or the
    // first) starts as a double-click starts it.
    if (!Loaded() && form_->Entries.Count() > 0) {
        StartEntry(std::max(0, form_->ListBox1->ItemIndex()));
        return;
    }
    Dispatch([this] { form_->BitBtn1Click(); });
}

void WindowCommands::Pause() {
    // The Pause button toggles; a pause asked for while paused or stopped changes nothing.
    if (Status() != PlaybackStatus::Playing) return;
    Dispatch([this] { form_->BitBtn3Click(); });
}

void WindowCommands::Stop() { Dispatch([this] { form_->BitBtn2Click(); }); }

void WindowCommands::Next() {
    // With loop Track the track's end would start it again: asked for the next, the player goes on.
    if (Loaded() && form_->Player.Loop() == LoopMode::Track) {
        Dispatch([this] { form_->StepTrack(1); });
        return;
    }
    Dispatch([this] { form_->BitBtn7Click(); });
}

void WindowCommands::Previous() {
    const int n = form_->Entries.Count();
    if (n == 0) return;
    const int i = form_->ListBox1->ItemIndex();
    StartEntry(i <= 0 ? n - 1 : i - 1);
}

void WindowCommands::SetPosition(int ms) {
    // The seek bar's click, with the place given rather than read from the pointer.
    Dispatch([this, ms] { form_->SeekTo(ms); });
}

int WindowCommands::Add(const QByteArray& path, QStringList& reports) {
    // What a drop of it adds, with a list's reports handed back rather than shown: they belong to
    // whoever gave the argument (the terminal of a second launch).
    const std::vector<PlaylistEntry> entries = EntriesNamedBy(path, form_->FileListBox1->Mask, reports);
    form_->Entries.Append(entries);
    return int(entries.size());
}

int WindowCommands::EntryCount() { return form_->Entries.Count(); }

void WindowCommands::StartEntry(int index) {
    if (index < 0 || index >= form_->Entries.Count()) return;
    form_->ListBox1->SetItemIndex(index);
    Dispatch([this] { form_->ListBox1DblClick(); });
}

void WindowCommands::StartHandedEntry(int index) {
    if (index < 0 || index >= form_->Entries.Count()) return;
    form_->ListBox1->SetItemIndex(index);
    // As the open-file command plays its file: a video shows in the video panel at once.
    Dispatch([this] { form_->OpenHandedTrack(); });
}

void WindowCommands::Raise() {
    TForm1* f = form_;
    if (f->isMinimized()) f->showNormal();
    f->show();
    f->raise();
    f->activateWindow();
}

void WindowCommands::Quit() {
    if (form_->isVisible()) Dispatch([this] { form_->Button1Click(); });
}

PlaybackStatus WindowCommands::Status() {
    const int mode = form_->MediaPlayer1->Mode();
    if (mode == ModePlaying) return PlaybackStatus::Playing;
    if (mode == ModePaused) return PlaybackStatus::Paused;
    return PlaybackStatus::Stopped;
}

CurrentTrack WindowCommands::Track() {
    CurrentTrack t;
    t.path = form_->MediaPlayer1->FileName();
    t.loaded = !t.path.isEmpty();
    if (!t.loaded) return t;
    if (const std::optional<quint64> id = form_->Player.LoadedEntry()) {
        t.id = *id;
        t.entry = form_->Entries.IndexOfId(*id);
    }
    if (t.entry >= 0) t.tags = form_->Entries.At(t.entry).tags;
    if (t.entry >= 0 && !t.tags) form_->EntryTags.Hurry(t.path);
    // What the title line shows, without waiting for the monitor's next tick.
    t.title = QFile::decodeName(ExtractName(form_->State.CurrentFile.isEmpty() ? t.path : form_->State.CurrentFile));
    if (form_->MediaPlayer1->IsOpen()) {
        try {
            t.lengthMs = form_->MediaPlayer1->Length();
        } catch (const KsrError&) {
        }
    }
    return t;
}

int WindowCommands::PositionMs() { return form_->MediaPlayer1->IsOpen() ? form_->MediaPlayer1->Position() : 0; }

// The monitor copies the device's place into the track bar on every tick while it plays.
int WindowCommands::ShownPositionMs() { return form_->MediaPlayer1->IsOpen() ? form_->TrackBar1->Position() : 0; }

double WindowCommands::Volume() { return VolumeShare(form_->Player.Volume()); }

void WindowCommands::SetVolume(double volume) {
    // Both channels alike, as the slider writes them; the thumb follows on the monitor's tick.
    form_->Player.SetVolume(VolumeOfShare(volume));
}

LoopMode WindowCommands::Loop() { return form_->Player.Loop(); }
void WindowCommands::SetLoop(LoopMode mode) { form_->Player.SetLoop(mode); }
bool WindowCommands::Shuffle() { return form_->Player.Shuffle(); }
void WindowCommands::SetShuffle(bool on) { form_->Player.SetShuffle(on); }
const Playlist* WindowCommands::Entries() { return &form_->Entries; }

void WindowCommands::RemoveEntry(int index) {
    if (index < 0 || index >= form_->Entries.Count()) return;
    form_->ListBox1->SetItemIndex(index);
    Dispatch([this] { form_->BitBtn16Click(); });
}

}  // namespace ksr
