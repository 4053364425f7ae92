#pragma once
// The small tools every picture of the skins is drawn with: colour mixing, deterministic noise
// and textures, hard-keyed shapes and engraved marks.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>
#include <vector>

#include "skin_art.h"

namespace ksr::skin_art {

QColor Mix(const QColor& a, const QColor& b, double t);
QColor Shift(const QColor& c, double delta);
QColor WithAlpha(QColor c, int alpha);
double SmoothStep(double e0, double e1, double x);

// In -1 .. 1, the same for the same arguments on every run.
double Hash(int x, int y, uint32_t seed);
double ValueNoise(double x, double y, uint32_t seed);
// In about -1 .. 1; x, y in logical pixels, the grain in device pixels so it stays fine.
double TextureAt(Texture kind, double x, double y, int gx, int gy);
QColor GradientAt(const std::vector<GradientStop>& stops, double y);

// Pixels whose centre lies outside `inside` (logical coordinates) become the key; pixels inside
// that happen to equal the key are nudged off it, so nothing but the corners is ever see-through.
template <class Inside>
void ApplyHardMask(QImage& img, double scale, const QColor& key, Inside inside) {
    const QRgb k = key.rgb();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!inside((x + 0.5) / scale, (y + 0.5) / scale)) {
                img.setPixel(x, y, k);
            } else if (img.pixel(x, y) == k) {
                img.setPixel(x, y, qRgb(qRed(k), qGreen(k) + 1, qBlue(k)));
            }
        }
    }
}


// The window keys out one exact colour; move any pixel off it.
void AvoidWindowKey(QImage& img);

// Engraved mark: dark cut with a light lip below-right.
void Engrave(QPainter& p, const QPainterPath& path, const SkinStyle& s, bool fill, double width = 1.0);

}  // namespace ksr::skin_art
