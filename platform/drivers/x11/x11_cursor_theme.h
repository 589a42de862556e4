// The pointer shapes from the desktop's cursor theme, through xcb-cursor:
// the theme Xcursor.theme or XCURSOR_THEME names, at the size XCURSOR_SIZE
// or Xcursor.size names, else at one that grows with Xft.dpi. A shape the
// theme lacks, or a server without the RENDER cursors a theme needs, gets
// the glyph of the standard cursor font. Each shape is made once, when it
// is first asked for.
#pragma once

#include <xcb/xcb.h>

#include <array>

#include "display/cursor_shape.h"

struct xcb_cursor_context_t;

namespace vwm {

class X11CursorTheme {
  public:
    X11CursorTheme(xcb_connection_t* c, const xcb_screen_t& screen);
    ~X11CursorTheme();
    X11CursorTheme(const X11CursorTheme&) = delete;
    X11CursorTheme& operator=(const X11CursorTheme&) = delete;

    xcb_cursor_t cursor(CursorShape shape);
    // The cursor if it was made already, else 0.
    xcb_cursor_t made(CursorShape shape) const;

  private:
    xcb_cursor_t from_font(CursorShape shape);

    xcb_connection_t* c_;
    const xcb_screen_t& screen_;
    xcb_cursor_context_t* context_ = nullptr;
    bool context_tried_ = false;
    xcb_font_t font_ = 0;
    std::array<xcb_cursor_t, 6> cursors_{};
};

}  // namespace vwm
