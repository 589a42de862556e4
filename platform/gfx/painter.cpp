/*
 * Drawing calls take window coordinates, shift them by the origin and cut the resulting screen
 * rectangle against the clip before any pixel is touched. for_each_visible does that cutting for
 * all shapes except line(), which tests its points one by one. Since y grows upward here and rows
 * are stored top first, row pointers are fetched through flip_y. Code that writes through those
 * pointers must report its own damage with damage_within, whereas plain fills go through the
 * framebuffer's fill and make no such call.
 */
#include "gfx/painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/font.h"
#include "gfx/icon_sampler.h"
#include "gfx/mnemonic_text.h"
#include "gfx/system_colors.h"
#include "gfx/text_layout.h"

namespace vwm::gfx {
namespace {

// Largest question icon drawn; keeps the disc arithmetic far from overflow.
constexpr std::int32_t kMaxIconSide = 4096;

// Spans are clamped to +-2^30: far beyond any screen, and near enough to zero
// that a Rect can hold the whole width.
constexpr std::int64_t kSpanLimit = std::int64_t{1} << 30;

// Sorting first and then adding one to the larger value turns inclusive ends into exclusive edges:
// 5 and 2 become 2 and 6, four pixels. The 64-bit parameters let callers add the origin without
// overflow before the clamp.
Rect span_rect(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
    // Inclusive corners in any order.
    const auto lim = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp(v, -kSpanLimit, kSpanLimit));
    };
    const std::int64_t l = std::min(x0, x1), r = std::max(x0, x1) + 1;
    const std::int64_t b = std::min(y0, y1), t = std::max(y0, y1) + 1;
    return Rect::from_edges(lim(l), lim(b), lim(r), lim(t));
}

}  // namespace

Painter::Painter(Framebuffer& target, Region clip, Point origin, const Font* font)
    : fb_(target), clip_(std::move(clip)), origin_(origin), font_(font) {
    // The pixel loops below do no bounds check of their own and rely on this cut to the
    // framebuffer. The cached rectangles and bounds have to be taken after it, or they would
    // describe the wider clip.
    clip_.intersect(fb_.bounds());
    clip_rects_ = clip_.rects();
    clip_bounds_ = clip_.bounds();
}

// The test against the bounding box spares the walk over the clip rectangles when nothing can be
// visible. f runs once for each rectangle that is met, so inverting and blending depend on those
// rectangles being disjoint: a pixel passed twice would be changed twice.
template <typename F>
void Painter::for_each_visible(Rect screen_rect, F&& f) const {
    if (screen_rect.intersect(clip_bounds_).empty())
        return;
    for (const Rect& c : clip_rects_) {
        const Rect part = screen_rect.intersect(c);
        if (!part.empty())
            f(part);
    }
}

void Painter::damage_within(Rect screen_rect) {
    const Rect r = screen_rect.intersect(clip_bounds_);
    if (r.empty())
        return;
    // A clip of one rectangle equals its bounds, so r is exact already. Otherwise the bounds may
    // span gaps, and a Region is needed to leave them out of the damage.
    if (clip_rects_.size() == 1) {
        fb_.add_damage(r);
        return;
    }
    Region d(r);
    d.intersect(clip_);
    fb_.add_damage(d);
}

void Painter::fill_rect(Rect r, Color c) {
    for_each_visible(to_screen(r), [&](Rect part) { fb_.fill(part, c); });
}

void Painter::invert_rect(Rect r) {
    const Rect s = to_screen(r);
    for_each_visible(s, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            std::uint32_t* p = fb_.mutable_row(fb_.flip_y(y)) + part.x;
            for (std::int32_t i = 0; i < part.cx; ++i)
                p[i] = inverted(p[i]);
        }
    });
    // The inversion went through raw row pointers, so the framebuffer has to be told about it
    // here.
    damage_within(s);
}

void Painter::hline(std::int32_t x0, std::int32_t x1, std::int32_t y, Color c) {
    // Widening to 64 bits before adding the origin keeps a coordinate near the 32-bit limits from
    // wrapping round to the other side of the screen.
    const std::int64_t dx = origin_.x, sy = std::int64_t{y} + origin_.y;
    const Rect s = span_rect(x0 + dx, x1 + dx, sy, sy);
    for_each_visible(s, [&](Rect part) { fb_.fill(part, c); });
}

void Painter::vline(std::int32_t x, std::int32_t y0, std::int32_t y1, Color c) {
    const std::int64_t sx = std::int64_t{x} + origin_.x, dy = origin_.y;
    const Rect s = span_rect(sx, sx, y0 + dy, y1 + dy);
    for_each_visible(s, [&](Rect part) { fb_.fill(part, c); });
}

