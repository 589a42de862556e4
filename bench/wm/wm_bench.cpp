// Prints how long the window manager takes for a full repaint of the
// screen, for repainting a small uncovered rectangle (and how many pixels
// that touches), and for one mouse click through the message box to its
// answer. Asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

#include "controls/controls.h"
#include "drivers/headless/headless_driver.h"
#include "gfx/font.h"
#include "resources/embedded_resources.h"

using namespace vwm;

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for an application's window procedure: it fills the invalid rectangle on WM_PAINT and
// leaves other messages to the default. It is handed no manager, so it asks for the current one.
MRESULT client_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (msg == WM_PAINT) {
        RECTL rcl{};
        const HPS hps = wm->painting().begin_paint(hwnd, &rcl);
        wm->painting().fill_rect(hps, rcl, CLR_BACKGROUND);
        wm->painting().end_paint(hps);
        return 0;
    }
    return wm->default_window_proc(hwnd, msg, mp1, mp2);
}

// Paints everything pending, without the idle loop.
void paint_all(WindowManager& wm) {
    QMSG msg{};
    // Tested before each fetch, so get_message is not entered once the last paint is done. A false
    // result from get_message ends the loop even if paint is still pending.
    while (wm.painting().has_paint_pending()) {
        if (!wm.get_message(msg))
            break;
        wm.dispatch(msg);
    }
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; with 200 values
// the result is index 100, the upper middle one.
double median_us(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    std::string error;
    auto font = gfx::Font::system("", &error);
    if (!font) {
        std::fprintf(stderr, "wm_bench: %s\n", error.c_str());
        return 1;
    }
    // Work to be done while message_box is still running its own loop. Declared before wm, so it
    // outlives the idle handler that refers to it.
    std::deque<std::function<void()>> actions;
    WindowManager wm(std::move(font), std::make_unique<HeadlessDriver>(Size{1024, 768}),
                     res::embedded_resources());
    controls::register_builtin_classes(wm);
    // Runs one action per call and returns whether there was one. The action leaves the queue
    // before it runs, so if it leads back to the idle handler it is not started twice.
    wm.set_idle_handler([&] {
        if (actions.empty())
            return false;
        auto a = std::move(actions.front());
        actions.pop_front();
        a();
        return true;
    });
    wm.classes().add(WindowClass{"BenchClient", client_proc, CS_SIZEREDRAW | CS_CLIPCHILDREN, 0, false});
    HWND client = 0;
    const HWND frame =
        controls::create_std_window(wm, HWND_DESKTOP, 0, 0x4C3F, "BenchClient", "Bench", 0, 0, 100, &client);
    controls::set_window_pos(wm, frame, HWND_TOP, Rect{205, 192, 614, 384}, 0x8F);
    // Clears the painting caused by creating and placing the frame, so the first timed run does
    // not include it.
    paint_all(wm);

    constexpr int kRuns = 200;
    std::vector<double> full, small, click;
    for (int i = 0; i < kRuns; ++i) {
        // Invalidated before the clock starts; the figure covers fetching and dispatching the
        // paint messages.
        wm.painting().invalidate_window(HWND_DESKTOP, true);
        const auto t0 = Clock::now();
        paint_all(wm);
        full.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    wm.driver().surface(HWND_DESKTOP)->take_damage();

    // A small window over the client, moved away and back: what it uncovers.
    CreateWindowParams p;
    p.class_name = "BenchClient";
    p.style = WS_VISIBLE;
    p.rect = Rect{300, 300, 40, 20};
    // The parameters are moved from here, so p must be filled again before another use.
    const HWND small_window = wm.create_window(std::move(p));
    paint_all(wm);
    std::int64_t touched = 0;
    for (int i = 0; i < kRuns; ++i) {
        wm.show_window(small_window, false);
        // Drops whatever damage has built up so far, so that the area taken after the repaint
        // belongs to this uncovering alone.
        wm.driver().surface(HWND_DESKTOP)->take_damage();
        const auto t0 = Clock::now();
        paint_all(wm);
        small.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // Overwritten on each run; the figure printed at the end is that of the last one.
        touched = wm.driver().surface(HWND_DESKTOP)->take_damage().area();
        // Shown and painted again outside the timing, so that the next hide has something to
        // uncover.
        wm.show_window(small_window, true);
        paint_all(wm);
    }

    // One click on the message box's first button, from the box's first idle.
    for (int i = 0; i < kRuns; ++i) {
        Clock::time_point t0;
        // Queued before the box exists, because message_box does not return until it is answered.
        // The captured t0 lives in the same loop pass, so the reference is still good when the
        // action runs.
        actions.push_back([&] {
            const HWND box = wm.tree().top_level_windows().front();
            // The first button of the box, wherever the layout put it.
            HWND yes = 0;
            // Searches the box's window tree by class and text, adding children to the stack as it
            // goes and skipping handles that no longer resolve.
            std::vector<HWND> stack{box};
            while (!stack.empty() && !yes) {
                const HWND h = stack.back();
                stack.pop_back();
                const Window* w = wm.find(h);
                if (!w)
                    continue;
                if (w->cls && w->cls->name == "WC_BUTTON" && w->text == "~Yes")
                    yes = h;
                stack.insert(stack.end(), w->children.begin(), w->children.end());
            }
            const Rect r = wm.tree().screen_rect(yes);
            // The middle of the button: one of 60x20 at 480, 220 would be clicked at 510, 230.
            const Point at{r.x + r.cx / 2, r.y + r.cy / 2};
            // Started after the search, so neither building the box nor finding the button counts.
            t0 = Clock::now();
            wm.input().handle(InputEvent{InputKind::ButtonDown, at});
            wm.input().handle(InputEvent{InputKind::ButtonUp, at});
        });
        const USHORT answer = controls::message_box(
            wm, HWND_DESKTOP, client, "Are you sure you want to exit?", "Exit Dialog", 0, 0x4014);
        click.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // A click that missed would give a meaningless time, so a different answer ends the
        // program with status 1.
        if (answer != MBID_YES) {
            std::fprintf(stderr, "wm_bench: the click did not answer Yes (%u)\n", answer);
            return 1;
        }
        paint_all(wm);
    }

    std::printf("window manager, 1024x768 headless, median of %d runs\n", kRuns);
    std::printf("full screen repaint            %8.1f us   (aim: under 2000 us)\n", median_us(full));
    std::printf("small uncovered repaint        %8.1f us   %lld pixels touched (the rectangle: %d)\n",
                median_us(small), static_cast<long long>(touched), 40 * 20);
    std::printf("message box click to answer    %8.1f us\n", median_us(click));
    return 0;
}
