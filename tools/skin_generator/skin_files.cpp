// Writing the catalogue and every skin folder as the player loads them.
#include "skin_files.h"

#include <QDir>
#include <QFile>

#include "platform/dense_pictures.h"
#include "skin_art.h"

namespace ksr::skin_art {

// The caller must pass a valid error pointer, since it is written through without a test on every
// failure. A file that fails the second check stays on disk.
bool SaveBitmap(const QImage& img, const QString& path, QString* error) {
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    if (!rgb.save(path, "BMP")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // read it back: what the player will load must be what was drawn
    QImage back(path);
    // Both sides go to RGB32 because QImage equality also depends on the pixel format, and the BMP
    // reader may pick a different one from the source's. The null test catches a file that cannot
    // be decoded.
    if (back.isNull() || back.size() != img.size() ||
        back.convertToFormat(QImage::Format_RGB32) != img.convertToFormat(QImage::Format_RGB32)) {
        *error = QStringLiteral("%1 does not read back as written").arg(path);
        return false;
    }
    return true;
}

// Truncate keeps a shorter text from leaving the tail of an older file behind. Without the Text
// flag the bytes go out untranslated, so callers supply their own "\r\n". A short write or the -1
// of a failed one both differ from the size.
bool SaveText(const QByteArray& text, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool WriteSkins(const QString& root, QString* error) {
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
            // The exact comparison with 1.0 holds because that literal was put in the list above
            // and never computed. Scale 1 keeps the plain name.
            auto file = [&](const char* name) {
                const QString path = dir + QLatin1String(name);
                return scale == 1.0 ? path : DensityPath(path, scale);
            };
            // The chain stops at the first failure, so error keeps the reason for that picture.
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
        // Two decimal lines, background first. Graphite's background (22, 23, 26) gives 22 +
        // 23*256 + 26*65536 = 1709846.
        const QByteArray colours = QByteArray::number(ColourValue(s.background)) + "\r\n" +
                                   QByteArray::number(ColourValue(s.text)) + "\r\n";
        if (!SaveText(colours, dir + "skins.txt", error)) return false;
        // The name is both folder and catalogue line, so the two must match. Catalogue order
        // follows Skins(), which keeps the default first.
        catalogue += s.name.toLatin1() + "\r\n";
    }
    // Written last: the build takes the catalogue as the sign that the whole set is there.
    return SaveText(catalogue, root + "/skins.txt", error);
}


}  // namespace ksr::skin_art