void Painter::line(Point from, Point to, Color c) {
    // Exact Bresenham positions, computed per step so that only the steps
    // whose major coordinate lies within the clip are visited.
    const std::int64_t ax = std::int64_t{from.x} + origin_.x, ay = std::int64_t{from.y} + origin_.y;
    const std::int64_t bx = std::int64_t{to.x} + origin_.x, by = std::int64_t{to.y} + origin_.y;
    if (clip_rects_.empty())
        return;
    // Stepping along the longer axis gives one pixel per step and so leaves no gaps; an exact
    // diagonal counts as x-major.
    const bool x_major = std::llabs(bx - ax) >= std::llabs(by - ay);
    const std::int64_t a_maj = x_major ? ax : ay, b_maj = x_major ? bx : by;
    const std::int64_t a_min = x_major ? ay : ax, b_min = x_major ? by : bx;
    const std::int64_t d_maj = std::llabs(b_maj - a_maj), d_min = std::llabs(b_min - a_min);
    const std::int64_t s_maj = b_maj >= a_maj ? 1 : -1, s_min = b_min >= a_min ? 1 : -1;
    const std::int64_t lo = x_major ? clip_bounds_.left() : clip_bounds_.bottom();
    // right() and top() are exclusive edges, so the last usable coordinate is one less.
    const std::int64_t hi = (x_major ? clip_bounds_.right() : clip_bounds_.top()) - 1;
    // Steps k in [0, d_maj] with a_maj + k * s_maj in [lo, hi].
    std::int64_t k0 = s_maj > 0 ? lo - a_maj : a_maj - hi;
    // When walking backwards, the far clip edge is met first: from 10 towards 0 with clip columns
    // 0 to 7, k runs from 3 to 10, before the limits of the line itself are applied.
    std::int64_t k1 = s_maj > 0 ? hi - a_maj : a_maj - lo;
    k0 = std::max<std::int64_t>(k0, 0);
    k1 = std::min(k1, d_maj);
    std::int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
    for (std::int64_t k = k0; k <= k1; ++k) {
        std::int64_t offset = 0;
        // A line whose ends coincide has d_maj 0; it still draws its one point, and the division
        // is skipped.
        if (d_maj > 0) {
            // This is k * d_min / d_maj rounded to nearest, with halves going away from the start:
            // for 4 steps along and 2 across, the offsets are 0, 1, 1, 2, 2. The product can pass
            // 64 bits for extreme end points, hence the 128-bit type.
            const __int128 num = static_cast<__int128>(2 * k) * d_min + d_maj;
            offset = static_cast<std::int64_t>(num / (2 * static_cast<__int128>(d_maj)));
        }
        const std::int64_t maj = a_maj + k * s_maj, mnr = a_min + offset * s_min;
        const std::int64_t x = x_major ? maj : mnr, y = x_major ? mnr : maj;
        // Only the major coordinate is known to lie within the clip bounds. The minor one may
        // still be outside 32 bits and has to be tested before it is narrowed.
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            continue;
        const Point p{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        // The cheap test against the bounds comes first, so the region is searched only for points
        // that might be inside.
        if (!clip_bounds_.contains(p) || !clip_.contains(p))
            continue;
        fb_.mutable_row(fb_.flip_y(p.y))[p.x] = c & 0x00FFFFFFu;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    // If no point was drawn, min_x still holds its huge starting value and no damage is reported.
    if (min_x <= max_x)
        damage_within(span_rect(min_x, max_x, min_y, max_y));
}

void Painter::frame_rect(Rect r, Color c, int width) {
    if (r.empty() || width <= 0)
        return;
    // Half the shorter side, rounded up, is enough to fill r. With 5 rows and a large width, w is
    // 3 and the bottom and top strips share the middle row, which does no harm in a plain fill.
    const std::int32_t w = std::min<std::int32_t>(width, (std::min(r.cx, r.cy) + 1) / 2);
    fill_rect(Rect{r.x, r.y, r.cx, w}, c);
    fill_rect(Rect{r.x, sat_sub(r.top(), w), r.cx, w}, c);
    // The side strips fill only the rows between the other two. When those already meet, as in 5 -
    // 6, the height is held at 0 and the sides vanish.
    const std::int32_t inner = std::max(0, sat_sub(r.cy, sat_add(w, w)));
    fill_rect(Rect{r.x, sat_add(r.y, w), w, inner}, c);
    fill_rect(Rect{sat_sub(r.right(), w), sat_add(r.y, w), w, inner}, c);
}

void Painter::draw_3d_edge(Rect r, Color light, Color dark, int width) {
    // A negative width gives no rings. Rounding half the shorter side up keeps the middle line of
    // an odd size: 5 pixels allow rings of size 5, 3 and 1.
    const std::int32_t rings = std::min<std::int32_t>(std::max(width, 0), (std::min(r.cx, r.cy) + 1) / 2);
    for (std::int32_t i = 0; i < rings; ++i) {
        const Rect ring = r.inset(i);
        if (ring.empty())
            break;
        // Dark owns the bottom row and the right column (both corners on the
        // right and the bottom-left one); light takes the rest.
        fill_rect(Rect{ring.x, ring.y, ring.cx, 1}, dark);
        fill_rect(Rect{ring.right() - 1, ring.y, 1, ring.cy}, dark);
        fill_rect(Rect{ring.x, ring.top() - 1, ring.cx - 1, 1}, light);
        fill_rect(Rect{ring.x, ring.y + 1, 1, ring.cy - 1}, light);
    }
}

void Painter::draw_focus_rect(Rect r) {
    if (r.empty())
        return;
    // The four sides as disjoint strips, so no pixel is inverted twice.
    std::vector<Rect> sides{Rect{r.x, r.y, r.cx, 1}};
    // In a one-row rectangle the bottom and top rows are the same, and in a one-column one the
    // left and right sides are; adding such a strip twice would undo its own inversion.
    if (r.cy > 1)
        sides.push_back(Rect{r.x, r.top() - 1, r.cx, 1});
    if (r.cy > 2) {
        sides.push_back(Rect{r.x, r.y + 1, 1, r.cy - 2});
        if (r.cx > 1)
            sides.push_back(Rect{r.right() - 1, r.y + 1, 1, r.cy - 2});
    }
    for (const Rect& side : sides) {
        const Rect s = to_screen(side);
        for_each_visible(s, [&](Rect part) {
            for (std::int32_t y = part.y; y < part.top(); ++y) {
                std::uint32_t* row = fb_.mutable_row(fb_.flip_y(y));
                for (std::int32_t x = part.x; x < part.right(); ++x) {
                    // Parity in window coordinates keeps the dots still when the window moves.
                    const std::int64_t wx = std::int64_t{x} - origin_.x, wy = std::int64_t{y} - origin_.y;
                    // Masking with 1 finds the parity of negative sums too, for pixels left of or
                    // below the window's origin.
                    if (((wx + wy) & 1) == 0)
                        row[x] = inverted(row[x]);
                }
            }
        });
        damage_within(s);
    }
}

void Painter::draw_glyph(const Glyph& g, std::int64_t pen_x, std::int32_t baseline_y, Color c) {
    if (g.width == 0 || g.rows == 0)
        return;
    const std::int64_t left = pen_x + g.left;
    // With the baseline at 10 and top 7, row 0 lies at y 16; nine rows then reach down to y 8, two
    // of them below the baseline.
    const std::int64_t top_row_y = std::int64_t{baseline_y} + g.top - 1;  // platform y of bitmap row 0
    const Rect box = span_rect(left, left + g.width - 1, top_row_y - g.rows + 1, top_row_y);
    for_each_visible(box, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            const int bitmap_row = static_cast<int>(top_row_y - y);
            std::uint32_t* row = fb_.mutable_row(fb_.flip_y(y));
            for (std::int32_t x = part.x; x < part.right(); ++x) {
                const std::uint8_t a = g.at(static_cast<int>(x - left), bitmap_row);
                // Full coverage stores c exactly as passed, which is why draw_line_of_text clears
                // its top byte beforehand. Zero coverage leaves the pixel alone.
                if (a == 255) {
                    row[x] = c;
                } else if (a != 0) {
                    row[x] = blend(row[x], c, a);
                }
            }
        }
    });
    damage_within(box);
}

