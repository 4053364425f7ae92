#pragma once
#include <QRegion>

class QWidget;

namespace ksr {

// Gives a top-level window the shape of a region in its device pixels: outside it the window
// neither shows nor takes the mouse. On X11 the region goes to the server as it is, so an edge
// stays exact at any scale; elsewhere it is mapped to logical pixels for Qt's own window mask.
void SetWindowDeviceShape(QWidget* window, const QRegion& device_region, qreal device_pixel_ratio);

// Whether a window manager runs that moves a window when the window asks it to (the EWMH
// move request); false off X11 and where none runs or the one that ran has gone.
bool ManagerMovesWindows();

// Whether a compositing manager runs on the X screen: then a window's alpha shows what lies
// behind it, and the manager may ignore its shape.
bool CompositorRuns();

// Whether a pointer button is down now, as the X server says (false off X11): Qt's own record
// misses the release a window manager took while it moved the window.
bool PointerButtonHeld();

}  // namespace ksr
