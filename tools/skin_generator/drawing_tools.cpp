/*
 * Supplies the colour arithmetic, repeatable noise and finishing steps the skin pictures are drawn
 * with. Hash gives a lattice point a fixed value, ValueNoise blends four such points, and
 * TextureAt layers that noise with per-pixel grain. GradientAt eases between colour stops through
 * SmoothStep and Mix. No state is kept between calls, so equal arguments give equal results.
 */
#include "drawing_tools.h"

#include <algorithm>
#include <cmath>

namespace ksr::skin_art {

// The result is opaque: the alpha of both inputs is dropped.
QColor Mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor Shift(const QColor& c, double delta) {
    auto ch = [delta](int v) { return std::clamp(int(std::lround(v + delta)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The edges must differ, since their distance is the divisor. With edges 0 and 1, x = 0.25 gives
// 0.0625 * 2.5 = 0.15625.
double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates and overflow stay well defined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF) * 2.0 - 1.0;
}

double ValueNoise(double x, double y, uint32_t seed) {
    // Floor, not a bare cast: -0.5 belongs to cell -1 with fraction 0.5, where truncation would
    // pick cell 0.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = SmoothStep(0, 1, x - x0), fy = SmoothStep(0, 1, y - y0);
    const double a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
    const double c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double TextureAt(Texture kind, double x, double y, int gx, int gy) {
    const double grain = Hash(gx, gy, 7);
    switch (kind) {
        case Texture::Brushed:
            // Dividing only x stretches the noise into horizontal streaks. The weights add up to
            // 1, which keeps the sum within -1 .. 1.
            return 0.55 * ValueNoise(x / 55.0, y, 1) + 0.25 * ValueNoise(x / 9.0, y, 2) + 0.2 * grain;
        case Texture::Ripple: {
            const double warp = 2.6 * ValueNoise(x / 60.0, y / 60.0, 3);
            return 0.6 * std::sin((x * 0.55 + y) / 5.5 + warp) + 0.2 * ValueNoise(x / 30.0, y / 8.0, 4) +
                   0.2 * grain;
        }
        case Texture::Grain:
            return 0.55 * ValueNoise(x / 80.0, y / 2.2, 5) + 0.25 * ValueNoise(x / 12.0, y / 1.3, 6) +
                   0.2 * grain;
    }
    return 0;
}

// Needs at least one stop, in ascending y; beyond either end the end colour holds. Stops at 0 and
// 22 with y = 11 give t = 0.5, an even mix.
QColor GradientAt(const std::vector<GradientStop>& stops, double y) {
    if (y <= stops.front().y) return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (y <= stops[i].y) {
            const double t = (y - stops[i - 1].y) / double(stops[i].y - stops[i - 1].y);
            return Mix(stops[i - 1].colour, stops[i].colour, SmoothStep(0, 1, t));
        }
    }
    return stops.back().colour;
}
void AvoidWindowKey(QImage& img) {
    const QRgb k = kWindowKey.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == k) img.setPixel(x, y, qRgb(qRed(k), 1, 0));
}

void Engrave(QPainter& p, const QPainterPath& path, const SkinStyle& s, bool fill, double width) {
    p.save();
    // The light copy goes down first, shifted; the dark one then covers all but its lower-right
    // lip.
    p.translate(0.8, 0.8);
    if (fill) p.fillPath(path, s.engrave_light);
    else p.strokePath(path, QPen(s.engrave_light, width));
    p.restore();
    if (fill) p.fillPath(path, s.engrave_dark);
    else p.strokePath(path, QPen(s.engrave_dark, width));
}

}  // namespace ksr::skin_art
