/*
 * Converts between host window pixels and pixels of the emulated screen, scaled by a whole factor.
 * make_letterbox centres the screen and fixes the offset, on which the mappings in both directions
 * rest. Damage and bars go through to_host and then clip, so what is returned lies inside the
 * window.
 */
#include "drivers/letterbox.h"

#include <algorithm>

namespace vwm {
namespace {

// Floor division, so host pixels left of or above the screen map outside it.
int floor_div(int a, int b) {
    // Needs b above 0. floor_div(-1, 3) is -1, where plain division gives 0 and would count a bar
    // pixel as column 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// An empty overlap becomes the all-zero rectangle, so callers need to test only the width.
HostRect clip(HostRect r, Size window) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, window.cx);
    const int bottom = std::min(r.y + r.h, window.cy);
    if (right <= left || bottom <= top)
        return HostRect{};
    return HostRect{left, top, right - left, bottom - top};
}

}  // namespace

std::optional<Point> Letterbox::to_screen(Point host) const {
    const int col = floor_div(host.x - offset.x, scale);
    const int row = floor_div(host.y - offset.y, scale);
    if (col < 0 || row < 0 || col >= screen.cx || row >= screen.cy)
        return std::nullopt;
    // Rows count down from the top but screen y counts up: on 480 rows, row 0 is y 479.
    return Point{col, screen.cy - 1 - row};
}

// The screen must be at least 1 by 1, as std::clamp needs an upper bound not below the lower.
Point Letterbox::to_screen_clamped(Point host) const {
    const int col = std::clamp(floor_div(host.x - offset.x, scale), 0, screen.cx - 1);
    const int row = std::clamp(floor_div(host.y - offset.y, scale), 0, screen.cy - 1);
    return Point{col, screen.cy - 1 - row};
}

HostRect Letterbox::to_host(Rect r) const {
    // On a 200-row screen a rectangle whose top() is 10 starts at row 190.
    const int top_row = screen.cy - r.top();  // storage row of the rectangle's top line
    return HostRect{offset.x + r.x * scale, offset.y + top_row * scale, r.cx * scale, r.cy * scale};
}

int fitting_scale(Size screen, Size area, int max_scale) {
    // Runs downwards, so the first factor that fits is the largest.
    for (int s = max_scale; s > 1; --s) {
        if (static_cast<long long>(screen.cx) * s <= area.cx &&
            static_cast<long long>(screen.cy) * s <= area.cy) {
            return s;
        }
    }
    return 1;
}

// A 640 by 480 screen at scale 2 in a 1300 by 1000 window gets offset (10, 20); in a window 1000
// wide the x offset is -140.
Letterbox make_letterbox(Size screen, int scale, Size window) {
    return Letterbox{screen, scale,
                     Point{(window.cx - screen.cx * scale) / 2, (window.cy - screen.cy * scale) / 2}};
}

std::vector<HostRect> host_rects_for_damage(const Letterbox& box, const std::vector<Rect>& damage,
                                            Size window) {
    const Rect whole{0, 0, box.screen.cx, box.screen.cy};
    std::vector<HostRect> out;
    for (const Rect& r : damage) {
        // Cutting to the screen first keeps damage outside it from being mapped onto the bars.
        const Rect on_screen = r.intersect(whole);
        if (on_screen.empty())
            continue;
        const HostRect host = clip(box.to_host(on_screen), window);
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
    // Nothing of the screen is visible, so the whole window is one bar.
    if (shown.w == 0) {
        add(HostRect{0, 0, window.cx, window.cy});
        return bars;
    }
    add(HostRect{0, 0, window.cx, shown.y});                                              // above
    add(HostRect{0, shown.y + shown.h, window.cx, window.cy - (shown.y + shown.h)});      // below
    add(HostRect{0, shown.y, shown.x, shown.h});                                          // left
    add(HostRect{shown.x + shown.w, shown.y, window.cx - (shown.x + shown.w), shown.h});  // right
    return bars;
}

}  // namespace vwm
