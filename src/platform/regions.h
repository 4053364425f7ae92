#pragma once
#include <QImage>
#include <QRegion>

namespace ksr {

// A circle 32 pixels across centred at (23, 23): the transport and open-file buttons.
QRegion RoundButtonRegion();
// The rectangle (6, 3)-(36, 21) with corners rounded by 10 x 10 ellipses.
QRegion RoundedRectButtonRegion();

// Every pixel of the picture that is not exactly the key colour.
QRegion OpaqueRegion(const QImage& picture, QRgb key);

}  // namespace ksr
