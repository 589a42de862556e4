// The floor for a program that shows one window on a Wayland compositor:
// connect, one xdg_toplevel of 768x512 (or the size given as WIDTHxHEIGHT;
// a size the compositor's configure gives wins, as a tiling one does), one
// wl_shm buffer from a memfd filled once, one commit, and the end once the
// compositor's frame callback for it is back (status 0). With --stay it
// keeps the window up until the compositor closes it (status 0) or goes
// away (status 4): a client for the test harness to look at.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

// Shared by the listeners, which receive it as their data pointer, and by main, which dispatches
// events until the flag it waits for turns true. The three globals stay null if the compositor
// does not announce them.
struct State {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    bool configured = false;
    bool framed = false;
    bool closed = false;
    // Starts at the default, may be replaced by the command line, and then by the first configure
    // if that names a size.
    int width = 768;
    int height = 512;
};

// Called for each global the compositor announces; binds the three the program needs and ignores
// the rest.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* s = static_cast<State*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        s->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        s->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        s->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

// A client that leaves pings unanswered may be treated as hung, so the serial is sent straight
// back.
void on_ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wm_base_listener = {on_ping};

// Ends a configure sequence. The serial has to be acknowledged before the commit that answers it,
// and main attaches no buffer until configured is set. Later configures, as with --stay, are
// acknowledged here too.
void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<State*>(data)->configured = true;
}
const xdg_surface_listener surface_listener = {on_surface_configure};

void on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* s = static_cast<State*>(data);
    // A width or height of 0 means the client may choose, so the current size stays. The toplevel
    // event arrives before the surface event that sets configured, so the first sequence can still
    // change the size; later ones are ignored because the buffer has been made by then.
    if (!s->configured && width > 0 && height > 0) {
        s->width = width;
        s->height = height;
    }
}
void on_toplevel_close(void* data, xdg_toplevel*) {
    static_cast<State*>(data)->closed = true;
}
// These two events belong to later versions of xdg_wm_base than the version 1 bound above; the
// empty handlers fill their slots in the listener.
void on_toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void on_toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close, on_toplevel_bounds,
                                                 on_toplevel_capabilities};

// The callback fires once, so it is destroyed here after the flag that ends main's second wait is
// set.
void on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    static_cast<State*>(data)->framed = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener frame_listener = {on_frame_done};

int fail(const char* what) {
    std::fprintf(stderr, "yardstick_wayland: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    State s;
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        // Catches trailing characters: "800x600" converts two fields and is accepted, "800x600a"
        // converts three and "800x" just one, and both are refused. If several sizes are given,
        // the last one wins.
        char rest = 0;
        if (std::strcmp(argv[i], "--stay") == 0) {
            stay = true;
        } else if (std::sscanf(argv[i], "%dx%d%c", &s.width, &s.height, &rest) != 2 || s.width < 1 ||
                   s.height < 1 || s.width > 16384 || s.height > 16384) {
            std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT] [--stay]\n", argv[0]);
            return 2;
        }
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return fail("cannot connect to the compositor");
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    // The roundtrip returns after the compositor has handled the registry request, so its globals
    // have been through on_global before the null checks below.
    wl_display_roundtrip(display);
    if (s.compositor == nullptr || s.shm == nullptr || s.wm_base == nullptr)
        return fail("the compositor offers no wl_compositor, wl_shm or xdg_wm_base");
    xdg_wm_base_add_listener(s.wm_base, &wm_base_listener, &s);

    wl_surface* surface = wl_compositor_create_surface(s.compositor);
    xdg_surface* xsurface = xdg_wm_base_get_xdg_surface(s.wm_base, surface);
    xdg_surface_add_listener(xsurface, &surface_listener, &s);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xsurface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, &s);
    xdg_toplevel_set_title(toplevel, "yardstick");
    xdg_toplevel_set_app_id(toplevel, "yardstick");
    // This commit carries no buffer: it asks the compositor for the first configure. Attaching a
    // buffer before that configure is acknowledged would be a protocol error.
    wl_surface_commit(surface);
    while (!s.configured) {
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before configuring the window");
    }

    // Four bytes per pixel and no padding: 768x512 gives a stride of 3072 and 1,572,864 bytes. The
    // largest size the command line accepts, 16384x16384, comes to 1,073,741,824 bytes, which
    // still fits the 32-bit pool size.
    const int stride = s.width * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(s.height);
    const int fd = memfd_create("yardstick", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        return fail("cannot make the buffer's memory");
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return fail("cannot map the buffer's memory");
    // The teal of an emulated desktop; any colour costs the same.
    auto* p = static_cast<std::uint32_t*>(pixels);
    for (std::size_t i = 0; i < bytes / 4; ++i)
        p[i] = 0xFF008080u;
    wl_shm_pool* pool = wl_shm_create_pool(s.shm, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, s.width, s.height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the mapping does not depend on the descriptor,
    // so both can be let go as soon as the buffer exists.
    wl_shm_pool_destroy(pool);
    close(fd);

    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, s.width, s.height);
    // The frame request is part of the surface's pending state, so it must come before the commit
    // for the callback to belong to this frame.
    wl_callback_add_listener(wl_surface_frame(surface), &frame_listener, &s);
    wl_surface_commit(surface);
    while (!s.framed) {
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before the first frame");
    }
    int status = 0;
    // Without --stay the loop is skipped. A close that arrived while waiting for the frame has
    // already set closed, so the loop then ends at once with status 0.
    while (stay && !s.closed) {
        if (wl_display_dispatch(display) < 0) {
            status = 4;
            break;
        }
    }
    munmap(pixels, bytes);
    wl_buffer_destroy(buffer);
    // Roles go before what they were made from: toplevel, xdg_surface, wl_surface, and then the
    // wm_base. The protocol treats the reverse order as an error.
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(xsurface);
    wl_surface_destroy(surface);
    xdg_wm_base_destroy(s.wm_base);
    wl_shm_destroy(s.shm);
    wl_compositor_destroy(s.compositor);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
