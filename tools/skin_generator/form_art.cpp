/*
 * Draws the main window's default pictures from one fixed grey style and saves them as bitmaps,
 * together with a Qt resource list naming them. The style feeds the same picture functions as a
 * skin would, and the first failure ends the run.
 */
#include "form_art.h"

#include <QDir>
#include <QImage>

#include "skin_art.h"
#include "skin_files.h"

namespace ksr::skin_art {

namespace {

// Drawn like a skin, in the grey of an unskinned window.
const SkinStyle& FormStyle() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const SkinStyle style = {
        "Form",
        {{0, QColor(150, 152, 156)}, {22, QColor(128, 130, 135)}, {150, QColor(96, 98, 103)},
         {344, QColor(80, 82, 87)}},
        Texture::Brushed,
        4,
        QColor(52, 54, 58), QColor(184, 186, 190),
        QColor(200, 202, 206), QColor(110, 112, 117), QColor(40, 41, 44),
        QColor(20, 20, 22),
        QColor(236, 238, 242),
        QColor(44, 46, 50), QColor(96, 98, 103),
        QColor(58, 66, 62), QColor(30, 34, 32), QColor(196, 198, 202), QColor(60, 62, 66),
        QColor(80, 82, 87), QColor(255, 255, 255),
    };
    return style;
}

}  // namespace

// The error pointer must not be null, as a failed folder creation writes through it. A folder that
// already exists counts as success.
bool WriteFormPictures(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const SkinStyle& s = FormStyle();
    const std::pair<QImage, const char*> pictures[] = {
        {PanelPicture(s), "skin.bmp"},
        {BarPicture(s), "polosa.bmp"},
        {ThumbPicture(s), "shtuka.bmp"},
        {DisplayPicture(s), "display_info.bmp"},
    };
    QByteArray list = "<RCC><qresource prefix=\"/form\">\n";
    for (const auto& [image, name] : pictures) {
        // One name serves both the saved file and its list entry, so the two cannot drift apart. A
        // failed save returns before the list is written.
        if (!SaveBitmap(image, folder + '/' + QLatin1String(name), error)) return false;
        list += "<file>" + QByteArray(name) + "</file>\n";
    }
    list += "</qresource></RCC>\n";
    // Written last: the build takes the list as the sign that the pictures are there.
    return SaveText(list, folder + QStringLiteral("/form_pictures.qrc"), error);
}

}  // namespace ksr::skin_art
