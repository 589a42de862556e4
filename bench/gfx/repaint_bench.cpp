// Prints how long a full repaint of a 1024x768 screen takes (desktop fill,
// a window with frame, title, menu bar and a few lines of text), and how many
// pixels a small repaint damages.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/system_colors.h"
#include "gfx/text_layout.h"

namespace {

using namespace vwm;
using namespace vwm::gfx;

// Draws back to front, each layer over the one before. The y coordinate grows upward from the
// bottom edge, so the title bar near the top has the largest y.
void repaint_screen(Framebuffer& fb, const Font& font) {
    Painter desktop(fb, Region(fb.bounds()), Point{0, 0}, &font);
    desktop.fill_rect(fb.bounds(), sys_color(SysColor::Desktop));
    // The place VantrelMain computes for a 1024x768 screen: 60 % of 1024 is 614, 50 % of 768 is
    // 384, and centring gives (1024 - 614) / 2 = 205 and (768 - 384) / 2 = 192.
    const Rect frame{205, 192, 614, 384};
    // With the frame's corner as origin, the coordinates below are relative to the window, which
    // is why local starts at 0, 0.
    Painter p(fb, Region(frame), frame.origin(), &font);
    const Rect local{0, 0, frame.cx, frame.cy};
    p.fill_rect(local, sys_color(SysColor::WindowBackground));
    p.draw_3d_edge(local, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 2);
    // Starts at 384 - 22 = 362 and is 18 high, so it ends at 380, 4 pixels below the frame's top.
    const Rect title{4, frame.cy - 22, frame.cx - 8, 18};
    p.fill_rect(title, sys_color(SysColor::ActiveTitle));
    p.draw_text_in_rect(title, "VANTREL Version 1.0", sys_color(SysColor::ActiveTitleText),
                        kTextCenter | kTextVCenter);
    // Sits directly under the title bar, at 362 - 18 = 344.
    const Rect menu{4, title.y - 18, frame.cx - 8, 18};
    p.fill_rect(menu, sys_color(SysColor::Menu));
    p.draw_text_in_rect(Rect{menu.x + 6, menu.y, 40, menu.cy}, "~File", sys_color(SysColor::MenuText),
                        kTextVCenter | kTextMnemonic);
    p.draw_text_in_rect(Rect{menu.x + 46, menu.y, 40, menu.cy}, "~Help", sys_color(SysColor::MenuText),
                        kTextVCenter | kTextMnemonic);
    // Twelve lines going down the window, from y 300 to 300 - 11 * 20 = 80.
    for (int line = 0; line < 12; ++line) {
        p.draw_text(Point{16, 300 - line * 20}, "The quick brown fox jumps over the lazy dog 0123456789",
                    sys_color(SysColor::WindowText), false);
    }
}

}  // namespace

int main() {
    std::string error;
    const auto font = Font::system("", &error);
    if (!font) {
        std::fprintf(stderr, "gfx_bench: %s\n", error.c_str());
        return 1;
    }
    Framebuffer fb(Size{1024, 768});
    repaint_screen(fb, *font);  // warm the glyph cache

    constexpr int kRuns = 200;
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        repaint_screen(fb, *font);
        const auto stop = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        // Taken after the clock has stopped, so that emptying the damage is not timed and does not
        // pile up over the runs.
        fb.take_damage();
    }
    // Sorting puts the best run first and the worst last; of 200 values, index 100 is the upper of
    // the two middle ones.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "full repaint 1024x768: median %.3f ms, best %.3f ms, worst %.3f ms (%d runs; target < 2 ms)\n",
        ms[ms.size() / 2], ms.front(), ms.back(), kRuns);

    // A small repaint: one 60x20 button somewhere in the window.
    fb.take_damage();
    const Rect button{480, 220, 60, 20};
    Painter p(fb, Region(button), button.origin(), font.get());
    p.fill_rect(Rect{0, 0, button.cx, button.cy}, sys_color(SysColor::ButtonFace));
    p.draw_3d_edge(Rect{0, 0, button.cx, button.cy}, sys_color(SysColor::ButtonLight),
                   sys_color(SysColor::ButtonShadow), 1);
    p.draw_text_in_rect(Rect{0, 0, button.cx, button.cy}, "~Yes", sys_color(SysColor::ButtonText),
                        kTextCenter | kTextVCenter | kTextMnemonic);
    // Holds the button's drawing alone, since earlier damage was taken before it. Compare it with
    // 60 * 20 = 1200 pixels for the button and 786432 for the screen.
    const Region damage = fb.take_damage();
    std::printf("small repaint of a %dx%d button: %lld damaged pixels (button area %d, screen %d)\n",
                button.cx, button.cy, static_cast<long long>(damage.area()), button.cx * button.cy,
                1024 * 768);
    return 0;
}
