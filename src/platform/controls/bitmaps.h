#pragma once
// Bitmaps as the pictures and the bitmap buttons show them.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace ksr {

// The scale-1 image, loaded from a file or set in code, and the pixmap made of it for the
// screen's density: a denser file beside the loaded one where there is one (see
// dense_pictures.h), covering the logical size of the scale-1 image.
class ScreenBitmap {
public:
    // Raises "Cannot open file ..." or "Bitmap image is not valid"; the old bitmap stays then.
    void Load(const QString& path);
    // A bitmap set in code has no denser files.
    void Set(const QImage& image);
    // Makes the pixmap for the ratio, keyed by the image's bottom-left pixel when asked.
    void Build(qreal ratio, bool keyed);
    qreal BuiltRatio() const { return built_ratio_; }

    const QImage& Image() const { return image_; }
    const QPixmap& Pixmap() const { return pixmap_; }
    // The screen's own where a denser picture had to be brought down to it.
    double ShownDensity() const { return shown_density_; }

private:
    QImage image_;
    QString path_;
    QPixmap pixmap_;
    double shown_density_ = 1.0;
    qreal built_ratio_ = 0;
};

}  // namespace ksr
