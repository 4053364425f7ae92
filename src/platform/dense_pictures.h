#pragma once
// Pictures at several densities: beside "name.bmp" (scale 1) a folder may hold "name@1.5x.bmp",
// "name@2x.bmp" and "name@3x.bmp", drawn for screens at those scales. The scale-1 file sets the
// logical size; a denser one is used only where it has that size times its density.
#include <QImage>
#include <QString>
#include <vector>

namespace ksr {

inline constexpr double kPictureDensities[] = {1.5, 2.0, 3.0};

// "dir/name@2x.bmp" for "dir/name.bmp" at density 2.
QString DensityPath(const QString& scale_one_path, double density);

// The densities worth trying for a screen, best first: the nearest at or above its ratio, then
// the ones above that, then the ones below it, down to (not including) scale 1.
std::vector<double> DensitiesFor(qreal device_pixel_ratio);

// Whether a picture fits a logical size at a density (each side rounded either way).
bool FitsDensity(QSize picture, QSize logical, double density);

struct DensePicture {
    QImage image;  // the scale-1 picture when no denser one serves
    double density = 1.0;
};

// A picture denser than the screen, brought down to the screen's ratio by averaging, so no thin
// line of it is dropped; an exact key colour that averaging happens to make is moved off it.
// Transparency must be applied before (averaging a key colour would blend it into the edges).
QImage ReducedToRatio(const QImage& dense, QSize logical, qreal device_pixel_ratio, QRgb window_key);

// The picture to show for a screen ratio. A denser file that is missing, unreadable or of the
// wrong size is passed over silently: the scale-1 picture is always there to fall back on.
DensePicture PickDensePicture(const QString& scale_one_path, const QImage& scale_one, qreal device_pixel_ratio);

}  // namespace ksr