void Painter::draw_line_of_text(Point baseline_screen, const MnemonicText& text, Color c) {
    if (!font_ || clip_rects_.empty())
        return;
    c &= 0x00FFFFFFu;
    std::int64_t pen = baseline_screen.x;
    // The margin of one pixel size, used here and in the left-hand test below, keeps glyphs whose
    // ink reaches outside their own advance. Past this point the rest of the string can't show, so
    // the loop ends early.
    const std::int64_t stop = std::int64_t{clip_bounds_.right()} + font_->pixel_size();
    for (std::size_t i = 0; i < text.visible.size() && pen < stop; ++i) {
        // Without the cast, bytes above 127 would turn negative where char is signed.
        const Glyph& g = font_->glyph(static_cast<std::uint8_t>(text.visible[i]));
        if (pen + g.advance + font_->pixel_size() >= clip_bounds_.left())
            draw_glyph(g, pen, baseline_screen.y, c);
        // An empty optional compares unequal to any index, so unmarked text gets no bar. The bar
        // is drawn even if the glyph itself was skipped, and is at least one pixel wide.
        if (text.underlined == i) {
            const std::int64_t y = std::int64_t{baseline_screen.y} - font_->underline_offset();
            const Rect bar = span_rect(pen, pen + std::max(1, g.advance) - 1, y, y);
            for_each_visible(bar, [&](Rect part) { fb_.fill(part, c); });
        }
        pen += g.advance;
    }
}

