// The shipped skins: their colours, textures and the colour file's two values.
#include "skin_art.h"

namespace ksr::skin_art {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference and references to its elements.
const std::vector<SkinStyle>& Skins() {
    // Values are matched to SkinStyle's fields by position. Most neighbours are QColor, so two
    // swapped entries still compile and just give a wrong-looking skin; a field added in the
    // middle of the struct needs a value at the same place in each entry. The gradient stops rise
    // in y from 0 to 344, which is kSkinHeight.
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

// Red lands in the low byte, the reverse of QRgb's order, and alpha is dropped. Ocean's background
// (8, 22, 42) becomes 0x002A1608, or 2758152. Each channel is 0 to 255, so the three never overlap
// and the top byte stays zero.
quint32 ColourValue(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace ksr::skin_art
