#pragma once
#include <QRegion>

class QWidget;

namespace ksr {

// Gives a top-level window the shape of a region in its device pixels: outside it the window
// neither shows nor takes the mouse. On X11 the region goes to the server as it is, so an edge
// stays exact at any scale; elsewhere it is mapped to logical pixels for Qt's own window mask.
void SetWindowDeviceShape(QWidget* window, const QRegion& device_region, qreal device_pixel_ratio);

}  // namespace ksr
