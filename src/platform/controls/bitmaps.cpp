#include "platform/controls/bitmaps.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/colors.h"
#include "platform/dense_pictures.h"
#include "platform/errors.h"

namespace ksr {

namespace {

QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Pixels of the bottom-left pixel's colour become see-through.
QImage KeyedByBottomLeft(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull() || img.height() == 0) return img;
    const QRgb key = img.pixel(0, img.height() - 1) | 0xFF000000u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
    }
    return img;
}

QImage ReadBitmap(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw KsrError(CannotOpenFileMessage(path, SystemReason(errno ? errno : ENOENT)));
    }
    QImage image;
    if (!image.loadFromData(f.readAll()) || image.isNull()) {
        throw KsrError(QStringLiteral("Bitmap image is not valid"));
    }
    return image;
}

// A pixmap of its density, so that it covers the logical size of the scale-1 picture; one denser
// than the screen is brought down to the screen's ratio.
QPixmap DensePixmap(const QString& path, const QImage& picture, qreal ratio, bool keyed, double* density) {
    const DensePicture dense = PickDensePicture(path, picture, ratio);
    *density = dense.density;
    if (dense.image.isNull()) return QPixmap();
    QImage image = keyed ? KeyedByBottomLeft(dense.image) : dense.image;
    if (dense.density > ratio) {
        QImage reduced = ReducedToRatio(image, picture.size(), ratio, ToQColor(clMaroon).rgb());
        if (reduced.size() != image.size()) {
            image = std::move(reduced);
            *density = ratio;
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(*density);
    return pixmap;
}

}  // namespace

void ScreenBitmap::Load(const QString& path) {
    QImage image = ReadBitmap(path);
    path_ = path;
    image_ = std::move(image);
}

void ScreenBitmap::Set(const QImage& image) {
    path_.clear();
    image_ = image;
}

void ScreenBitmap::Build(qreal ratio, bool keyed) {
    built_ratio_ = ratio;
    pixmap_ = DensePixmap(path_, image_, ratio, keyed, &shown_density_);
}

}  // namespace ksr
