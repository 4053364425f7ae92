#include "platform/regions.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace ksr {

QPainterPath RoundButtonOutline() {
    QPainterPath path;
    path.addEllipse(QRectF(7, 7, 32, 32));
    return path;
}

QPainterPath RoundedRectButtonOutline() {
    QPainterPath path;
    path.addRoundedRect(QRectF(6, 3, 30, 18), 5, 5);
    return path;
}

QRegion DevicePixelsOf(const QPainterPath& outline, QSize logical_size, qreal device_pixel_ratio) {
    const QSize size = (QSizeF(logical_size) * device_pixel_ratio).toSize();
    if (size.isEmpty()) return {};
    // Qt's rasteriser, without smoothing, takes a pixel when its centre is inside: the same
    // pixels a painter clipped to the outline draws.
    QImage raster(size, QImage::Format_RGB32);
    raster.fill(Qt::black);
    {
        QPainter p(&raster);
        p.scale(device_pixel_ratio, device_pixel_ratio);
        p.fillPath(outline, Qt::white);
    }
    return OpaqueRegion(raster, qRgb(0, 0, 0));
}

QRegion LogicalCover(const QRegion& device, qreal device_pixel_ratio) {
    if (device_pixel_ratio == 1.0 || device.isEmpty()) return device;
    // A centre on the line between two logical pixels counts for both: Qt may map that device
    // pixel to either of them.
    auto first = [device_pixel_ratio](int device_pixel) {
        return int(std::floor((device_pixel + 0.5) / device_pixel_ratio - 1e-9));
    };
    auto last = [device_pixel_ratio](int device_pixel) {
        return int(std::floor((device_pixel + 0.5) / device_pixel_ratio + 1e-9));
    };
    const QRect bounds = device.boundingRect();
    const QPoint origin(first(bounds.left()), first(bounds.top()));
    QImage cover(last(bounds.right()) - origin.x() + 1, last(bounds.bottom()) - origin.y() + 1, QImage::Format_RGB32);
    cover.fill(Qt::black);
    {
        QPainter p(&cover);
        for (const QRect& r : device) {
            const QPoint tl(first(r.left()), first(r.top())), br(last(r.right()), last(r.bottom()));
            p.fillRect(QRect(tl - origin, br - origin), Qt::white);
        }
    }
    return OpaqueRegion(cover, qRgb(0, 0, 0)).translated(origin);
}

QRegion OpaqueRegion(const QImage& picture, QRgb key) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    key |= 0xFF000000u;
    std::vector<QRect> rects;
    // The sizes are read once: QImage's accessors are calls into the library, not inline.
    const int width = img.width(), height = img.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] | 0xFF000000u) == key) ++x;
            const int start = x;
            while (x < width && (line[x] | 0xFF000000u) != key) ++x;
            if (x > start) rects.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    // Row runs are already y-x banded, which setRects requires.
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace ksr
