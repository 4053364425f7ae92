#include "app/window_commands.h"

#include <QFile>
#include <sys/stat.h>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "media/media_device.h"
#include "platform/rounding.h"
#include "playlist/display_name.h"
#include "playlist/formats/playlist_reader.h"
#include "ui/main_window/form1.h"

namespace ksr {
namespace {

bool IsPlaylistFile(const QByteArray& path) {
    struct stat st;
    return MatchesMask(ExtractName(path), QString::fromLatin1(kPlaylistFileMask)) &&
           ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool WindowCommands::Loaded() const { return !form_->MediaPlayer1->FileName().isEmpty(); }

void WindowCommands::Play() {
    // With nothing loaded the Play button has nothing to play: the selected entry (or the
    // first) starts as a double-click starts it.
    if (!Loaded() && form_->ListBox2->Count() > 0) {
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

void WindowCommands::Next() { Dispatch([this] { form_->BitBtn7Click(); }); }

void WindowCommands::Previous() {
    const int n = form_->ListBox1->Count();
    if (n == 0) return;
    const int i = form_->ListBox1->ItemIndex();
    StartEntry(i <= 0 ? n - 1 : i - 1);
}

void WindowCommands::SetPosition(int ms) {
    // The seek bar's click, with the place given rather than read from the pointer.
    Dispatch([this, ms] { form_->SeekTo(ms); });
}

int WindowCommands::Add(const QByteArray& path, QStringList& reports) {
    const int before = form_->ListBox1->Count();
    if (IsPlaylistFile(path)) {
        // The drop's reading of a list, with its reports handed back rather than shown: they
        // belong to whoever gave the argument (the terminal of a second launch).
        const PlaylistRead list = ReadPlaylistFile(QFile::decodeName(path));
        for (const QByteArray& entry : list.paths) form_->AppendEntry(entry, PlaylistDisplayName(entry));
        reports << list.reports;
    } else {
        form_->DropFiles({path});
    }
    return form_->ListBox1->Count() - before;
}

int WindowCommands::EntryCount() { return form_->ListBox1->Count(); }

void WindowCommands::StartEntry(int index) {
    if (index < 0 || index >= form_->ListBox1->Count()) return;
    form_->ListBox1->SetItemIndex(index);
    Dispatch([this] { form_->ListBox1DblClick(); });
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
    t.entry = form_->ListBox1->ItemIndex();
    if (t.entry >= 0 && form_->ListBox2->Item(t.entry) != t.path) t.entry = -1;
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

double WindowCommands::Volume() { return double(form_->GetWaveVolume()) / 4294967295.0; }

void WindowCommands::SetVolume(double volume) {
    // Both channels alike, as the slider writes them; the thumb follows on the monitor's tick.
    const uint32_t level = uint32_t(RoundHalfEven(std::clamp(volume, 0.0, 1.0) * 65535.0));
    form_->SetWaveVolume(level + level * 65536u);
}

}  // namespace ksr
