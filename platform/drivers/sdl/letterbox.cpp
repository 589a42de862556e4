/*
 * Maps between host window pixels and emulated screen pixels at a scale of num/den, so the screen
 * can be shrunk as well as enlarged. fitting_letterbox picks the way: a whole factor when the
 * screen fits, else a fraction from shrunk_letterbox. The mappings, damage rectangles and bars all
 * work from the resulting box. Products are taken in long long before dividing, as a side times
 * num or den could overflow an int.
 */
#include "drivers/sdl/letterbox.h"

#include <algorithm>
#include <numeric>

namespace vwm {
namespace {

// Floor and ceiling division, so host pixels left of or above the screen
// map outside it.
long long floor_div(long long a, long long b) {
    // Needs b above 0. floor_div(-7, 2) is -4, where plain division gives -3.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

long long ceil_div(long long a, long long b) {
    // Rounding down the negated value rounds the value up: ceil_div(7, 2) is -floor_div(-7, 2),
    // which is 4.
    return -floor_div(-a, b);
}

HostRect clip(HostRect r, Size window) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, window.cx);
    const int bottom = std::min(r.y + r.h, window.cy);
    if (right <= left || bottom <= top)
        return HostRect{};
    return HostRect{left, top, right - left, bottom - top};
}

// The offset turns negative when the shown screen is larger than the window, which cuts both sides
// about equally.
Point centred(Size shown, Size window) {
    return Point{(window.cx - shown.cx) / 2, (window.cy - shown.cy) / 2};
}

}  // namespace

Size Letterbox::shown() const {
    // A last host pixel that shows only part of a screen pixel still counts.
    return Size{static_cast<int>(ceil_div(static_cast<long long>(screen.cx) * num, den)),
                static_cast<int>(ceil_div(static_cast<long long>(screen.cy) * num, den))};
}

std::optional<Point> Letterbox::to_screen(Point host) const {
    const Size area = shown();
    const long long hx = static_cast<long long>(host.x) - offset.x;
    const long long hy = static_cast<long long>(host.y) - offset.y;
    // Once this passes, plain division is enough and col stays below screen.cx, because hx is less
    // than screen.cx * num / den.
    if (hx < 0 || hy < 0 || hx >= area.cx || hy >= area.cy)
        return std::nullopt;
    // At 25/32, host column 499 gives 499 * 32 / 25, which is screen column 638.
    const int col = static_cast<int>(hx * den / num);
    const int row = static_cast<int>(hy * den / num);
    return Point{col, screen.cy - 1 - row};
}

Point Letterbox::to_screen_clamped(Point host) const {
    // Offsets left of or above the screen are negative here; the clamp brings them to 0. The
    // screen needs at least one pixel each way for the clamp's bounds to hold.
    const long long col = floor_div((static_cast<long long>(host.x) - offset.x) * den, num);
    const long long row = floor_div((static_cast<long long>(host.y) - offset.y) * den, num);
    const int c = static_cast<int>(std::clamp<long long>(col, 0, screen.cx - 1));
    const int r = static_cast<int>(std::clamp<long long>(row, 0, screen.cy - 1));
    return Point{c, screen.cy - 1 - r};
}

