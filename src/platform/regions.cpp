#include "platform/regions.h"

#include <vector>

namespace ksr {

QRegion RoundButtonRegion() { return QRegion(7, 7, 32, 32, QRegion::Ellipse); }

QRegion RoundedRectButtonRegion() {
    const int l = 6, t = 3, r = 36, b = 21, d = 10;
    QRegion region(l + d / 2, t, (r - l) - d, b - t);
    region += QRegion(l, t + d / 2, r - l, (b - t) - d);
    region += QRegion(l, t, d, d, QRegion::Ellipse);
    region += QRegion(r - d, t, d, d, QRegion::Ellipse);
    region += QRegion(l, b - d, d, d, QRegion::Ellipse);
    region += QRegion(r - d, b - d, d, d, QRegion::Ellipse);
    return region;
}

QRegion OpaqueRegion(const QImage& picture, QRgb key) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    key |= 0xFF000000u;
    std::vector<QRect> rects;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (line[x] | 0xFF000000u) == key) ++x;
            const int start = x;
            while (x < img.width() && (line[x] | 0xFF000000u) != key) ++x;
            if (x > start) rects.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // Row runs are already y-x banded, which setRects requires.
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace ksr
