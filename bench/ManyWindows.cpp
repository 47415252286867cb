// Other programs' windows on the desktop: N top-level windows, shown (under a
// window manager, its clients). Prints "ready" once all are mapped, then
// stays until killed.
//
//   x11_many_windows N
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Creates the windows one by one on the first screen's root, each 200x100 with a white background,
// placed on a 10-pixel staircase (window 45 sits at 50,150 since 45 % 40 = 5 and 45 % 30 = 15),
// titled "other i" through WM_NAME, and asks for structure events so its own MapNotify comes back.
// After one flush it counts MapNotify events, masking off the sent-event bit, and prints "ready"
// exactly when the count reaches N, or at once for N = 0. It then blocks on events until the
// connection fails, freeing each one.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: x11_many_windows N\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::array<std::uint32_t, 2> values{screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(i % 40 * 10),
                          static_cast<std::int16_t>(i % 30 * 10), 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
        const std::string title = "other " + std::to_string(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_map_window(c, w);
    }
    xcb_flush(c);
    int mapped = 0;
    if (count == 0)
        std::puts("ready");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && ++mapped == count) {
            std::puts("ready");
            std::fflush(stdout);
        }
        std::free(e); // NOLINT(cppcoreguidelines-no-malloc): xcb events
    }
    return 0;
}
