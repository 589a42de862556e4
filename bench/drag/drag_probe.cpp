// Drags a top-level X window by a point of its own (a title bar) through
// the X server's test extension, one pointer step at a time, and prints what
// each step cost as seen from the server:
//
//   drag_probe [--inside] WINDOW X Y STEPS DX DY [PAUSE_MS]
//
// WINDOW is an X window id (decimal or 0x hex), X Y the root position to
// press button 1 at, then STEPS motions of DX DY each, then the release.
// After each motion it waits for the step's answer, then PAUSE_MS (default
// 15) for the repaint that follows, counting the pixels drawn into the
// window (the damage extension's raw rectangles). The answer is the
// window's ConfigureNotify (the move reached the server); with --inside,
// where the dragged window is drawn inside WINDOW (an emulated screen), it
// is the first drawing into WINDOW. One line of "key value" pairs goes to
// stdout.
//
// The server reports its own copy of a moved window's pixels as damage too
// (one rectangle, the window's part on the screen): "beyond_copy" is what
// remains without it, the pixels the client drew itself.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct StepCounts {
    long long damaged_pixels = 0;
    int damage_reports = 0;
    bool moved = false;
    int x = 0, y = 0;  // where the window moved to
};

bool parse_long(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 0);
    return end != text && *end == '\0';
}

// Waits up to `timeout` for any event on the connection.
bool wait_readable(Display* display, std::chrono::milliseconds timeout) {
    if (XPending(display) > 0)
        return true;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(timeout.count())) > 0 && XPending(display) > 0;
}

enum class Until { Deadline, Moved, Drawn };

// Handles the events until `deadline`, or until the window has moved or
// been drawn into as `until` says. Returns whether that came.
bool collect(Display* display, Window window, int damage_event, Clock::time_point deadline, Until until,
             StepCounts* counts) {
    bool moved = false, drawn = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !wait_readable(display, left))
            return moved;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window) {
                moved = counts->moved = true;
                counts->x = event.xconfigure.x;
                counts->y = event.xconfigure.y;
            } else if (event.type == damage_event + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                counts->damaged_pixels += static_cast<long long>(damage.area.width) * damage.area.height;
                ++counts->damage_reports;
                drawn = true;
            }
        }
        if ((until == Until::Moved && moved) || (until == Until::Drawn && drawn))
            return true;
    }
}

long long overlap(int a0, int a_len, int b0, int b_len) {
    return std::max(0, std::min(a0 + a_len, b0 + b_len) - std::max(a0, b0));
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int x_error_count = 0;
int count_x_error(Display*, XErrorEvent*) {
    ++x_error_count;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inside = argc > 1 && std::string(argv[1]) == "--inside";
    if (inside) {
        --argc;
        ++argv;
    }
    long window_id = 0, x = 0, y = 0, steps = 0, dx = 0, dy = 0, pause_ms = 15;
    if (argc < 7 || argc > 8 || !parse_long(argv[1], &window_id) || !parse_long(argv[2], &x) ||
        !parse_long(argv[3], &y) || !parse_long(argv[4], &steps) || !parse_long(argv[5], &dx) ||
        !parse_long(argv[6], &dy) || (argc == 8 && !parse_long(argv[7], &pause_ms)) || steps < 1 ||
        steps > 100000 || pause_ms < 0 || pause_ms > 10000) {
        std::fprintf(stderr, "usage: %s [--inside] WINDOW X Y STEPS DX DY [PAUSE_MS]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "drag_probe: cannot open the display\n");
        return 2;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "drag_probe: the X server has no XTEST extension\n");
        return 2;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "drag_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(count_x_error);
    const auto window = static_cast<Window>(window_id);
    XSelectInput(display, window, StructureNotifyMask);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    if (x_error_count > 0) {
        std::fprintf(stderr, "drag_probe: window 0x%lx does not exist\n", window_id);
        return 2;
    }
    const int root_cx = DisplayWidth(display, DefaultScreen(display));
    const int root_cy = DisplayHeight(display, DefaultScreen(display));

    StepCounts settle;
    XTestFakeMotionEvent(display, -1, static_cast<int>(x), static_cast<int>(y), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    collect(display, window, damage_event, Clock::now() + std::chrono::milliseconds(200), Until::Deadline,
            &settle);

    std::vector<double> latencies_us;
    StepCounts total;
    long long server_copy_pixels = 0;
    int answered_steps = 0;
    for (long i = 1; i <= steps; ++i) {
        StepCounts step;
        const auto start = Clock::now();
        XTestFakeMotionEvent(display, -1, static_cast<int>(x + i * dx), static_cast<int>(y + i * dy),
                             CurrentTime);
        XFlush(display);
        if (collect(display, window, damage_event, start + std::chrono::seconds(1),
                    inside ? Until::Drawn : Until::Moved, &step)) {
            ++answered_steps;
            latencies_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        collect(display, window, damage_event, Clock::now() + std::chrono::milliseconds(pause_ms),
                Until::Deadline, &step);
        if (step.moved) {
            server_copy_pixels += overlap(step.x, attributes.width, 0, root_cx) *
                                  overlap(step.y, attributes.height, 0, root_cy);
        }
        total.damaged_pixels += step.damaged_pixels;
        total.damage_reports += step.damage_reports;
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);

    const double max_us =
        latencies_us.empty() ? 0 : *std::max_element(latencies_us.begin(), latencies_us.end());
    std::printf(
        "steps %ld answered %d latency_median_us %.0f latency_max_us %.0f damaged_pixels_per_step %.0f "
        "damage_reports_per_step %.2f beyond_copy_pixels_per_step %.0f window %dx%d\n",
        steps, answered_steps, median(latencies_us), max_us,
        static_cast<double>(total.damaged_pixels) / steps, static_cast<double>(total.damage_reports) / steps,
        static_cast<double>(total.damaged_pixels - server_copy_pixels) / steps, attributes.width,
        attributes.height);
    XCloseDisplay(display);
    return answered_steps == steps ? 0 : 1;
}
