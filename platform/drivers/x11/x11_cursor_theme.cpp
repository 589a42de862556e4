#include "drivers/x11/x11_cursor_theme.h"

#include <xcb/xcb_cursor.h>

#include <cstdint>

namespace vwm {
namespace {

// Each shape by the names themes give it: the pointer names of CSS, then
// the older names of the cursor font that themes also carry.
std::array<const char*, 2> theme_names(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow:
            return {"default", "left_ptr"};
        case CursorShape::Move:
            return {"move", "fleur"};
        case CursorShape::SizeNS:
            return {"ns-resize", "sb_v_double_arrow"};
        case CursorShape::SizeWE:
            return {"ew-resize", "sb_h_double_arrow"};
        case CursorShape::SizeNWSE:
            return {"nwse-resize", "top_left_corner"};
        case CursorShape::SizeNESW:
            return {"nesw-resize", "top_right_corner"};
    }
    return {"default", "left_ptr"};
}

// Glyphs of the standard cursor font; each glyph's mask is the next one.
constexpr std::array<std::uint16_t, 6> kGlyphs = {68, 52, 116, 108, 134, 136};

}  // namespace

X11CursorTheme::X11CursorTheme(xcb_connection_t* c, const xcb_screen_t& screen) : c_(c), screen_(screen) {}

X11CursorTheme::~X11CursorTheme() {
    if (c_ == nullptr)
        return;
    for (xcb_cursor_t cursor : cursors_) {
        if (cursor != 0)
            xcb_free_cursor(c_, cursor);
    }
    if (font_ != 0)
        xcb_close_font(c_, font_);
    if (context_ != nullptr)
        xcb_cursor_context_free(context_);
}

xcb_cursor_t X11CursorTheme::made(CursorShape shape) const {
    const auto index = static_cast<std::size_t>(shape);
    return index < cursors_.size() ? cursors_[index] : 0;
}

xcb_cursor_t X11CursorTheme::cursor(CursorShape shape) {
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size() || c_ == nullptr)
        return 0;
    if (cursors_[index] != 0)
        return cursors_[index];
    if (!context_tried_) {
        // Reads the desktop's resources and the server's picture formats: a
        // few round trips, once, when the first pointer shape is needed.
        context_tried_ = true;
        if (xcb_cursor_context_new(c_, const_cast<xcb_screen_t*>(&screen_), &context_) < 0)
            context_ = nullptr;
    }
    if (context_ != nullptr) {
        for (const char* name : theme_names(shape)) {
            const xcb_cursor_t found = xcb_cursor_load_cursor(context_, name);
            if (found != XCB_CURSOR_NONE) {
                cursors_[index] = found;
                return found;
            }
        }
    }
    cursors_[index] = from_font(shape);
    return cursors_[index];
}

xcb_cursor_t X11CursorTheme::from_font(CursorShape shape) {
    if (font_ == 0) {
        font_ = xcb_generate_id(c_);
        xcb_open_font(c_, font_, 6, "cursor");
    }
    const std::uint16_t glyph = kGlyphs[static_cast<std::size_t>(shape)];
    const xcb_cursor_t cursor = xcb_generate_id(c_);
    xcb_create_glyph_cursor(c_, cursor, font_, font_, glyph, glyph + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    return cursor;
}

}  // namespace vwm
