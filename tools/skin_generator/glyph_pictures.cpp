// The round transport buttons: a dome with its symbol, cut to the button's round shape.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "drawing_tools.h"
#include "skin_art.h"

namespace ksr::skin_art {

namespace {

// Centre of the visible circle in glyph coordinates: the glyph sits at (6, 5) in a 45 x 43 button
// whose round region is centred at (23, 23); pressed, it moves one pixel down and right.
constexpr double kFaceX = 16.5, kFaceY = 17.5;
// Just larger than the region's radius 16, so the face still fills it when the button is down.
constexpr double kFaceRadius = 17.0;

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
    path.setFillRule(Qt::WindingFill);
    switch (g) {
        case Glyph::Play:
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

QImage GlyphPicture(const SkinStyle& s, Glyph g, double scale) {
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
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(ring), 1.2));
        p.drawEllipse(c, 13.6, 13.6);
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
    ApplyHardMask(img, scale, kGlyphKey, [](double px, double py) {
        return std::hypot(px - kFaceX, py - kFaceY) <= kFaceRadius;
    });
    AvoidWindowKey(img);
    return img;
}

}  // namespace ksr::skin_art
