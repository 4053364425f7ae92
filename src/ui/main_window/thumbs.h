#pragma once
#include <QWidget>

namespace ksr {

// The monitor places the thumbs on every tick; a move to the same place would still cost
// a geometry round through Qt, so it is left out.
inline void MoveLeft(QWidget* w, int left) {
    if (w->x() != left) w->move(left, w->y());
}

}  // namespace ksr
