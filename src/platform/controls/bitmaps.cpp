#include "platform/controls/bitmaps.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QHash>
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
    const int width = img.width(), height = img.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
    }
    return img;
}

// A skin names one file for several pictures: its bytes are decoded once, and again only when
// they changed. A few skins' worth of files are remembered, each by a digest of its bytes (the
// bytes themselves would cost as much again as the pictures).
QImage Decoded(const QString& path, const QByteArray& bytes) {
    struct Entry {
        QByteArray digest;
        QImage image;
    };
    constexpr qsizetype kRemembered = 40;
    thread_local QHash<QString, Entry> last;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const auto it = last.constFind(path);
    if (it != last.constEnd() && it->digest == digest) return it->image;
    QImage image = DecodePicture(bytes);
    if (last.size() >= kRemembered) last.clear();
    last.insert(path, {digest, image});
    return image;
}

QImage ReadBitmap(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw KsrError(CannotOpenFileMessage(path, SystemReason(errno ? errno : ENOENT)));
    }
    const QImage image = Decoded(path, f.readAll());
    if (image.isNull()) {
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

QImage DecodePicture(const QByteArray& bytes) {
    // Tried as a bitmap first, without guessing, so that no image plugin is loaded (loading
    // them all to ask each costs milliseconds); a file of another kind is still read by its content.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader bitmap(&buffer, "bmp");
    bitmap.setAutoDetectImageFormat(false);
    QImage image = bitmap.read();
    if (image.isNull()) image.loadFromData(bytes);
    return image;
}

DeferredPicture::DeferredPicture(const QImage& image) : d_(std::make_shared<Shared>()) {
    d_->decoded = true;
    d_->image = image;
}

DeferredPicture DeferredPicture::FromBytes(const QByteArray& encoded) {
    DeferredPicture picture;
    picture.d_ = std::make_shared<Shared>();
    picture.d_->encoded = encoded;
    return picture;
}

const QImage& DeferredPicture::Image() const {
    static const QImage none;
    if (!d_) return none;
    if (!d_->decoded) {
        d_->decoded = true;
        d_->image = DecodePicture(d_->encoded);
        d_->encoded.clear();
    }
    return d_->image;
}

void ScreenBitmap::Load(const QString& path) {
    QImage image = ReadBitmap(path);
    path_ = path;
    picture_ = DeferredPicture(image);
}

void ScreenBitmap::Set(const QImage& image) { Set(DeferredPicture(image)); }

void ScreenBitmap::Set(const DeferredPicture& picture) {
    path_.clear();
    picture_ = picture;
}

void ScreenBitmap::ShareLoaded(const ScreenBitmap& loaded) {
    path_ = loaded.path_;
    picture_ = loaded.picture_;
}

void ScreenBitmap::Build(qreal ratio, bool keyed) {
    built_ratio_ = ratio;
    keyed_ = keyed;
    made_ = false;
}

void ScreenBitmap::MakePixmap() const {
    if (made_) return;
    made_ = true;
    pixmap_ = DensePixmap(path_, picture_.Image(), built_ratio_, keyed_, &shown_density_);
}

const QPixmap& ScreenBitmap::Pixmap() const {
    MakePixmap();
    return pixmap_;
}

double ScreenBitmap::ShownDensity() const {
    MakePixmap();
    return shown_density_;
}

}  // namespace ksr
