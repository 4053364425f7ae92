// Takes the X shape off a window, as a window manager that ignores shapes shows it:
//   shape_clear <window id>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    xcb_generic_error_t* e =
        xcb_request_check(c, xcb_shape_mask_checked(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE));
    if (e) std::fprintf(stderr, "shape_clear: X error %d\n", e->error_code);
    std::free(e);
    xcb_disconnect(c);
    return e ? 1 : 0;
}
