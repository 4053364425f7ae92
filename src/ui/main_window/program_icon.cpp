/*
 * Paints the program icon and the button glyphs at fixed pixel coordinates. Shapes go on from back
 * to front, so the order of the calls decides what stays visible. ProgramIcon supplies a canvas
 * for PaintProgramIcon, while DesignTimeGlyph draws one round face and then the mark of its kind.
 */
#include "ui/main_window/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace ksr {

void PaintProgramIcon(QPainter& p, bool withBackground) {
    if (withBackground) p.fillRect(0, 0, 32, 32, QColor(192, 192, 192));
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(1, 1, 29, 29);
    p.setBrush(QColor(192, 192, 192));
    p.drawEllipse(12, 12, 7, 7);
    // With a pen, each rectangle would come out one pixel wider and taller.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(19, 6, 2, 14);
    p.drawEllipse(14, 17, 7, 5);
    p.drawRect(19, 6, 6, 2);
}

QImage ProgramIcon() {
    QImage img(32, 32, QImage::Format_RGB32);
    QPainter p(&img);
    // A new QImage holds undefined pixels; the background fill sets those the disc does not reach.
    PaintProgramIcon(p, true);
    return img;
}

QImage DesignTimeGlyph(DesignGlyph kind) {
    const QColor key(255, 0, 255), face(212, 208, 200), ink(0, 0, 0);
    QImage img(33, 33, QImage::Format_RGB32);
    // The face stays clear of the corners, so the bottom-left pixel keeps this key colour.
    img.fill(key);
    QPainter p(&img);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(face);
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Points right or left within its box: Play's 12, 9, 11, 14 gives corners (12, 9), (23, 16)
    // and (12, 23).
    auto tri = [&](int x, int y, int w, int h, bool right) {
        QPainterPath path;
        if (right) { path.moveTo(x, y); path.lineTo(x + w, y + h / 2.0); path.lineTo(x, y + h); }
        else { path.moveTo(x + w, y); path.lineTo(x, y + h / 2.0); path.lineTo(x + w, y + h); }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (kind) {
        case DesignGlyph::Play: tri(12, 9, 11, 14, true); break;
        case DesignGlyph::Stop: p.drawRect(11, 11, 11, 11); break;
        case DesignGlyph::Pause: p.drawRect(11, 10, 4, 13); p.drawRect(18, 10, 4, 13); break;
        case DesignGlyph::Back: tri(7, 10, 9, 12, false); tri(16, 10, 9, 12, false); break;
        case DesignGlyph::Next: tri(8, 10, 9, 12, true); tri(17, 10, 9, 12, true); break;
        case DesignGlyph::Begin: p.drawRect(9, 10, 3, 13); tri(12, 10, 11, 13, false); break;
        case DesignGlyph::End: tri(10, 10, 11, 13, true); p.drawRect(21, 10, 3, 13); break;
        case DesignGlyph::Open: tri(9, 9, 15, 8, false); p.drawRect(9, 20, 15, 3); break;
        case DesignGlyph::Plain: break;
    }
    // The switch has already drawn a left-pointing triangle; the face-coloured rectangle covers it
    // in rows 8 to 17 and spares the bar at row 20.
    if (kind == DesignGlyph::Open) {
        // an eject mark points up
        p.setBrush(face);
        p.drawRect(8, 8, 17, 10);
        p.setBrush(ink);
        QPainterPath up;
        up.moveTo(16.5, 9); up.lineTo(24, 17); up.lineTo(9, 17); up.closeSubpath();
        p.drawPath(up);
    }
    return img;
}

}  // namespace ksr
