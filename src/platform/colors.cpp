/*
 * Turns a TColor into a QColor: system colours are looked up in the application's palette at each
 * call, plain ones are split into bytes.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace ksr {

QColor ToQColor(TColor color) {
    const uint32_t v = uint32_t(color);
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (v & 0xFFu) {
            case 0x01: return QColor(58, 110, 165);  // the desktop colour has no equivalent here
            case 0x07: return palette.color(QPalette::Text);
            case 0x08: return palette.color(QPalette::WindowText);
            case 0x0F: return palette.color(QPalette::Button);
            case 0x12: return palette.color(QPalette::ButtonText);
            default: return palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte: clNavy, 0x00800000, gives (0, 0, 128).
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace ksr
