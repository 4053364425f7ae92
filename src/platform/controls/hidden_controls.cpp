/*
 * Holds a track bar's clamped position and a memo's lines.
 */
#include "platform/controls/hidden_controls.h"

#include <algorithm>

namespace ksr {

// Without a range the bar uses own_; a range passed in is not owned and must outlive the bar.
TTrackBar::TTrackBar(QWidget* parent, const QString& name, TrackRange* range)
    : QWidget(parent), range_(range ? range : &own_) {
    setObjectName(name);
    hide();
}

void TrackRange::SetPosition(int value) { position_ = std::clamp(value, 0, max_); }

void TrackRange::SetMax(int value) {
    if (value < 0) return;
    max_ = value;
    if (position_ > max_) position_ = max_;
}

TMemo::TMemo(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    Lines.push_back("Memo1");
}

}  // namespace ksr