HostRect Letterbox::to_host(Rect r) const {
    const long long top_row = screen.cy - r.top();  // storage row of the rectangle's top line
    // Edges are rounded outwards so that each host pixel touched is covered. At 25/32, screen
    // column 1 spans host pixels 0 to 1 and shares pixel 0 with column 0; rounding to nearest
    // could leave stale edges after an update.
    const long long left = floor_div(static_cast<long long>(r.x) * num, den);
    const long long right = ceil_div((static_cast<long long>(r.x) + r.cx) * num, den);
    const long long top = floor_div(top_row * num, den);
    const long long bottom = ceil_div((top_row + r.cy) * num, den);
    return HostRect{offset.x + static_cast<int>(left), offset.y + static_cast<int>(top),
                    static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

bool fits(Size screen, int scale, Size area) {
    return static_cast<long long>(screen.cx) * scale <= area.cx &&
           static_cast<long long>(screen.cy) * scale <= area.cy;
}

// A max_scale of 1 or less skips the loop and gives 1, as does a screen that does not fit at all.
int fitting_scale(Size screen, Size area, int max_scale) {
    for (int s = max_scale; s > 1; --s) {
        if (fits(screen, s, area))
            return s;
    }
    return 1;
}

Letterbox make_letterbox(Size screen, int scale, Size window) {
    return Letterbox{screen, scale, 1, centred(Size{screen.cx * scale, screen.cy * scale}, window)};
}

Letterbox shrunk_letterbox(Size screen, Size window) {
    // Empty sides go to the 1:1 box, which also keeps zero out of num and den, both of which are
    // divided by.
    if (screen.cx <= 0 || screen.cy <= 0 || window.cx <= 0 || window.cy <= 0 || fits(screen, 1, window))
        return make_letterbox(screen, 1, window);
    // The side that is shorter in proportion sets the fraction.
    const bool width_limits =
        static_cast<long long>(window.cx) * screen.cy <= static_cast<long long>(window.cy) * screen.cx;
    // For 640 by 480 in 500 by 400, 500 * 480 is not above 400 * 640, so the width limits:
    // 500/640, reduced below to 25/32.
    int num = width_limits ? window.cx : window.cy;
    int den = width_limits ? screen.cx : screen.cy;
    const int common = std::gcd(num, den);
    num /= common;
    den /= common;
    Letterbox box{screen, num, den, Point{}};
    // The offset comes last because shown() needs num and den. In the example 500 by 375 is shown,
    // at offset (0, 12).
    box.offset = centred(box.shown(), window);
    return box;
}

// The fit test at scale 1 comes first because fitting_scale answers 1 even for a screen too large.
Letterbox fitting_letterbox(Size screen, Size window, int max_scale) {
    if (!fits(screen, 1, window))
        return shrunk_letterbox(screen, window);
    return make_letterbox(screen, fitting_scale(screen, window, max_scale), window);
}

std::vector<HostRect> host_rects_for_damage(const Letterbox& box, const std::vector<Rect>& damage,
                                            Size window) {
    const Rect whole{0, 0, box.screen.cx, box.screen.cy};
    std::vector<HostRect> out;
    for (const Rect& r : damage) {
        // Damage outside the screen is cut off before mapping, or it would land on the bars.
        const Rect on_screen = r.intersect(whole);
        if (on_screen.empty())
            continue;
        const HostRect host = clip(box.to_host(on_screen), window);
        // clip gives all zeros for an empty overlap, so the width alone tells.
        if (host.w > 0)
            out.push_back(host);
    }
    return out;
}

std::vector<HostRect> letterbox_bars(const Letterbox& box, Size window) {
    const HostRect shown = clip(box.to_host(Rect{0, 0, box.screen.cx, box.screen.cy}), window);
    std::vector<HostRect> bars;
    const auto add = [&](HostRect r) {
        if (r.w > 0 && r.h > 0)
            bars.push_back(r);
    };
    // No part of the screen is visible, so one bar fills the window.
    if (shown.w == 0) {
        add(HostRect{0, 0, window.cx, window.cy});
        return bars;
    }
    // The upper and lower bars take the full width and the side bars just the shown height, so
    // none overlap. With 500 by 375 shown at y 12 in a 500 by 400 window, the bars are 12 and 13
    // high and the side bars, having no width, are dropped.
    add(HostRect{0, 0, window.cx, shown.y});                                              // above
    add(HostRect{0, shown.y + shown.h, window.cx, window.cy - (shown.y + shown.h)});      // below
    add(HostRect{0, shown.y, shown.x, shown.h});                                          // left
    add(HostRect{shown.x + shown.w, shown.y, window.cx - (shown.x + shown.w), shown.h});  // right
    return bars;
}

}  // namespace vwm
