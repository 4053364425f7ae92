// The plates of a skin: the panel picture with its marks, the bar, the thumb and the display.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "drawing_tools.h"
#include "skin_art.h"

namespace ksr::skin_art {

int DeviceLength(int n, double scale) { return int(std::ceil(n * scale - 1e-9)); }

namespace {

// A pixel's centre in logical coordinates, less a half: at scale 1 that is the pixel's own index.
double Logical(int device, double scale) { return (device + 0.5) / scale - 0.5; }

// A pill-shaped well the round transport buttons sit in.
void DrawTransportWell(QPainter& p, const SkinStyle& s) {
    QPainterPath well;
    well.addRoundedRect(QRectF(8.5, 32.5, 264, 40), 20, 20);
    QLinearGradient fill(0, 32, 0, 73);
    fill.setColorAt(0, WithAlpha(s.engrave_dark, 150));
    fill.setColorAt(0.45, WithAlpha(s.engrave_dark, 70));
    fill.setColorAt(1, WithAlpha(s.engrave_dark, 40));
    p.fillPath(well, fill);
    p.save();
    p.translate(0, 1);
    p.strokePath(well, QPen(WithAlpha(s.engrave_light, 110), 1));
    p.restore();
    p.strokePath(well, QPen(WithAlpha(s.engrave_dark, 200), 1));
}

// A small loudspeaker beside the volume bar.
void DrawSpeaker(QPainter& p, const SkinStyle& s) {
    QPainterPath body;
    body.moveTo(83, 100);
    body.lineTo(86, 100);
    body.lineTo(90, 96.5);
    body.lineTo(90, 107.5);
    body.lineTo(86, 104);
    body.lineTo(83, 104);
    body.closeSubpath();
    Engrave(p, body, s, true);
    QPainterPath waves;
    waves.arcMoveTo(QRectF(87, 98, 8, 8), 50);
    waves.arcTo(QRectF(87, 98, 8, 8), 50, -100);
    waves.arcMoveTo(QRectF(86, 95.5, 13, 13), 50);
    waves.arcTo(QRectF(86, 95.5, 13, 13), 50, -100);
    Engrave(p, waves, s, false, 1.2);
}

// Embossed level bars in the free corner above the title.
void DrawLevelMotif(QPainter& p, const SkinStyle& s) {
    static const int heights[] = {4, 7, 11, 9, 14, 12, 16, 13, 10, 12, 8, 6, 9, 5, 3};
    QPainterPath bars;
    for (int i = 0; i < int(std::size(heights)); ++i) {
        bars.addRoundedRect(QRectF(12 + i * 6, 131 - heights[i], 3.5, heights[i]), 1, 1);
    }
    Engrave(p, bars, s, true);
}

}  // namespace

QImage PanelPicture(const SkinStyle& s, double scale) {
    QImage img(DeviceLength(kPanelWidth, scale), DeviceLength(kSkinHeight, scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const double ly = Logical(y, scale);
        const QColor base = GradientAt(s.panel, ly);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double lx = Logical(x, scale);
            // a soft fall-off towards the side edges gives the plate some body
            const double edge = std::pow(std::abs(lx - 140.0) / 140.0, 3.0);
            const double shade = TextureAt(s.texture, lx, ly, x, y) * s.texture_amplitude - 14.0 * edge;
            line[x] = Shift(base, shade).rgb();
        }
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // bevel of the plate: lit from the top left
        p.setPen(WithAlpha(Qt::white, 60));
        p.drawLine(0, 0, kPanelWidth - 1, 0);
        p.drawLine(0, 0, 0, kSkinHeight - 1);
        p.setPen(WithAlpha(Qt::black, 90));
        p.drawLine(kPanelWidth - 1, 0, kPanelWidth - 1, kSkinHeight - 1);

        // an inset rule along the top and both sides, the same in every panel that shows the plate
        QPainterPath rule;
        rule.moveTo(4.5, kSkinHeight);
        rule.lineTo(4.5, 4.5);
        rule.lineTo(276.5, 4.5);
        rule.lineTo(276.5, kSkinHeight);
        p.save();
        p.translate(1, 1);
        p.strokePath(rule, QPen(WithAlpha(s.engrave_light, 70), 1));
        p.restore();
        p.strokePath(rule, QPen(WithAlpha(s.engrave_dark, 150), 1));

        // Marks of the title panel only: the playlist and video panels cover this area.
        DrawTransportWell(p, s);
        DrawSpeaker(p, s);
        DrawLevelMotif(p, s);

        // the strip under the playlist, below the list
        QPainterPath under;
        under.moveTo(10, 263.5);
        under.lineTo(271, 263.5);
        Engrave(p, under, s, false);
    }
    AvoidWindowKey(img);
    return img;
}

QImage BarPicture(const SkinStyle& s, double scale) {
    QImage img(DeviceLength(kBarWidth, scale), DeviceLength(kBarHeight, scale), QImage::Format_RGB32);
    const QColor shadow = Mix(s.groove_dark, Qt::black, 0.4);
    const QColor lip = s.engrave_light;
    for (int y = 0; y < img.height(); ++y) {
        const double ly = (y + 0.5) / scale;  // the centre, in logical pixels
        for (int x = 0; x < img.width(); ++x) {
            const double lx = (x + 0.5) / scale;
            QColor c;
            // Every feature is two pixels thick, so the 13 -> 8 squeeze of the volume bar keeps each.
            if (ly < 1 || lx < 2) c = shadow;
            else if (ly >= kBarHeight - 1 || lx >= kBarWidth - 2) c = lip;
            else if (ly < 2) c = s.groove_dark;
            else {
                c = Mix(s.groove_dark, s.groove_light, (ly - 1.5) / 10.0);
                if (ly >= 5 && ly < 8) c = Mix(c, s.accent, (ly >= 6 && ly < 7) ? 0.45 : 0.25);
            }
            img.setPixel(x, y, c.rgb());
        }
    }
    AvoidWindowKey(img);
    return img;
}

QImage ThumbPicture(const SkinStyle& s, double scale) {
    // Brightest on the left: the seek thumb shows only the left four columns.
    static const double column_shift[kThumbWidth] = {55, 30, 12, 0, -30, -70};
    QImage img(DeviceLength(kThumbWidth, scale), DeviceLength(kThumbHeight, scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const double ly = (y + 0.5) / scale;
        for (int x = 0; x < img.width(); ++x) {
            const double lx = (x + 0.5) / scale;
            // the shading runs smoothly between the columns' centres
            const double cx = std::clamp(lx - 0.5, 0.0, double(kThumbWidth - 1));
            const int c0 = std::min(int(cx), kThumbWidth - 2);
            double shift = column_shift[c0] + (column_shift[c0 + 1] - column_shift[c0]) * (cx - c0);
            shift += (7 - (ly - 0.5)) * 2.5;
            const bool rim_row = ly < 1 || ly >= kThumbHeight - 1;
            if (rim_row) shift -= 60;
            if (((ly >= 6 && ly < 7) || (ly >= 8 && ly < 9)) && lx >= 1 && lx < 4) shift -= 45;  // grip
            QColor c = Shift(s.accent, shift);
            if (rim_row && (lx < 1 || lx >= kThumbWidth - 1)) c = s.rim_dark;
            img.setPixel(x, y, c.rgb());
        }
    }
    AvoidWindowKey(img);
    return img;
}

QImage DisplayPicture(const SkinStyle& s, double scale) {
    const double w = kDisplayWidth, h = kDisplayHeight, r = 9.0;
    auto sdf = [&](double px, double py) {
        const double qx = std::abs(px - w / 2) - (w / 2 - r);
        const double qy = std::abs(py - h / 2) - (h / 2 - r);
        const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
    };
    QImage img(DeviceLength(kDisplayWidth, scale), DeviceLength(kDisplayHeight, scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const double px = (x + 0.5) / scale, py = (y + 0.5) / scale, d = sdf(px, py);
            QColor glass = Mix(s.lcd_top, s.lcd_bottom, py / h);
            if (py < h * 0.42) glass = Shift(glass, 10.0 * (1 - py / (h * 0.42)));  // reflection
            const QColor bevel = Mix(s.rim_light, s.rim_dark, (px + py) / (w + h) * 1.3 - 0.1);
            // outer bevel, a dark inner line, then the glass; blended inside the shape only
            QColor c = Mix(bevel, s.rim_dark, SmoothStep(1.4, 2.2, -d));
            c = Mix(c, glass, SmoothStep(2.6, 3.4, -d));
            img.setPixel(x, y, c.rgb());
        }
    }
    ApplyHardMask(img, scale, kGlyphKey, [&](double px, double py) { return sdf(px, py) <= 0; });
    AvoidWindowKey(img);
    return img;
}

}  // namespace ksr::skin_art
