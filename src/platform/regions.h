#pragma once
#include <QImage>
#include <QPainterPath>
#include <QRegion>

namespace ksr {

// A circle 32 pixels across centred at (23, 23): the transport and open-file buttons.
QPainterPath RoundButtonOutline();
// The rectangle (6, 3)-(36, 21) with corners rounded by 10 x 10 ellipses.
QPainterPath RoundedRectButtonOutline();

// The device pixels of a logical outline drawn at the ratio: a pixel is in when its centre is.
QRegion DevicePixelsOf(const QPainterPath& outline, QSize logical_size, qreal device_pixel_ratio);

// The logical pixels that hold the centre of at least one pixel of a device region (a centre on
// their edge included), so that the device region seen through them loses nothing.
QRegion LogicalCover(const QRegion& device, qreal device_pixel_ratio);

// Every pixel of the picture that is not exactly the key colour.
QRegion OpaqueRegion(const QImage& picture, QRgb key);

}  // namespace ksr
