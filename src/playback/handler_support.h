#pragma once
// Small pieces the playback handlers share.
#include <QWidget>

#include "media/media_device.h"

namespace ksr {

// The monitor places the thumbs on every tick; a move to the same place would still cost
// a geometry round through Qt, so it is left out.
inline void MoveLeft(QWidget* w, int left) {
    if (w->x() != left) w->move(left, w->y());
}

// Play with the video panel hidden for the request and shown again afterwards, so the
// picture lands in a panel that is redrawn once it reappears. Exactly one Play either way;
// the panel comes back also when Play raises.
inline void PlayThroughVideoPanel(QWidget* videoPanel, MediaDevice* device) {
    if (videoPanel->isHidden()) {
        device->Play();
        return;
    }
    struct ShowAgain {
        QWidget* panel;
        ~ShowAgain() { panel->show(); }
    } showAgain{videoPanel};
    videoPanel->hide();
    device->Play();
}

}  // namespace ksr
