#pragma once
// Bitmap files as the pictures and the bitmap buttons load them.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace ksr {

// Raises "Cannot open file ..." or "Bitmap image is not valid".
QImage ReadBitmap(const QString& path);
// The picture for the screen as a pixmap of its density, so that it covers the logical size of
// the scale-1 picture; keyed by its own bottom-left pixel when asked. *density is the density
// shown.
QPixmap DensePixmap(const QString& path, const QImage& picture, qreal ratio, bool keyed, double* density);

}  // namespace ksr
