/*
 * Computes the bitmaps of the built-in skins from a table of colours and writes them to disk.
 * WriteSkins drives it: for a style and a scale it calls the picture functions, hands the images
 * to SaveBitmap, then writes the skin's two colours and, at the end, the catalogue. Plates are
 * shaded pixel by pixel in logical coordinates, so a denser picture shows the same design, and
 * QPainter adds the marks. The noise comes from a hash of position and seed, not a random source.
 * Shapes with see-through corners are cut with ApplyHardMask, and AvoidWindowKey runs last on a
 * finished picture.
 */
#include "skin_art.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/dense_pictures.h"

namespace ksr::skin_art {

namespace {

// ---------------------------------------------------------------- colour helpers

QColor Mix(const QColor& a, const QColor& b, double t) {
    // Callers may pass t outside 0 .. 1 and get the nearer end colour; the display's bevel depends
    // on this.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Adds the same amount to the three channels and stops at 0 and 255, so strong shifts flatten
// instead of wrapping. Alpha is not carried over.
QColor Shift(const QColor& c, double delta) {
    auto ch = [delta](int v) { return std::clamp(int(std::lround(v + delta)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Needs e0 < e1, as equal edges would divide by zero. Halfway gives 0.5, but a quarter of the way
// gives 0.156, so the ends ease in and out.
double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- deterministic noise

double Hash(int x, int y, uint32_t seed) {
    // The unsigned arithmetic wraps by definition, so negative coordinates are fine and the same
    // input gives the same value. The low 24 bits are then spread over -1 .. 1.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF) * 2.0 - 1.0;
}

// Hashes the four whole-number corners around the point and blends between them. floor rather than
// a cast matters just below zero: at scale 2 the first pixel has the logical coordinate -0.25,
// which belongs to cell -1.
double ValueNoise(double x, double y, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = SmoothStep(0, 1, x - x0), fy = SmoothStep(0, 1, y - y0);
    const double a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
    const double c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// In about -1 .. 1; x, y in logical pixels, the grain in device pixels so it stays fine.
double TextureAt(Texture kind, double x, double y, int gx, int gy) {
    // The layers use different seeds, 1 to 7, so that their patterns do not line up.
    const double grain = Hash(gx, gy, 7);
    switch (kind) {
        case Texture::Brushed:
            // x is stretched and y is not, which gives long horizontal streaks: at scale 1 a row
            // has its own hash values, while along x the value drifts over 55 pixels. The weights
            // add up to 1, which keeps the sum within -1 .. 1.
            return 0.55 * ValueNoise(x / 55.0, y, 1) + 0.25 * ValueNoise(x / 9.0, y, 2) + 0.2 * grain;
        case Texture::Ripple: {
            // Shifts the phase of the sine by up to 2.6 radians, so the slanted waves bend instead
            // of running as straight stripes.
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

// Stops must be non-empty and sorted by y; outside them the end colours hold. In Graphite, y = 86
// lies between 22 and 150, so t = 64 / 128 = 0.5 and red is midway between 80 and 44, at 62. Two
// stops at the same y cannot divide by zero, since y is already known to be beyond the earlier
// one.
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

// ---------------------------------------------------------------- keyed shapes

// Pixels whose centre lies outside `inside` (logical coordinates) become the key; pixels inside
// that happen to equal the key are nudged off it, so nothing but the corners is ever see-through.
template <class Inside>
void ApplyHardMask(QImage& img, double scale, const QColor& key, Inside inside) {
    const QRgb k = key.rgb();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // The test uses the pixel's centre and gives a yes or no, with no blending, because a
            // mixed edge colour would no longer match the key exactly.
            if (!inside((x + 0.5) / scale, (y + 0.5) / scale)) {
                img.setPixel(x, y, k);
            } else if (img.pixel(x, y) == k) {
                // One step of green is hardly visible but enough to defeat an exact match.
                img.setPixel(x, y, qRgb(qRed(k), qGreen(k) + 1, qBlue(k)));
            }
        }
    }
}

// The window keys out one exact colour; move any pixel off it.
void AvoidWindowKey(QImage& img) {
    // The replacement keeps red and sets green to 1 and blue to 0, so kWindowKey must not itself
    // have those green and blue values. The pass covers the masked corners too, so kGlyphKey has
    // to differ from kWindowKey or the corners would be recoloured.
    const QRgb k = kWindowKey.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == k) img.setPixel(x, y, qRgb(qRed(k), 1, 0));
}

// Engraved mark: dark cut with a light lip below-right.
void Engrave(QPainter& p, const QPainterPath& path, const SkinStyle& s, bool fill, double width = 1.0) {
    // The light copy goes down first, 0.8 to the right and below; the dark one then covers it
    // except for that lip. With fill set, width has no effect.
    p.save();
    p.translate(0.8, 0.8);
    if (fill) p.fillPath(path, s.engrave_light);
    else p.strokePath(path, QPen(s.engrave_light, width));
    p.restore();
    if (fill) p.fillPath(path, s.engrave_dark);
    else p.strokePath(path, QPen(s.engrave_dark, width));
}

// ---------------------------------------------------------------- title panel marks

// A pill-shaped well the round transport buttons sit in.
void DrawTransportWell(QPainter& p, const SkinStyle& s) {
    QPainterPath well;
    // The radius is half the height of 40, which makes the ends full half circles. The .5 offsets
    // centre a one pixel pen on a pixel row at scale 1.
    well.addRoundedRect(QRectF(8.5, 32.5, 264, 40), 20, 20);
    QLinearGradient fill(0, 32, 0, 73);
    fill.setColorAt(0, WithAlpha(s.engrave_dark, 150));
    fill.setColorAt(0.45, WithAlpha(s.engrave_dark, 70));
    fill.setColorAt(1, WithAlpha(s.engrave_dark, 40));
    p.fillPath(well, fill);
    // The light line is drawn one pixel lower and before the dark outline, so the dark one wins
    // where they meet.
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
    // Each arc needs its own arcMoveTo, or arcTo would join it to the previous point with a
    // straight line. Starting at 50 degrees and sweeping -100 ends at -50, a bow that opens
    // towards the speaker.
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
        // The bars stand on the common baseline y = 131 at a pitch of 6. The last one, i = 14,
        // runs from x = 96 to 99.5, and the tallest starts at y = 115.
        bars.addRoundedRect(QRectF(12 + i * 6, 131 - heights[i], 3.5, heights[i]), 1, 1);
    }
    Engrave(p, bars, s, true);
}

// ---------------------------------------------------------------- glyph marks

// Centre of the visible circle in glyph coordinates: the glyph sits at (6, 5) in a 45 x 43 button
// whose round region is centred at (23, 23); pressed, it moves one pixel down and right.
constexpr double kFaceX = 16.5, kFaceY = 17.5;
// Just larger than the region's radius 16, so the face still fills it when the button is down.
constexpr double kFaceRadius = 17.0;

// x0 is the flat side and x1 the tip, so passing x1 < x0 makes the triangle point left, as Back
// and Begin do.
QPainterPath Triangle(double x0, double x1, double cy, double half) {
    QPainterPath t;
    t.moveTo(x0, cy - half);
    t.lineTo(x1, cy);
    t.lineTo(x0, cy + half);
    t.closeSubpath();
    return t;
}

QPainterPath SymbolPath(Glyph g) {
    const double cx = kFaceX, cy = kFaceY;
    QPainterPath path;
    // The two triangles of Back and Next overlap by half a pixel around cx. Under the default
    // odd-even rule that overlap would become a hole.
    path.setFillRule(Qt::WindingFill);
    switch (g) {
        case Glyph::Play:
            // A triangle's centroid lies a third of the way from base to tip, here at cx - 4.5 + 4
            // = cx - 0.5. That is why the outline reaches further to the right than to the left.
            path.addPath(Triangle(cx - 4.5, cx + 7.5, cy, 7.5));
            break;
        case Glyph::Stop:
            path.addRoundedRect(QRectF(cx - 5.5, cy - 5.5, 11, 11), 1.5, 1.5);
            break;
        case Glyph::Pause:
            path.addRoundedRect(QRectF(cx - 6, cy - 6.5, 4.5, 13), 1, 1);
            path.addRoundedRect(QRectF(cx + 1.5, cy - 6.5, 4.5, 13), 1, 1);
            break;
        case Glyph::Back:
            path.addPath(Triangle(cx + 0.5, cx - 7.5, cy, 6));
            path.addPath(Triangle(cx + 8.0, cx + 0.0, cy, 6));
            break;
        case Glyph::Next:
            path.addPath(Triangle(cx - 0.5, cx + 7.5, cy, 6));
            path.addPath(Triangle(cx - 8.0, cx + 0.0, cy, 6));
            break;
        case Glyph::Begin:
            path.addRoundedRect(QRectF(cx - 7.5, cy - 6.5, 3, 13), 0.8, 0.8);
            path.addPath(Triangle(cx + 6.5, cx - 4.0, cy, 6.5));
            break;
        case Glyph::End:
            path.addRoundedRect(QRectF(cx + 4.5, cy - 6.5, 3, 13), 0.8, 0.8);
            path.addPath(Triangle(cx - 6.5, cx + 4.0, cy, 6.5));
            break;
        case Glyph::Open: {
            QPainterPath up;
            up.moveTo(cx, cy - 8);
            up.lineTo(cx + 7.5, cy + 0.5);
            up.lineTo(cx - 7.5, cy + 0.5);
            up.closeSubpath();
            path.addPath(up);
            path.addRoundedRect(QRectF(cx - 7.5, cy + 3, 15, 3.5), 0.8, 0.8);
            break;
        }
    }
    return path;
}

}  // namespace

// ---------------------------------------------------------------- skins

const std::vector<SkinStyle>& Skins() {
    // The entries are filled by position, so their order must follow the fields of SkinStyle; two
    // swapped colours would still compile. Gradient stops are listed from top to bottom, as
    // GradientAt needs. The name becomes both the folder and the catalogue line, which is written
    // as Latin-1. The table is built on the first call and lives until the program ends, so
    // references to it stay valid.
    static const std::vector<SkinStyle> skins = {
        {
            "Graphite",
            {{0, QColor(104, 107, 114)}, {22, QColor(80, 83, 89)}, {150, QColor(44, 46, 50)},
             {344, QColor(32, 33, 37)}},
            Texture::Brushed,
            7,
            QColor(14, 15, 17), QColor(118, 122, 130),
            QColor(110, 114, 122), QColor(34, 35, 39), QColor(10, 10, 12),
            QColor(232, 235, 240),
            QColor(205, 210, 218),
            QColor(10, 10, 12), QColor(36, 38, 42),
            QColor(24, 34, 28), QColor(8, 12, 10), QColor(132, 136, 144), QColor(14, 14, 16),
            QColor(22, 23, 26), QColor(140, 232, 150),
        },
        {
            "Ocean",
            {{0, QColor(74, 128, 178)}, {22, QColor(46, 94, 146)}, {150, QColor(20, 48, 84)},
             {344, QColor(12, 32, 60)}},
            Texture::Ripple,
            6,
            QColor(4, 16, 34), QColor(102, 160, 214),
            QColor(84, 146, 204), QColor(16, 46, 86), QColor(4, 14, 30),
            QColor(226, 246, 255),
            QColor(126, 214, 250),
            QColor(4, 14, 30), QColor(22, 52, 88),
            QColor(10, 38, 64), QColor(3, 16, 32), QColor(120, 178, 228), QColor(4, 14, 28),
            QColor(8, 22, 42), QColor(164, 226, 255),
        },
        {
            "Ember",
            {{0, QColor(140, 76, 42)}, {22, QColor(108, 54, 28)}, {150, QColor(56, 26, 14)},
             {344, QColor(38, 17, 10)}},
            Texture::Grain,
            8,
            QColor(24, 9, 4), QColor(178, 110, 64),
            QColor(162, 90, 46), QColor(58, 24, 12), QColor(20, 7, 3),
            QColor(255, 218, 156),
            QColor(255, 164, 64),
            QColor(20, 8, 4), QColor(62, 30, 16),
            QColor(48, 22, 10), QColor(20, 8, 4), QColor(214, 146, 90), QColor(22, 9, 4),
            QColor(30, 14, 8), QColor(255, 198, 112),
        },
    };
    return skins;
}

// Packs red into the low byte: (140, 232, 150) becomes 140 + 232 * 256 + 150 * 65536 = 9889932.
// Alpha is dropped.
quint32 ColourValue(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// ---------------------------------------------------------------- pictures

int DeviceLength(int n, double scale) { return int(std::ceil(n * scale - 1e-9)); }

namespace {
// A pixel's centre in logical coordinates, less a half: at scale 1 that is the pixel's own index.
double Logical(int device, double scale) { return (device + 0.5) / scale - 0.5; }
}  // namespace

// Works in two passes: the plate is computed for each pixel, then the bevel, rule and marks are
// painted on top in logical coordinates.
QImage PanelPicture(const SkinStyle& s, double scale) {
    QImage img(DeviceLength(kPanelWidth, scale), DeviceLength(kSkinHeight, scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const double ly = Logical(y, scale);
        const QColor base = GradientAt(s.panel, ly);
        // A Format_RGB32 row is an array of QRgb, so whole pixels can be stored directly.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double lx = Logical(x, scale);
            // a soft fall-off towards the side edges gives the plate some body
            const double edge = std::pow(std::abs(lx - 140.0) / 140.0, 3.0);
            // The texture moves the colour by about its amplitude either way. The edge term takes
            // off 14 at x = 0 but only 14 * 0.125 = 1.75 at x = 70, so the middle stays even.
            const double shade = TextureAt(s.texture, lx, ly, x, y) * s.texture_amplitude - 14.0 * edge;
            line[x] = Shift(base, shade).rgb();
        }
    }
    {
        // The enclosing block ends the painter before AvoidWindowKey reads and changes the same
        // image.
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
        // The path starts and ends at the bottom edge and is left open, so no line is drawn along
        // the bottom.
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
        // In the preview's layout the list ends at row 257, so this line falls just below it. The
        // title panel shows 153 rows and does not reach it.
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
    // The tests below run in order, so where edges meet the shadow wins over the lip: the top
    // right and bottom left corners are dark.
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
                // At scale 1 the first groove row has its centre at 2.5 and gets t = 0.1; a row
                // centred at 11.5 reaches the full light colour.
                c = Mix(s.groove_dark, s.groove_light, (ly - 1.5) / 10.0);
                // A stripe three logical rows high, with the accent strongest in the middle row.
                if (ly >= 5 && ly < 8) c = Mix(c, s.accent, (ly >= 6 && ly < 7) ? 0.45 : 0.25);
            }
            img.setPixel(x, y, c.rgb());
        }
    }
    AvoidWindowKey(img);
    return img;
}

// Sums brightness shifts from column, row, rim and grip and applies them to the accent in a single
// Shift, so clamping happens once, at the end.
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
            // Stops one short of the last column so that c0 + 1 stays inside the table. At the
            // last column's centre the fraction is 1, which yields that column's own value.
            const int c0 = std::min(int(cx), kThumbWidth - 2);
            // At scale 2 the second pixel has lx = 0.75 and cx = 0.25, so its shift is 55 - 25 *
            // 0.25 = 48.75.
            double shift = column_shift[c0] + (column_shift[c0 + 1] - column_shift[c0]) * (cx - c0);
            // Lit from above: at scale 1 row 0 gains 17.5, row 7 is unchanged and row 14 loses
            // 17.5.
            shift += (7 - (ly - 0.5)) * 2.5;
            const bool rim_row = ly < 1 || ly >= kThumbHeight - 1;
            if (rim_row) shift -= 60;
            // The two dark grooves stay within columns 1 to 3, so they also show on the seek
            // thumb, which uses the left four columns.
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
    // Signed distance to a rectangle with corners of radius 9: negative inside, zero on the
    // outline, positive outside. Midway down the left edge qx is 9 and qy is negative, so the
    // result is 9 + 0 - 9 = 0. It serves both the shading and the mask, which keeps the bevel
    // parallel to the cut edge.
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
            // The factor runs from about -0.1 at the top left to 1.2 at the bottom right. Mix
            // clamps it, so both ends keep a stretch of plain colour.
            const QColor bevel = Mix(s.rim_light, s.rim_dark, (px + py) / (w + h) * 1.3 - 0.1);
            // outer bevel, a dark inner line, then the glass; blended inside the shape only
            QColor c = Mix(bevel, s.rim_dark, SmoothStep(1.4, 2.2, -d));
            // Going inwards, the bevel holds to a depth of 1.4, the dark line is solid from 2.2 to
            // 2.6, and beyond 3.4 there is pure glass.
            c = Mix(c, glass, SmoothStep(2.6, 3.4, -d));
            img.setPixel(x, y, c.rgb());
        }
    }
    // Comes after the shading, because the loop above also colours the pixels outside the outline.
    ApplyHardMask(img, scale, kGlyphKey, [&](double px, double py) { return sdf(px, py) <= 0; });
    AvoidWindowKey(img);
    return img;
}

// Paints from back to front: dome, gloss, bevel ring, rim, the mark's shadow and the mark. The
// round shape is cut at the end.
QImage GlyphPicture(const SkinStyle& s, Glyph g, double scale) {
    // DeviceLength rounds up, so at a fractional scale the image is slightly larger than the
    // scaled glyph: a length of 33 at 1.25 gives 42 pixels, or 33.6 logical ones. The dome's
    // rectangle uses side / scale to cover that remainder, since the image starts uninitialised.
    const int side = DeviceLength(kGlyphSize, scale);
    QImage img(side, side, QImage::Format_RGB32);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // The dome is painted over the whole square and cut hard afterwards: an edge smoothed
        // into the key colour would leave a fringe of blended pixels around the button.
        QRadialGradient dome(kFaceX - 4, kFaceY - 7, 24);
        dome.setColorAt(0, s.face_light);
        dome.setColorAt(1, s.face_dark);
        p.fillRect(QRectF(0, 0, side / scale, side / scale), dome);

        const QPointF c(kFaceX, kFaceY);
        // gloss on the upper half
        QLinearGradient gloss(0, kFaceY - 14, 0, kFaceY - 2);
        // The gradient spans exactly the height of the ellipse, so the gloss has faded out at its
        // lower edge and shows no outline there.
        gloss.setColorAt(0, WithAlpha(Qt::white, 70));
        gloss.setColorAt(1, WithAlpha(Qt::white, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawEllipse(QRectF(kFaceX - 10, kFaceY - 14, 20, 12));
        // bevel ring, then the dark rim just inside the button's round edge
        QLinearGradient ring(0, kFaceY - 14, 0, kFaceY + 14);
        ring.setColorAt(0, WithAlpha(Qt::white, 110));
        ring.setColorAt(0.5, WithAlpha(Qt::white, 0));
        ring.setColorAt(1, WithAlpha(Qt::black, 90));
        // Without this the two circles below would be filled with the gloss brush.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(ring), 1.2));
        p.drawEllipse(c, 13.6, 13.6);
        // A 1.8 wide pen at radius 15.3 covers 14.4 to 16.2, just past the visible radius of 16,
        // so no face colour shows outside the rim. The ring before it ends at 14.2.
        p.setPen(QPen(s.face_rim, 1.8));
        p.drawEllipse(c, 15.3, 15.3);

        const QPainterPath mark = SymbolPath(g);
        p.save();
        p.translate(0.7, 0.9);
        p.fillPath(mark, WithAlpha(Qt::black, 150));
        p.restore();
        QLinearGradient ink(0, kFaceY - 8, 0, kFaceY + 8);
        ink.setColorAt(0, Shift(s.symbol, 12));
        ink.setColorAt(1, Shift(s.symbol, -38));
        p.fillPath(mark, ink);
    }
    // This leaves the corners in the key colour, and Keyed in the preview depends on it when it
    // samples the bottom left pixel.
    ApplyHardMask(img, scale, kGlyphKey, [](double px, double py) {
        return std::hypot(px - kFaceX, py - kFaceY) <= kFaceRadius;
    });
    AvoidWindowKey(img);
    return img;
}

// ---------------------------------------------------------------- files

namespace {

// RGB888 has no alpha channel, so the file holds plain colour. On any failure error is set and the
// file is left where it is.
bool SaveBitmap(const QImage& img, const QString& path, QString* error) {
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    if (!rgb.save(path, "BMP")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // read it back: what the player will load must be what was drawn
    QImage back(path);
    // Both sides are converted to RGB32 first, so a different pixel format after loading does not
    // count as a mismatch. One changed pixel does, which matters because the keys are matched
    // exactly.
    if (back.isNull() || back.size() != img.size() ||
        back.convertToFormat(QImage::Format_RGB32) != img.convertToFormat(QImage::Format_RGB32)) {
        *error = QStringLiteral("%1 does not read back as written").arg(path);
        return false;
    }
    return true;
}

// Opened without the Text flag, so the CR LF pairs reach the file unchanged on any platform. A
// short write counts as a failure.
bool SaveText(const QByteArray& text, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first failure, leaving files already written in place but without having written
// the catalogue. Folders that are missing are created, and existing files are overwritten.
bool WriteSkins(const QString& root, QString* error) {
    // Scale 1 gets the plain file names, which are the ones the preview loads. The denser sets sit
    // beside them under the names DensityPath gives.
    std::vector<double> scales = {1.0};
    scales.insert(scales.end(), std::begin(kPictureDensities), std::end(kPictureDensities));
    QByteArray catalogue;
    for (const SkinStyle& s : Skins()) {
        const QString dir = root + "/" + s.name + "/";
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
        for (double scale : scales) {
            auto file = [&](const char* name) {
                const QString path = dir + QLatin1String(name);
                // The exact comparison is sound, because the value is the very 1.0 put in the list
                // above.
                return scale == 1.0 ? path : DensityPath(path, scale);
            };
            if (!SaveBitmap(PanelPicture(s, scale), file("skin.bmp"), error) ||
                !SaveBitmap(BarPicture(s, scale), file("polosa.bmp"), error) ||
                !SaveBitmap(ThumbPicture(s, scale), file("shtuka.bmp"), error) ||
                !SaveBitmap(DisplayPicture(s, scale), file("display_info.bmp"), error)) {
                return false;
            }
            for (const GlyphFile& gf : kGlyphFiles) {
                if (!SaveBitmap(GlyphPicture(s, gf.glyph, scale), file(gf.file), error)) return false;
            }
        }
        // The order is a contract with LoadSkin, which takes the first line as background and the
        // second as text.
        const QByteArray colours = QByteArray::number(ColourValue(s.background)) + "\r\n" +
                                   QByteArray::number(ColourValue(s.text)) + "\r\n";
        if (!SaveText(colours, dir + "skins.txt", error)) return false;
        // Added once the skin's pictures and colours are written.
        catalogue += s.name.toLatin1() + "\r\n";
    }
    // Written last: the build takes the catalogue as the sign that the whole set is there.
    return SaveText(catalogue, root + "/skins.txt", error);
}

}  // namespace ksr::skin_art
