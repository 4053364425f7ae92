/*
 * Lets the keeping of a session read the player's state and put it back, through the window's list
 * and the playback. Reading needs the window and device still alive, so RunPlayer saves after the
 * event loop ends and before the windows are destroyed. Restoring goes through the same object
 * once the window is on screen.
 */
#include "app/kept_player.h"

#include "media/media_device.h"
#include "playback/loop_mode.h"
#include "playback/playback.h"
#include "ui/main_window/form1.h"

namespace ksr {

bool WindowKeptPlayer::IsLoaded(int i) {
    MediaDevice* device = playback_.Device();
    // The range check guards At(), so a selection of -1 is simply not loaded.
    return i >= 0 && i < form_->Entries.Count() && device->IsOpen() &&
           form_->Entries.At(i).path == device->FileName();
}

int WindowKeptPlayer::ChosenEntry() {
    // A row clicked while another plays is only selected: the playing one is what was left.
    MediaDevice* device = playback_.Device();
    const int mode = device->IsOpen() ? device->Mode() : ModeNotReady;
    if (!IsLoaded(form_->ListBox1->ItemIndex()) && (mode == ModePlaying || mode == ModePaused)) {
        const std::vector<PlaylistEntry>& entries = form_->Entries.Entries();
        // Entries match by path, so the first duplicate wins: with one file playing from rows 2
        // and 5, selecting row 3 yields 2, but selecting 5 keeps 5.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].path == device->FileName()) return int(i);
    }
    return form_->ListBox1->ItemIndex();
}

int WindowKeptPlayer::PositionMs(int entry) { return IsLoaded(entry) ? playback_.Device()->Position() : 0; }

void WindowKeptPlayer::ChooseEntry(int index) { form_->ListBox1->SetItemIndex(index); }

void WindowKeptPlayer::OpenChosenAt(int ms) { playback_.OpenTrackAt(ms); }

std::vector<std::pair<QByteArray, QByteArray>> WindowKeptPlayer::Modes() {
    return {{"loop", LoopName(playback_.Loop()).toLatin1()}, {"shuffle", playback_.Shuffle() ? "1" : "0"}};
}

void WindowKeptPlayer::SetMode(const QByteArray& key, const QByteArray& value) {
    if (key == "loop") {
        // An unknown loop name leaves the current mode unchanged.
        if (const std::optional<LoopMode> mode = LoopFromName(QString::fromLatin1(value))) playback_.SetLoop(*mode);
    } else if (key == "shuffle" && (value == "1" || value == "0")) {
        playback_.SetShuffle(value == "1");
    }
}

}  // namespace ksr
