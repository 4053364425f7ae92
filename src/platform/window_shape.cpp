/*
 * Shapes a window and answers questions about the X session by talking to the server over Qt's own
 * xcb connection. Every entry point starts from X11Connection, whose null result means there is no
 * X11: the queries then answer false and shaping falls back to Qt's mask. The queries each wait
 * for the server's reply, while the shape request is only sent.
 */
#include "platform/window_shape.h"

#include <QGuiApplication>
#include <QWidget>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/regions.h"

namespace ksr {

namespace {

// The connection belongs to Qt, so callers use it but never disconnect it.
xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves freeing them to the caller. A failed request gives
// a null reply, so each user tests the pointer before reading it.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The screen DISPLAY names (":0.1" is screen 1), as Xlib and xcb pick it.
int DisplayScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0) return 0;
    bool ok = false;
    const int n = display.mid(dot + 1).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen when the number is too high: with two screens, 5 steps once and
    // stays on the second.
    for (int n = DisplayScreenNumber(); n > 0 && it.rem > 1; --n) xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// With only_if_exists set, a name nobody has interned gives XCB_ATOM_NONE, which callers take as
// the feature being absent.
xcb_atom_t Atom(xcb_connection_t* c, const char* name, bool only_if_exists = true) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, only_if_exists, uint16_t(strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the given type (empty when it has none).
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    if (property == XCB_ATOM_NONE) return {};
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, false, w, property, type, 0, 4096), nullptr), &std::free);
    if (!r || r->format != 32 || r->type != type) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

bool SetX11Shape(QWidget* window, const QRegion& device_region) {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    // This data is cached by the connection and must not be freed, so it is not held in a Reply.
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
    // xcb buffers requests; without the flush the new shape could wait until something else sends
    // the buffer.
    xcb_flush(c);
    return true;
}

}  // namespace

bool ManagerMovesWindows() {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    const xcb_window_t root = RootWindow(c);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    // A manager that has gone leaves its root properties behind: its check window must still
    // name itself.
    const std::vector<uint32_t> wm = Property32(c, root, check, XCB_ATOM_WINDOW);
    // If the check window is gone, its property reads as empty and the comparison fails. The empty
    // test must come first, as wm[0] needs an element.
    if (wm.empty() || Property32(c, wm[0], check, XCB_ATOM_WINDOW) != std::vector<uint32_t>{wm[0]}) return false;
    const xcb_atom_t move = Atom(c, "_NET_WM_MOVERESIZE");
    if (move == XCB_ATOM_NONE) return false;
    for (uint32_t a : Property32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
        if (a == move) return true;
    }
    return false;
}

bool CompositorRuns() {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DisplayScreenNumber());
    // The atom is created if missing, so the owner query names a valid selection even when no
    // compositor has ever run. Screen 0 asks for "_NET_WM_CM_S0".
    const xcb_atom_t selection = Atom(c, name.constData(), false);
    Reply<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return r && r->owner != XCB_WINDOW_NONE;
}

bool PointerButtonHeld() {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c, xcb_query_pointer(c, RootWindow(c)), nullptr),
                                       &std::free);
    constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                  XCB_BUTTON_MASK_5;
    // The mask also carries modifier keys such as Shift, so only the button bits are tested.
    return r && (r->mask & kButtons) != 0;
}

void SetWindowDeviceShape(QWidget* window, const QRegion& device_region, qreal device_pixel_ratio) {
    // An empty shape would mean no shape at all: keep one pixel.
    const QRegion shape = device_region.isEmpty() ? QRegion(0, 0, 1, 1) : device_region;
    // The mask below also serves an X server without the shape extension. At a ratio of 2, device
    // columns 0 to 3 become logical columns 0 and 1.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && SetX11Shape(window, shape)) return;
    window->setMask(LogicalCover(shape, device_pixel_ratio));
}

}  // namespace ksr
