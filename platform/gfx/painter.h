// Draws into a framebuffer on behalf of one window. Coordinates are the
// window's (origin at its lower-left corner, y upward); every pixel written
// lies inside the clip region, given in screen coordinates, and inside the
// screen. Everything drawn is added to the framebuffer's damage: exactly for
// fills, as the clipped bounding box for lines, text and icons.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "base/icon_image.h"
#include "gfx/color.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm::gfx {

class Font;
struct Glyph;
struct MnemonicText;

class Painter {
  public:
    // `font` may be null: text operations then draw nothing.
    Painter(Framebuffer& target, Region clip, Point origin, const Font* font);

    const Region& clip() const { return clip_; }  // screen coordinates, within the screen
    Point origin() const { return origin_; }
    Framebuffer& target() const { return fb_; }
    const Font* font() const { return font_; }

    void fill_rect(Rect r, Color c);
    void invert_rect(Rect r);
    // Both ends included, in either order.
    void hline(std::int32_t x0, std::int32_t x1, std::int32_t y, Color c);
    void vline(std::int32_t x, std::int32_t y0, std::int32_t y1, Color c);
    void line(Point from, Point to, Color c);
    // A border `width` pixels thick just inside `r`.
    void frame_rect(Rect r, Color c, int width = 1);
    // A raised edge `width` pixels thick just inside `r`: light on the top
    // and left, dark on the bottom and right (swap the colours to sink it).
    void draw_3d_edge(Rect r, Color light, Color dark, int width = 1);
    // The dotted rectangle that marks keyboard focus: every other pixel of
    // the outline inverted, so drawing it twice removes it.
    void draw_focus_rect(Rect r);

    void draw_text(Point baseline_left, std::string_view cp437, Color c, bool mnemonics = false);
    // `dt_flags` takes the DT_* alignment flags and DT_MNEMONIC (see
    // text_layout.h); the text never draws outside `r`.
    void draw_text_in_rect(Rect r, std::string_view cp437, Color c, std::uint32_t dt_flags);

    // Draws `icon` scaled to `dest` (see icon_sampler.h); an invalid icon draws nothing.
    void draw_icon(const IconImage& icon, Rect dest);
    // The message-box question icon: a round badge with a white "?" centred
    // in the largest square that fits `r` (at most 4096 pixels across).
    void draw_question_icon(Rect r);

    // Copies the pixels of `r` from `source` (a saved screen of the same
    // layout) into the same place of the target.
    void copy_from(const Framebuffer& source, Rect r);
    // Moves the pixels of `src` within the target so that its lower-left
    // corner lands on `dest`; overlapping areas are handled.
    void copy_rect(Rect src, Point dest);

  private:
    Rect to_screen(Rect r) const { return r.translated(origin_.x, origin_.y); }
    // Calls f(part) for each non-empty part of `screen_rect` inside the clip.
    template <typename F>
    void for_each_visible(Rect screen_rect, F&& f) const;
    void damage_within(Rect screen_rect);
    void draw_glyph(const Glyph& g, std::int64_t pen_x, std::int32_t baseline_y, Color c);
    void draw_line_of_text(Point baseline_screen, const MnemonicText& text, Color c);
    void blend_disc(Rect square, Color c);

    Framebuffer& fb_;
    Region clip_;
    std::vector<Rect> clip_rects_;
    Rect clip_bounds_;
    Point origin_;
    const Font* font_;
};

}  // namespace vwm::gfx
