/*
 * Picks the picture file that suits a screen's ratio and can shrink one that is denser than the
 * screen. PickDensePicture walks the order DensitiesFor gives, builds each path with DensityPath
 * and takes the first file whose size passes FitsDensity. ReducedToRatio is a separate step that
 * PickDensePicture leaves to its caller. No state is kept between calls.
 */
#include "platform/dense_pictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace ksr {

QString DensityPath(const QString& scale_one_path, double density) {
    const int dot = int(scale_one_path.lastIndexOf('.'));
    const int slash = int(scale_one_path.lastIndexOf('/'));
    const QString suffix = QStringLiteral("@%1x").arg(density);
    // A dot in a folder name ("a.b/name") or at the start of the file name marks no extension, so
    // the suffix goes at the end.
    if (dot <= slash + 1) return scale_one_path + suffix;
    return scale_one_path.left(dot) + suffix + scale_one_path.mid(dot);
}

std::vector<double> DensitiesFor(qreal device_pixel_ratio) {
    std::vector<double> above, below;
    for (double d : kPictureDensities) {
        // a hair of tolerance: 1.5 reported as 1.4999 still wants the 1.5 pictures
        if (d >= device_pixel_ratio - 1e-3) above.push_back(d);
        else if (device_pixel_ratio > 1.0 + 1e-3) below.push_back(d);
    }
    // For ratio 2.5, above holds 3 and below becomes 2, 1.5, so the order tried is 3, 2, 1.5.
    std::sort(below.rbegin(), below.rend());
    above.insert(above.end(), below.begin(), below.end());
    if (device_pixel_ratio <= 1.0 + 1e-3) above.clear();
    return above;
}

bool FitsDensity(QSize picture, QSize logical, double density) {
    auto fits = [density](int got, int base) {
        // An odd side may be rounded either way: 33 at density 1.5 wants 49.5, so 49 and 50 both
        // pass.
        const double want = base * density;
        return got == int(std::floor(want)) || got == int(std::ceil(want));
    };
    return fits(picture.width(), logical.width()) && fits(picture.height(), logical.height());
}

QImage ReducedToRatio(const QImage& dense, QSize logical, qreal device_pixel_ratio, QRgb window_key) {
    // The tiny subtraction absorbs floating-point noise: 100 * 1.1 comes out just above 110 and
    // would otherwise round up to 111.
    const QSize size(int(std::ceil(logical.width() * device_pixel_ratio - 1e-9)),
                     int(std::ceil(logical.height() * device_pixel_ratio - 1e-9)));
    if (size.isEmpty() || size.width() >= dense.width() || size.height() >= dense.height()) return dense;
    QImage reduced = dense.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
    // Pixels are compared with their alpha, so the key is made opaque and only fully opaque pixels
    // can match it.
    window_key |= 0xFF000000u;
    const int width = reduced.width(), height = reduced.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (line[x] == window_key) line[x] = qRgba(qRed(window_key), 1, qBlue(window_key), 255);
    }
    reduced.setDevicePixelRatio(device_pixel_ratio);
    return reduced;
}

DensePicture PickDensePicture(const QString& scale_one_path, const QImage& scale_one, qreal device_pixel_ratio) {
    if (!scale_one_path.isEmpty() && !scale_one.isNull()) {
        for (double d : DensitiesFor(device_pixel_ratio)) {
            const QString path = DensityPath(scale_one_path, d);
            if (!QFileInfo(path).isFile()) continue;
            QImageReader reader(path);
            // A bad size in the header is refused before any pixel is read.
            if (!reader.size().isValid() || !FitsDensity(reader.size(), scale_one.size(), d)) continue;
            const QImage image = reader.read();
            if (image.isNull() || !FitsDensity(image.size(), scale_one.size(), d)) continue;
            return {image, d};
        }
    }
    return {scale_one, 1.0};
}

}  // namespace ksr
