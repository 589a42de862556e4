// The floor for a toolkit's first frame on a Wayland compositor: what the
// bare yardstick does (one xdg_toplevel of 768x512, or the compositor's
// size, one wl_shm buffer, one commit, the end at its frame callback) with
// the work any toolkit does before it, through the libraries VANTREL uses:
// the seat's keymap compiled (xkbcommon) where the seat has a keyboard, the
// system font found (fontconfig) and one line of text drawn with FreeType
// and pixman into the buffer. Status 0 at the frame callback.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

struct State {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    bool configured = false;
    bool framed = false;
    int width = 768;
    int height = 512;
};

void on_keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    auto* s = static_cast<State*>(data);
    void* text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || text == MAP_FAILED)
        return;
    s->keymap = xkb_keymap_new_from_string(s->xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                           XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
}
void on_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void on_key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) {}
void on_repeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener keyboard_listener = {on_keymap, on_enter,     on_leave,
                                                on_key,    on_modifiers, on_repeat};

void on_capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    auto* s = static_cast<State*>(data);
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && s->keyboard == nullptr) {
        s->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(s->keyboard, &keyboard_listener, s);
    }
}
void on_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener = {on_capabilities, on_seat_name};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* s = static_cast<State*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        s->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        s->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        s->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && s->seat == nullptr) {
        s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(s->seat, &seat_listener, s);
    }
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registry_listener = {on_global, on_global_remove};

void on_ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wm_base_listener = {on_ping};

void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<State*>(data)->configured = true;
}
const xdg_surface_listener surface_listener = {on_surface_configure};

void on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* s = static_cast<State*>(data);
    if (!s->configured && width > 0 && height > 0) {
        s->width = width;
        s->height = height;
    }
}
void on_toplevel_close(void*, xdg_toplevel*) {}
void on_toplevel_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void on_toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close, on_toplevel_bounds,
                                                 on_toplevel_capabilities};

void on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    static_cast<State*>(data)->framed = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener frame_listener = {on_frame_done};

int fail(const char* what) {
    std::fprintf(stderr, "yardstick_wayland_toolkit: %s\n", what);
    return 2;
}

// One line of `text` at (x, baseline) in black, glyph by glyph.
void draw_text(pixman_image_t* target, FT_Face face, const char* text, int x, int baseline) {
    pixman_color_t black = {0, 0, 0, 0xFFFF};
    pixman_image_t* ink = pixman_image_create_solid_fill(&black);
    for (const char* c = text; *c != '\0'; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        if (b.width > 0 && b.rows > 0) {
            pixman_image_t* mask =
                pixman_image_create_bits(PIXMAN_a8, static_cast<int>(b.width), static_cast<int>(b.rows),
                                         reinterpret_cast<std::uint32_t*>(b.buffer), b.pitch);
            if (mask != nullptr) {
                pixman_image_composite32(PIXMAN_OP_OVER, ink, mask, target, 0, 0, 0, 0,
                                         x + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top,
                                         static_cast<int>(b.width), static_cast<int>(b.rows));
                pixman_image_unref(mask);
            }
        }
        x += static_cast<int>(face->glyph->advance.x >> 6);
    }
    pixman_image_unref(ink);
}

}  // namespace

int main(int argc, char** argv) {
    State s;
    char rest = 0;
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%dx%d%c", &s.width, &s.height, &rest) != 2 ||
                                   s.width < 1 || s.height < 1 || s.width > 16384 || s.height > 16384))) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return fail("cannot connect to the compositor");
    s.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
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
    wl_surface_commit(surface);

    // The font, while the compositor answers.
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, reinterpret_cast<const char*>(file), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, 12) != 0)
        return fail("no font");
    while (!s.configured || (s.keyboard != nullptr && s.keymap == nullptr)) {
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before configuring the window");
    }

    const int stride = s.width * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(s.height);
    const int fd = memfd_create("yardstick", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        return fail("cannot make the buffer's memory");
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return fail("cannot map the buffer's memory");
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, s.width, s.height,
                                                      static_cast<std::uint32_t*>(pixels), stride);
    pixman_color_t background = {0xFAFA, 0xF9F9, 0xF5F5, 0xFFFF};
    pixman_box32_t all = {0, 0, s.width, s.height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &background, 1, &all);
    draw_text(target, face, "VANTREL Version 1.0", 8, 16);
    wl_shm_pool* pool = wl_shm_create_pool(s.shm, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, s.width, s.height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);

    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, s.width, s.height);
    wl_callback_add_listener(wl_surface_frame(surface), &frame_listener, &s);
    wl_surface_commit(surface);
    while (!s.framed) {
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before the first frame");
    }
    pixman_image_unref(target);
    munmap(pixels, bytes);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    xkb_keymap_unref(s.keymap);
    xkb_context_unref(s.xkb);
    wl_display_disconnect(display);
    return 0;
}