void Painter::draw_text(Point baseline_left, std::string_view cp437, Color c, bool mnemonics) {
    draw_line_of_text(Point{sat_add(baseline_left.x, origin_.x), sat_add(baseline_left.y, origin_.y)},
                      parse_mnemonic(cp437, mnemonics), c);
}

// The line is measured by adding up advances, positioned by place_line in window coordinates, and
// drawn through a second Painter whose clip is cut down to r. That Painter shares the framebuffer,
// so its damage ends up in the same place.
void Painter::draw_text_in_rect(Rect r, std::string_view cp437, Color c, std::uint32_t dt_flags) {
    if (!font_ || r.empty())
        return;
    const MnemonicText text = parse_mnemonic(cp437, (dt_flags & kTextMnemonic) != 0);
    std::int64_t width = 0;
    for (char ch : text.visible)
        width += font_->glyph(static_cast<std::uint8_t>(ch)).advance;
    const LineMetrics metrics{clamp_to_i32(width), font_->ascent(), font_->descent()};
    const Point at = place_line(r, metrics, dt_flags);
    Region inside = clip_;
    inside.intersect(to_screen(r));
    Painter within(fb_, std::move(inside), origin_, font_);
    // The text is already parsed, so it goes straight to the drawing step; passing the visible
    // bytes to draw_text with mnemonics on would treat a literal "~" as a mark again.
    within.draw_line_of_text(Point{sat_add(at.x, origin_.x), sat_add(at.y, origin_.y)}, text, c);
}

void Painter::draw_icon(const IconImage& icon, Rect dest) {
    if (!icon.valid() || dest.empty())
        return;
    const Rect s = to_screen(dest);
    // The destination's own edges, before any saturation of the screen rect.
    const std::int64_t left = std::int64_t{dest.x} + origin_.x;
    const std::int64_t top_y = std::int64_t{dest.y} + origin_.y + dest.cy - 1;
    const IconSampler sampler(icon, dest.size());
    for_each_visible(s, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            std::uint32_t* row = fb_.mutable_row(fb_.flip_y(y));
            // The sampler counts rows from the top while y counts up: for a 16-row icon whose
            // lowest row is at y 20, y 35 is row 0 and y 20 is row 15.
            const auto dest_row = static_cast<std::int32_t>(top_y - y);
            for (std::int32_t x = part.x; x < part.right(); ++x) {
                // The pixel already on the screen serves as the background, so whatever lies
                // beneath the icon must be drawn first. Drawing the same icon again blends its
                // partly transparent pixels a second time.
                row[x] = sampler.sample(static_cast<std::int32_t>(x - left), dest_row).over(row[x]);
            }
        }
    });
    damage_within(s);
}

// Unlike the public calls, this expects screen coordinates. Only the width is read as the
// diameter, so the caller has to pass a true square.
void Painter::blend_disc(Rect square, Color c) {
    // 4x4 samples per pixel in units of 1/8 pixel: integer-only, so the
    // anti-aliased edge is the same everywhere.
    const std::int64_t d = square.cx;
    const std::int64_t centre = d * 4;
    // The radius stops a quarter of a pixel short of the square's sides: for d = 16 the centre is
    // at 64 and the radius is 62.
    const std::int64_t radius = d * 4 - 2;
    const std::int64_t r2 = radius * radius;
    for_each_visible(square, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            std::uint32_t* row = fb_.mutable_row(fb_.flip_y(y));
            const std::int64_t py = std::int64_t{y} - square.y;
            for (std::int32_t x = part.x; x < part.right(); ++x) {
                const std::int64_t px = std::int64_t{x} - square.x;
                int inside = 0;
                for (int j = 0; j < 4; ++j) {
                    // Adding 1, 3, 5 or 7 eighths puts the four samples at the middles of the
                    // pixel's quarters, evenly spread about its centre.
                    const std::int64_t sy = py * 8 + 2 * j + 1 - centre;
                    for (int i = 0; i < 4; ++i) {
                        const std::int64_t sx = px * 8 + 2 * i + 1 - centre;
                        if (sx * sx + sy * sy <= r2)
                            ++inside;
                    }
                }
                if (inside == 16) {
                    row[x] = c;
                } else if (inside > 0) {
                    // The count of samples becomes a coverage value rounded to nearest: 8 of 16
                    // gives (2040 + 8) / 16 = 128.
                    row[x] = blend(row[x], c, static_cast<std::uint8_t>((inside * 255 + 8) / 16));
                }
            }
        }
    });
    damage_within(square);
}

