/*
 * Turns written skins back into a mock window so they can be judged by eye. RenderPreview reads
 * the catalogue below root, has LoadSkin fetch the scale 1 bitmaps and two colours of a named
 * skin, and places the result of Window in that skin's 600 pixel wide column of the sheet. The
 * bitmaps are opaque, so Keyed turns the key colour of displays and glyphs transparent before they
 * are drawn. The first failure ends the run with a message in error, before the output is written.
 */
#include "preview.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "skin_art.h"

namespace ksr::skin_art {

namespace {

// What shows through the window's see-through parts in the preview.
const QColor kDesktop(58, 110, 165);

// Red is in the low byte, the reverse of QRgb: 1709846 unpacks to (22, 23, 26). This must stay the
// inverse of ColourValue.
QColor FromValue(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// The key is read from the bottom left pixel instead of being named here, so this suits pictures
// whose lower left corner lies outside their shape. A full rectangle such as the bar would lose
// real pixels.
QImage Keyed(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key) img.setPixel(x, y, 0);
    return img;
}

// The glyphs keep the order of kGlyphFiles. Window relies on it: entries 0 to 6 go in the
// transport row and entry 7 on the playlist panel.
struct Skin {
    QImage panel, bar, thumb, display, glyph[std::size(kGlyphFiles)];
    QColor background, text;
};

// File names are appended directly, so dir must end in a slash. On failure s may be partly filled
// and error names the file that stopped the load.
bool LoadSkin(const QString& dir, Skin* s, QString* error) {
    auto load = [&](const char* file, QImage* out) {
        *out = QImage(dir + file);
        if (out->isNull()) *error = QStringLiteral("cannot read %1%2").arg(dir, file);
        return !out->isNull();
    };
    if (!load("skin.bmp", &s->panel) || !load("polosa.bmp", &s->bar) || !load("shtuka.bmp", &s->thumb) ||
        !load("display_info.bmp", &s->display))
        return false;
    for (size_t i = 0; i < std::size(kGlyphFiles); ++i)
        if (!load(kGlyphFiles[i].file, &s->glyph[i])) return false;
    QFile f(dir + "skins.txt");
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1skins.txt").arg(dir);
        return false;
    }
    // The lines end in CR LF, so trimmed() drops the CR that split leaves behind. A missing or
    // non-numeric line is not an error: it reads as 0, which gives black.
    const QList<QByteArray> lines = f.readAll().split('\n');
    s->background = FromValue(lines.value(0).trimmed().toUInt());
    s->text = FromValue(lines.value(1).trimmed().toUInt());
    return true;
}

// Leaves its font and pen set on the painter, which is why Window sets Qt::NoPen again before the
// next ellipse.
void Text(QPainter& p, const QRect& r, const QString& family, int pixels, const QColor& c, const QString& t,
          int flags = Qt::AlignLeft | Qt::AlignTop) {
    QFont f(family);
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, t);
}

void RoundButton(QPainter& p, int left, int top, const QImage& glyph) {
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    p.save();
    p.translate(left, top);
    QPainterPath region;
    region.addEllipse(QRectF(7, 7, 32, 32));
    // The clip stands in for the button's round region, centred at (23, 23). The save and restore
    // pair keeps it and the offset from reaching later drawing.
    p.setClipPath(region);
    p.fillRect(0, 0, 45, 43, face);
    p.drawImage((45 - glyph.width()) / 2, (43 - glyph.height()) / 2, Keyed(glyph));
    p.restore();
}

