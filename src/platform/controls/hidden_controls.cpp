/*
 * Value holders in widget form: neither paints, and the track bar keeps its position between zero
 * and its maximum whichever of the two is set.
 */
#include "platform/controls/hidden_controls.h"

#include <algorithm>

namespace ksr {

TTrackBar::TTrackBar(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    hide();
}

void TTrackBar::SetPosition(int value) { position_ = std::clamp(value, 0, max_); }

void TTrackBar::SetMax(int value) {
    if (value < 0) return;
    max_ = value;
    // Position 8 under a new maximum of 5 becomes 5.
    if (position_ > max_) position_ = max_;
}

TMemo::TMemo(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    Lines.push_back("Memo1");
}

}  // namespace ksr
