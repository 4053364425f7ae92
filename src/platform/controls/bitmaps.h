#pragma once
// Bitmaps as the pictures and the bitmap buttons show them.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>

namespace ksr {

// A picture file's bytes decoded: a bitmap, or any other kind Qt reads; null when unreadable.
QImage DecodePicture(const QByteArray& bytes);

// A picture held as its file's bytes and decoded when first wanted; copies share one decode, so
// a picture replaced before anything looked at it (a window's own pictures under its first skin)
// is never decoded. Made from an image, it is that image.
class DeferredPicture {
public:
    DeferredPicture() = default;
    explicit DeferredPicture(const QImage& image);
    static DeferredPicture FromBytes(const QByteArray& encoded);
    const QImage& Image() const;

private:
    struct Shared {
        QByteArray encoded;
        bool decoded = false;
        QImage image;
    };
    std::shared_ptr<Shared> d_;
};

// The scale-1 image, loaded from a file or set in code, and the pixmap made of it for the
// screen's density: a denser file beside the loaded one where there is one (see
// dense_pictures.h), covering the logical size of the scale-1 image.
class ScreenBitmap {
public:
    // Raises "Cannot open file ..." or "Bitmap image is not valid"; the old bitmap stays then.
    void Load(const QString& path);
    // A bitmap set in code has no denser files.
    void Set(const QImage& image);
    void Set(const DeferredPicture& picture);
    // The picture another bitmap loaded, with its file's denser siblings: decoded once for both.
    void ShareLoaded(const ScreenBitmap& loaded);
    // The pixmap for the ratio, keyed by the image's bottom-left pixel when asked. It is made
    // when first wanted, so a picture replaced before it is drawn (a window's own pictures under
    // its first skin) costs no pixmap.
    void Build(qreal ratio, bool keyed);
    qreal BuiltRatio() const { return built_ratio_; }

    const QImage& Image() const { return picture_.Image(); }
    const QPixmap& Pixmap() const;
    // The screen's own where a denser picture had to be brought down to it.
    double ShownDensity() const;

private:
    void MakePixmap() const;
    DeferredPicture picture_;
    QString path_;
    qreal built_ratio_ = 0;
    bool keyed_ = false;
    mutable bool made_ = true;
    mutable QPixmap pixmap_;
    mutable double shown_density_ = 1.0;
};

}  // namespace ksr