// The main window with the title, playlist, video and side panels all shown.
QImage Window(const Skin& s, const QString& skin_name) {
    QImage win(600, 520, QImage::Format_RGB32);
    win.fill(kDesktop);
    QPainter p(&win);

    // title panel
    p.save();
    p.translate(24, 16);
    // The panel picture is taller than this panel. The clip cuts it to 153 rows and also trims the
    // ellipses that run past the edges.
    p.setClipRect(0, 0, 281, 153);
    p.drawImage(0, 0, s.panel);
    p.drawImage(QRect(115, 91, 118, 51), Keyed(s.display));
    p.setPen(Qt::NoPen);
    p.setBrush(kDesktop);
    p.drawEllipse(208, -22, 105, 49);
    p.setBrush(s.background);
    // Lies 5 right of and 2 above the desktop coloured ellipse, so a thin crescent of that one
    // stays visible at the left and below.
    p.drawEllipse(213, -24, 105, 49);
    p.drawImage(QRect(232, 88, 57, 81), Keyed(s.display));
    p.fillRect(232, -2, 57, 20, s.background);
    p.drawImage(QRect(11, 98, 67, 8), s.bar);
    p.drawImage(40, 92, s.thumb);
    p.drawImage(11, 75, s.bar);
    p.drawImage(QPoint(60, 73), s.thumb, QRect(0, 0, 4, 15));
    const char* flat[] = {"->", "P+", "V-"};
    for (int i = 0; i < 3; ++i)
        Text(p, QRect(248, 96 + 16 * i, 25, 16), "Tahoma", 11, s.text, flat[i], Qt::AlignCenter);
    Text(p, QRect(264, 0, 17, 17), "Tahoma", 11, s.text, "X", Qt::AlignCenter);
    Text(p, QRect(248, 0, 17, 17), "Tahoma", 11, s.text, "_", Qt::AlignCenter);
    Text(p, QRect(232, 0, 17, 17), "Tahoma", 11, s.text, QString::fromUtf8("И"), Qt::AlignCenter);
    Text(p, QRect(2, 139, 200, 13), "Tahoma", 11, s.text, "ZLT KSR 3.1 - " + skin_name);
    p.fillRect(2, 138, 119, 1, QColor(73, 73, 73));
    p.setPen(Qt::NoPen);
    p.setBrush(kDesktop);
    p.drawEllipse(-16, -16, 33, 33);
    p.fillRect(131, 121, 87, 1, QColor(73, 73, 73));
    Text(p, QRect(126, 97, 97, 25), "Arial", 19, s.text, "01 : 23", Qt::AlignHCenter | Qt::AlignTop);
    Text(p, QRect(126, 122, 97, 25), "Arial", 11, s.text, "04 : 56", Qt::AlignHCenter | Qt::AlignTop);
    p.restore();

    // These are window coordinates, since the panel's offset was undone by the restore above.
    const int lefts[] = {26, 64, 104, 144, 182, 222, 259};
    for (int i = 0; i < 7; ++i) RoundButton(p, lefts[i], 45, s.glyph[i]);

    // playlist panel
    p.save();
    p.translate(24, 169);
    p.setClipRect(0, 0, 281, 344);
    p.drawImage(0, 0, s.panel);
    p.fillRect(112, 272, 169, 40, s.background);
    Text(p, QRect(123, 277, 43, 13), "MS Sans Serif", 11, Qt::white, QString::fromUtf8("Удал."), Qt::AlignCenter);
    Text(p, QRect(174, 277, 43, 13), "MS Sans Serif", 11, Qt::yellow, QString::fromUtf8("Очист"), Qt::AlignCenter);
    Text(p, QRect(123, 293, 43, 13), "MS Sans Serif", 11, Qt::white, QString::fromUtf8("Сохр"), Qt::AlignCenter);
    Text(p, QRect(171, 293, 43, 13), "MS Sans Serif", 11, Qt::white, QString::fromUtf8("Загр"), Qt::AlignCenter);
    p.drawImage(QRect(224, 248, 65, 76), Keyed(s.display));
    p.setPen(Qt::NoPen);
    p.setBrush(kDesktop);
    p.drawEllipse(-32, 264, 145, 81);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(79, 282, 29, 29);  // stands in for the about icon
    p.fillRect(8, 8, 265, 249, s.background);
    const char* items[] = {"01 - Intro.mp3", "02 - Morning tide.mp3", "03 - Long road.wma", "04 - Theme.mid",
                           "05 - Night drive.wav"};
    for (int i = 0; i < 5; ++i) {
        if (i == 2) p.fillRect(8, 8 + 13 * i, 265, 13, QGuiApplication::palette().color(QPalette::Highlight));
        Text(p, QRect(10, 8 + 13 * i, 260, 13), "Tahoma", 11, s.text, items[i]);
    }
    // Hides the panel from row 312 down, so it has to come after the display and the ellipses that
    // reach below that row.
    p.fillRect(0, 312, 281, 40, kDesktop);
    p.restore();
    RoundButton(p, 24 + 235, 169 + 267, s.glyph[7]);

    // video panel, and the side panel under it
    p.save();
    p.translate(305, 16);
    p.setClipRect(0, 0, 281, 284);
    p.drawImage(0, 0, s.panel);
    p.fillRect(8, 11, 265, 265, s.background);
    p.restore();
    p.fillRect(305, 300, 281, 175, s.background);
    Text(p, QRect(320, 320, 240, 13), "Tahoma", 11, s.text, skin_name);
    return win;
}

}  // namespace

bool RenderPreview(const QString& root, const QString& out, QString* error) {
    QFile cat(root + "/skins.txt");
    if (!cat.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1/skins.txt").arg(root);
        return false;
    }
    QList<QString> names;
    // The catalogue ends in a line break, so split yields an empty last piece that must not count
    // as a skin.
    for (const QByteArray& line : cat.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) names << QString::fromLatin1(line.trimmed());
    if (names.isEmpty()) {
        *error = QStringLiteral("empty catalogue");
        return false;
    }
    // Not filled first, because the 600 x 520 windows cover it completely: three skins give 1800 x
    // 520.
    QImage sheet(600 * int(names.size()), 520, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        Skin s;
        if (!LoadSkin(root + "/" + names[i] + "/", &s, error)) return false;
        p.drawImage(600 * i, 0, Window(s, names[i]));
    }
    // Painting must be finished before the sheet is saved.
    p.end();
    if (!sheet.save(out)) {
        *error = QStringLiteral("cannot write %1").arg(out);
        return false;
    }
    return true;
}

}  // namespace ksr::skin_art
