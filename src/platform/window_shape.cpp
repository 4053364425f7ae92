#include "platform/window_shape.h"

#include <QGuiApplication>
#include <QWidget>
#include <climits>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/regions.h"

namespace ksr {

namespace {

bool SetX11Shape(QWidget* window, const QRegion& device_region) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return false;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(device_region.rectCount()));
    for (const QRect& r : device_region) {
        rects.push_back({int16_t(std::max(SHRT_MIN, r.x())), int16_t(std::max(SHRT_MIN, r.y())),
                         uint16_t(std::min(int(USHRT_MAX), r.width())), uint16_t(std::min(int(USHRT_MAX), r.height()))});
    }
    // Qt's own mask would be mapped from logical pixels and replace this one.
    if (!window->mask().isEmpty()) window->clearMask();
    // The bounding shape also bounds input, so clicks outside it reach the window behind.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         xcb_window_t(window->winId()), 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
    return true;
}

}  // namespace

void SetWindowDeviceShape(QWidget* window, const QRegion& device_region, qreal device_pixel_ratio) {
    // An empty shape would mean no shape at all: keep one pixel.
    const QRegion shape = device_region.isEmpty() ? QRegion(0, 0, 1, 1) : device_region;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && SetX11Shape(window, shape)) return;
    window->setMask(LogicalCover(shape, device_pixel_ratio));
}

}  // namespace ksr