void Painter::draw_question_icon(Rect r) {
    if (r.empty())
        return;
    const std::int32_t d = std::min({r.cx, r.cy, kMaxIconSide});
    const Rect square{sat_add(r.x, (r.cx - d) / 2), sat_add(r.y, (r.cy - d) / 2), d, d};
    const Rect s = to_screen(square);
    blend_disc(s, sys_color(SysColor::MessageIconBadge));
    // Below 8 pixels, or without a font, the badge stays blank.
    if (!font_ || d < 8)
        return;
    // The mark takes three quarters of the badge, 24 pixels for a badge of 32, as far as the
    // font's size limits allow.
    const int mark_size = std::clamp(d * 3 / 4, Font::kMinPixelSize, Font::kMaxPixelSize);
    const Font* bold = font_->variant(mark_size, true);
    if (!bold)
        return;
    const Glyph& g = bold->glyph('?');
    // Centre the mark's ink, not its advance, in the badge.
    const std::int64_t pen = std::int64_t{s.x} + (d - g.width) / 2 - g.left;
    const std::int64_t ink_bottom = std::int64_t{s.y} + (d - g.rows) / 2;
    // draw_glyph puts the lowest bitmap row at baseline + top - rows, so solving for the baseline
    // lands that row exactly on ink_bottom.
    const std::int64_t baseline = ink_bottom + g.rows - g.top;
    draw_glyph(g, pen, clamp_to_i32(baseline), sys_color(SysColor::MessageIconMark));
}

void Painter::copy_from(const Framebuffer& source, Rect r) {
    // One row number and one column offset serve both buffers, which is valid only when their
    // sizes match.
    if (source.size() != fb_.size())
        return;
    const Rect s = to_screen(r);
    for_each_visible(s, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            const std::int32_t row = fb_.flip_y(y);
            std::memcpy(fb_.mutable_row(row) + part.x, source.row(row) + part.x,
                        static_cast<std::size_t>(part.cx) * sizeof(std::uint32_t));
        }
    });
    damage_within(s);
}

void Painter::copy_rect(Rect src, Point dest) {
    // Working from a saved copy is what makes overlap harmless: no source pixel can be overwritten
    // before it is read.
    const SavedBits saved = fb_.save(to_screen(src));  // only the on-screen part
    if (saved.where.empty())
        return;
    const std::int64_t dx = std::int64_t{dest.x} - src.x, dy = std::int64_t{dest.y} - src.y;
    // The target comes from the part that was really saved, not from src, so a source partly off
    // the screen fills only the matching part of its destination. The - 1 turns exclusive edges
    // into the inclusive ends that span_rect expects.
    const Rect target = span_rect(saved.where.x + dx, std::int64_t{saved.where.right()} - 1 + dx,
                                  saved.where.y + dy, std::int64_t{saved.where.top()} - 1 + dy);
    const std::int64_t target_top = std::int64_t{saved.where.top()} - 1 + dy;
    for_each_visible(target, [&](Rect part) {
        for (std::int32_t y = part.y; y < part.top(); ++y) {
            const auto src_row = static_cast<int>(target_top - y);
            // Clipping may start a part to the right of the target's edge, and the same distance
            // must be skipped in the saved row: with saved.where.x 10, dx 5 and part.x 20, copying
            // starts at column 5.
            const auto src_col = static_cast<int>(part.x - (saved.where.x + dx));
            std::memcpy(fb_.mutable_row(fb_.flip_y(y)) + part.x, saved.pixels.row(src_row) + src_col,
                        static_cast<std::size_t>(part.cx) * sizeof(std::uint32_t));
        }
    });
    damage_within(target);
}

}  // namespace vwm::gfx
