#pragma once
// The keyboard focus made visible: a frame around the focused control, drawn only once a key has
// been pressed in the window, as desktops hide focus cues from mouse users.
#include <QColor>
#include <QWidget>
#include <functional>

namespace ksr {

// Marks the focused control inside window in colour() (asked at each paint: skins change it).
void InstallFocusMark(QWidget* window, std::function<QColor()> colour);

}  // namespace ksr
