#include "playback/playback.h"

#include <QAbstractItemModel>
#include <QRandomGenerator>
#include <QWidget>

#include "media/media_device.h"
#include "media/wave_out.h"
#include "playlist/playlist.h"

namespace ksr {

Playback::Playback(MediaDevice* device, WaveOutVolume* volume, Playlist& playlist)
    : device_(device), volume_(volume), playlist_(playlist), order_(QRandomGenerator::global()->generate()) {
    // At once, not at the next tick: an entry dropped just before the end must not be heard.
    const auto queue = [this] {
        FollowPlaylist();
        QueueNextEntry();
    };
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

std::optional<quint64> Playback::LoadedEntry() const {
    if (!loadedEntry_ || playlist_.IndexOfId(*loadedEntry_) < 0) return std::nullopt;
    return loadedEntry_;
}

void Playback::FollowPlaylist() {
    if (shuffle_) order_.Follow(playlist_.Ids());
}

void Playback::SetLoop(LoopMode mode) {
    loop_ = mode;
    QueueNextEntry();
}

void Playback::SetShuffle(bool on) {
    if (on == shuffle_) return;
    shuffle_ = on;
    if (on) {
        // A new pass, in which the entry playing now has had its turn.
        order_.Follow(playlist_.Ids());
        order_.Restart();
        const int i = ChosenEntry();
        if (Loaded() && i >= 0 && i < playlist_.Count() && playlist_.At(i).path == device_->FileName())
            order_.Played(playlist_.IdAt(i));
    }
    QueueNextEntry();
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
