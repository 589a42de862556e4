// What both Wayland yardsticks do alike: connect, bind the globals (and
// hand any other to the caller), one xdg_toplevel whose first configure's
// size wins, one wl_shm buffer from a memfd, one commit, and the wait for
// its frame callback. Header-only, so that each program links only its
// own libraries.
#pragma once

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace yardstick {

// Callers go through connect, show, wait_configured, make_buffer, present and close_all in that
// order, since each uses what the earlier ones set. The listeners keep the object's address, so it
// must not be moved or copied once connect has run. The three flags change only in callbacks,
// which run inside the dispatch calls on the caller's own thread.
struct Window {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* xsurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    // Length of the mapping at pixels in bytes; a pixel takes four.
    std::size_t bytes = 0;
    // Once set, it also freezes width and height, so the buffer and its damage keep agreeing on
    // the size.
    bool configured = false;
    bool framed = false;
    bool closed = false;
    int width = 768;
    int height = 512;
    // Globals the program binds itself: other_global(other_data, registry,
    // name, interface). A plain function, so that the bare yardstick needs
    // nothing of the C++ runtime.
    void (*other_global)(void* data, wl_registry*, std::uint32_t, const char*) = nullptr;
    void* other_data = nullptr;

    // Connects and binds; false when the compositor lacks what a window needs.
    bool connect();
    // The toplevel and its first (empty) commit.
    void show(const char* title);
    // Waits for the first configure; false when the compositor went away.
    bool wait_configured() {
        // Each dispatch blocks until events arrive and runs their callbacks, one of which sets the
        // flag.
        while (!configured) {
            if (wl_display_dispatch(display) < 0)
                return false;
        }
        return true;
    }
    // The buffer at the configured size, its pixels mapped for drawing.
    bool make_buffer();
    // Attaches and commits it, then waits for its frame callback.
    bool present();
    void close_all();
};

// Gives back the exit status, so that main can report and return in one statement.
inline int fail(const char* program, const char* what) {
    std::fprintf(stderr, "%s: %s\n", program, what);
    return 2;
}

namespace detail {

// Runs for each global during connect's round trip. What the window needs is bound here; any other
// interface goes to the program's hook, if it set one.
inline void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t) {
    auto* w = static_cast<Window*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // Version 4 is the first whose surfaces have damage_buffer, which present uses.
        w->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        w->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (w->other_global != nullptr) {
        w->other_global(w->other_data, registry, name, interface);
    }
}
inline void on_global_remove(void*, wl_registry*, std::uint32_t) {}
inline const wl_registry_listener registry_listener = {on_global, on_global_remove};

// A client that leaves pings unanswered may be taken for hung.
inline void on_ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
inline const xdg_wm_base_listener wm_base_listener = {on_ping};

// This event closes a configure sequence: the toplevel's size has come before it, so width and
// height are final when configured turns true. The serial has to be acknowledged before the commit
// that attaches the buffer.
inline void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Window*>(data)->configured = true;
}
inline const xdg_surface_listener surface_listener = {on_surface_configure};

inline void on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                  wl_array*) {
    auto* w = static_cast<Window*>(data);
    // Zero means that the client may choose, so 0x0 keeps the default 768x512, while 1024x700
    // replaces it. Sizes sent after the first configure are ignored.
    if (!w->configured && width > 0 && height > 0) {
        w->width = width;
        w->height = height;
    }
}
// Only noted here; a program that stays up tests the flag between dispatches.
inline void on_toplevel_close(void* data, xdg_toplevel*) {
    static_cast<Window*>(data)->closed = true;
}
// This event and the next belong to later versions than the 1 bound above, so they are not sent;
// the handlers just fill the listener's slots.
inline void on_toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
inline void on_toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
inline const xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close,
                                                        on_toplevel_bounds, on_toplevel_capabilities};

// A frame callback fires once, so its object is destroyed here.
inline void on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    static_cast<Window*>(data)->framed = true;
    wl_callback_destroy(callback);
}
inline const wl_callback_listener frame_listener = {on_frame_done};

}  // namespace detail

inline bool Window::connect() {
    // Null picks the display named by the environment.
    display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &detail::registry_listener, this);
    // Returns once the compositor has handled the registry request, so the globals it offers have
    // gone through on_global before the test below.
    wl_display_roundtrip(display);
    if (compositor == nullptr || shm == nullptr || wm_base == nullptr)
        return false;
    xdg_wm_base_add_listener(wm_base, &detail::wm_base_listener, this);
    return true;
}

// The listeners are in place before the commit that asks for the first configure. xdg-shell wants
// that commit to carry no buffer: one may be attached only after the configure is acknowledged.
inline void Window::show(const char* title) {
    surface = wl_compositor_create_surface(compositor);
    xsurface = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xsurface, &detail::surface_listener, this);
    toplevel = xdg_surface_get_toplevel(xsurface);
    xdg_toplevel_add_listener(toplevel, &detail::toplevel_listener, this);
    xdg_toplevel_set_title(toplevel, title);
    xdg_toplevel_set_app_id(toplevel, "yardstick");
    wl_surface_commit(surface);
}

inline bool Window::make_buffer() {
    const int stride = width * 4;
    // At 768x512 the stride is 3072 and the size 1572864 bytes. At 16384x16384 it is 1073741824,
    // which still fits the 32-bit size the pool takes.
    bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("yardstick", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        return false;
    // Shared, so that what is drawn here shows in the compositor's own mapping of the file.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    pixels = static_cast<std::uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the descriptor sent to the compositor is a
    // duplicate, so both can go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

inline bool Window::present() {
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
    // The callback belongs to the next commit, so it must be asked for before it.
    wl_callback_add_listener(wl_surface_frame(surface), &detail::frame_listener, this);
    wl_surface_commit(surface);
    // The dispatch also flushes the requests queued above.
    while (!framed) {
        if (wl_display_dispatch(display) < 0)
            return false;
    }
    return true;
}

// Goes from the inside out, as xdg-shell requires: the toplevel before its xdg_surface, that
// before the wl_surface, and the shell global after them. The null tests let it run after a
// partial setup. The pointers are not cleared, so it may be called only once.
inline void Window::close_all() {
    if (pixels != nullptr)
        munmap(pixels, bytes);
    if (buffer != nullptr)
        wl_buffer_destroy(buffer);
    if (toplevel != nullptr)
        xdg_toplevel_destroy(toplevel);
    if (xsurface != nullptr)
        xdg_surface_destroy(xsurface);
    if (surface != nullptr)
        wl_surface_destroy(surface);
    if (wm_base != nullptr)
        xdg_wm_base_destroy(wm_base);
    if (shm != nullptr)
        wl_shm_destroy(shm);
    if (compositor != nullptr)
        wl_compositor_destroy(compositor);
    if (registry != nullptr)
        wl_registry_destroy(registry);
    if (display != nullptr)
        wl_display_disconnect(display);
}

}  // namespace yardstick
