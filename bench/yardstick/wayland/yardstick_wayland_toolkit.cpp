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
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "yardstick_window.h"

namespace {

// State the seat and keyboard listeners share through their data pointer. It sits on main's stack,
// so main must not return while events are still dispatched. A null keymap means none has compiled
// yet, and main's wait loop tests just that.
struct Seat {
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
};

// The event hands over the descriptor, so it is closed here whatever the format; the mapping stays
// valid after the close.
void on_keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    auto* s = static_cast<Seat*>(data);
    // mmap refuses a length of zero, so size 0 is turned into the same MAP_FAILED that a failed
    // mapping gives and one test below covers both.
    void* text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || text == MAP_FAILED)
        return;
    // xkbcommon reads up to a NUL, which the XKB_V1 format promises at the end of the text. The
    // compiled keymap keeps no pointer into the mapping, so it can be unmapped next.
    s->keymap = xkb_keymap_new_from_string(s->xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                           XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
}
// This and the other empty handlers must exist: libwayland aborts when an event arrives for a null
// listener slot.
void on_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void on_key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) {}
void on_repeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
// The slots are called by position, so their order is the protocol's. The sixth, for the repeat
// rate, is sent from version 4 on, and the seat is bound at 5.
const wl_keyboard_listener keyboard_listener = {on_keymap, on_enter,     on_leave,
                                                on_key,    on_modifiers, on_repeat};

// The event comes again whenever devices come or go; the null test keeps it to one keyboard
// object. caps is a bit set with the keyboard at 2: 3 (pointer and keyboard) passes, 5 (pointer
// and touch) does not.
void on_capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    auto* s = static_cast<Seat*>(data);
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && s->keyboard == nullptr) {
        s->keyboard = wl_seat_get_keyboard(seat);
        // Added before control returns to the dispatch loop, so the keymap event that answers the
        // request cannot slip past.
        wl_keyboard_add_listener(s->keyboard, &keyboard_listener, s);
    }
}
void on_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener = {on_capabilities, on_seat_name};

// One line of `text` at (x, baseline) in black, glyph by glyph.
void draw_text(pixman_image_t* target, FT_Face face, const char* text, int x, int baseline) {
    // pixman colours have 16 bits a channel; alpha 0xFFFF is opaque.
    pixman_color_t black = {0, 0, 0, 0xFFFF};
    pixman_image_t* ink = pixman_image_create_solid_fill(&black);
    for (const char* c = text; *c != '\0'; ++c) {
        // Each byte is taken as one character code, so the text should be ASCII. The cast keeps a
        // byte such as 0xE9 at 233 and not negative. A glyph that fails to load is left out and
        // does not move the pen.
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        // A space has no bitmap but still has an advance, so only the drawing is skipped.
        if (b.width > 0 && b.rows > 0) {
            // pixman takes rows of whole 32-bit words: the glyph is copied into such.
            const unsigned stride = (b.width + 3) & ~3u;
            // A glyph 7 wide and 9 high has stride (7 + 3) & ~3 = 8, so 8 / 4 * 9 = 18 words. The
            // vector starts zeroed, which leaves the padding bytes blank.
            std::vector<std::uint32_t> rows(stride / 4 * b.rows);
            // FreeType's pitch can differ from the width, so source and target rows step
            // separately and only b.width bytes are copied.
            for (unsigned r = 0; r < b.rows; ++r)
                std::memcpy(reinterpret_cast<std::uint8_t*>(rows.data()) + r * stride, b.buffer + r * b.pitch,
                            b.width);
            // The mask borrows the vector's memory, so it has to be released before rows goes out
            // of scope.
            pixman_image_t* mask =
                pixman_image_create_bits(PIXMAN_a8, static_cast<int>(b.width), static_cast<int>(b.rows),
                                         rows.data(), static_cast<int>(stride));
            if (mask != nullptr) {
                // bitmap_left counts right from the pen and bitmap_top up from the baseline: with
                // baseline 16 and top 9 the first row lands at y 7. The mask's coverage blends the
                // ink over the background.
                pixman_image_composite32(PIXMAN_OP_OVER, ink, mask, target, 0, 0, 0, 0,
                                         x + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top,
                                         static_cast<int>(b.width), static_cast<int>(b.rows));
                pixman_image_unref(mask);
            }
        }
        // The advance is in 64ths of a pixel: 448 >> 6 is 7 pixels.
        x += static_cast<int>(face->glyph->advance.x >> 6);
    }
    pixman_image_unref(ink);
}

}  // namespace

int main(int argc, char** argv) {
    yardstick::Window w;
    char rest = 0;
    // The trailing %c catches leftovers: "800x600" converts two items and passes, "800x600z"
    // converts three and is refused.
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%dx%d%c", &w.width, &w.height, &rest) != 2 ||
                                   w.width < 1 || w.height < 1 || w.width > 16384 || w.height > 16384))) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    const char* me = "yardstick_wayland_toolkit";
    Seat seat;
    seat.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Both hooks must be set before connect(), whose round trip is when the globals are announced.
    w.other_data = &seat;
    // Without captures the lambda converts to the plain function pointer Window holds, so the Seat
    // travels through other_data. Only the first seat announced is bound.
    w.other_global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface) {
        auto* s = static_cast<Seat*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && s->seat == nullptr) {
            s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
            wl_seat_add_listener(s->seat, &seat_listener, s);
        }
    };
    if (!w.connect())
        return yardstick::fail(me,
                               "cannot connect to a compositor with wl_compositor, wl_shm and xdg_wm_base");
    w.show("yardstick");

    // The font, while the compositor answers.
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    // fontconfig expects the configured rules and then the defaults to be applied to a pattern
    // before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This finds the nearest font, so a system without the named one still gets a file.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    // The order counts: each step uses what the one before it produced. file points into match,
    // which therefore lives on until the end. Width 0 in the size call means the same as the
    // height, 12 pixels.
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, reinterpret_cast<const char*>(file), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, 12) != 0)
        return yardstick::fail(me, "no font");
    // The keymap too, where the seat has a keyboard.
    if (!w.wait_configured())
        return yardstick::fail(me, "the compositor went away before configuring the window");
    // A seat without a keyboard leaves seat.keyboard null and the loop is skipped.
    while (seat.keyboard != nullptr && seat.keymap == nullptr) {
        if (wl_display_dispatch(w.display) < 0)
            return yardstick::fail(me, "the compositor went away before the keymap");
    }
    if (!w.make_buffer())
        return yardstick::fail(me, "cannot make the buffer's memory");
    // The image draws straight into the shared buffer without a copy, so it can only be made once
    // make_buffer has mapped the final size. Its format has the same layout as the buffer's
    // XRGB8888.
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, w.width, w.height, w.pixels, w.width * 4);
    // Each 8-bit value is doubled to fill 16 bits: 0xFA becomes 0xFAFA.
    pixman_color_t background = {0xFAFA, 0xF9F9, 0xF5F5, 0xFFFF};
    pixman_box32_t all = {0, 0, w.width, w.height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &background, 1, &all);
    draw_text(target, face, "VANTREL Version 1.0", 8, 16);
    if (!w.present())
        return yardstick::fail(me, "the compositor went away before the first frame");
    // Released while its pixels are still mapped, as close_all unmaps them. The face likewise goes
    // before its library.
    pixman_image_unref(target);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    // Without a keyboard the keymap is null, which this call accepts.
    xkb_keymap_unref(seat.keymap);
    xkb_context_unref(seat.xkb);
    w.close_all();
    return 0;
}
