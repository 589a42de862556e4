// The floor for a program that shows one window on a Wayland compositor:
// connect, one xdg_toplevel of 768x512 (or the size given as WIDTHxHEIGHT;
// a size the compositor's configure gives wins, as a tiling one does), one
// wl_shm buffer from a memfd filled once, one commit, and the end once the
// compositor's frame callback for it is back (status 0). With --stay it
// keeps the window up until the compositor closes it (status 0) or goes
// away (status 4): a client for the test harness to look at.
#include <cstdio>
#include <cstring>

#include "yardstick_window.h"

int main(int argc, char** argv) {
    yardstick::Window w;
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        char rest = 0;
        if (std::strcmp(argv[i], "--stay") == 0) {
            stay = true;
        } else if (std::sscanf(argv[i], "%dx%d%c", &w.width, &w.height, &rest) != 2 || w.width < 1 ||
                   w.height < 1 || w.width > 16384 || w.height > 16384) {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT] [--stay]\n", argv[0]);
            return 2;
        }
    }
    const char* me = "yardstick_wayland";
    if (!w.connect())
        return yardstick::fail(me,
                               "cannot connect to a compositor with wl_compositor, wl_shm and xdg_wm_base");
    w.show("yardstick");
    if (!w.wait_configured())
        return yardstick::fail(me, "the compositor went away before configuring the window");
    if (!w.make_buffer())
        return yardstick::fail(me, "cannot make the buffer's memory");
    // The teal of an emulated desktop; any colour costs the same.
    for (std::size_t i = 0; i < w.bytes / 4; ++i)
        w.pixels[i] = 0xFF008080u;
    if (!w.present())
        return yardstick::fail(me, "the compositor went away before the first frame");
    int status = 0;
    while (stay && !w.closed) {
        if (wl_display_dispatch(w.display) < 0) {
            status = 4;
            break;
        }
    }
    w.close_all();
    return status;
}
