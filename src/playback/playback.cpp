#include "playback/playback.h"

#include <QAbstractItemModel>
#include <QWidget>

#include "media/media_device.h"
#include "media/wave_out.h"
#include "playlist/playlist.h"

namespace ksr {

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

uint32_t Playback::Volume() const {
    if (!volume_ || !volume_->HasVolumeControl()) return 0;
    return volume_->Read();
}

void Playback::SetVolume(uint32_t value) {
    if (!volume_ || !volume_->HasVolumeControl()) return;
    volume_->Write(value);
}

}  // namespace ksr
