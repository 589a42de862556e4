// How the X driver's tests wait for what the server sends: the driver's
// events are pumped until a condition holds, or a generous time passes.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "support/child_process.h"

namespace vwm {

namespace change = top_level_change;

// A shown frame as the core describes it.
inline TopLevelState frame(HWND hwnd, Rect rect) {
    TopLevelState s;
    s.hwnd = hwnd;
    s.role = TopLevelRole::Frame;
    s.rect = rect;
    s.visible = true;
    s.in_task_list = true;
    s.title = "VANTREL Version 1.0  ";
    return s;
}

// A modal dialog of `owner`'s, as the core describes an About box.
inline TopLevelState modal_dialog(HWND hwnd, HWND owner, Rect rect) {
    TopLevelState s = frame(hwnd, rect);
    s.role = TopLevelRole::Dialog;
    s.owner = owner;
    s.modal = true;
    s.in_task_list = false;
    return s;
}

// How long a wait for the server, a manager or a tool gives up after: long
// enough for a loaded two-core machine running the sanitizer build.
inline constexpr auto kPatience = std::chrono::seconds(30);

// Runs the driver's event handling until `done` holds for what came in, or
// kPatience passes; returns everything that came in.
inline std::vector<InputEvent> pump(X11Driver& d,
                                    const std::function<bool(const std::vector<InputEvent>&)>& done) {
    std::vector<InputEvent> events;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!done(events) && std::chrono::steady_clock::now() < give_up) {
        d.poll_events(events);
        if (!done(events))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return events;
}
// Lets the driver handle what the server sends for a short while.
inline std::vector<InputEvent> settle(X11Driver& d, int rounds = 40) {
    int n = 0;
    return pump(d, [&](const std::vector<InputEvent>&) { return ++n > rounds; });
}
// Pumps until `condition` holds or kPatience passes; whether it holds.
inline bool wait_for(X11Driver& d, const std::function<bool()>& condition) {
    pump(d, [&](const std::vector<InputEvent>&) { return condition(); });
    return condition();
}
inline bool has(const std::vector<InputEvent>& events, InputKind kind) {
    return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) { return e.kind == kind; });
}
inline std::function<bool(const std::vector<InputEvent>&)> got(InputKind kind) {
    return [kind](const std::vector<InputEvent>& events) { return has(events, kind); };
}

// xdotool on `display` with `args` (its words, split at white space; no
// shell reads them): its exit status, -1 when it cannot start or run to its end.
inline int run_xdotool(const std::string& display, const std::string& args) {
    testing::Launch launch;
    launch.args = {"xdotool"};
    for (std::string& word : testing::words(args))
        launch.args.push_back(std::move(word));
    launch.env = testing::environment_with({"DISPLAY=" + display});
    const auto status = testing::run_to_end(launch, std::chrono::seconds(30));
    return status ? *status : -1;
}

}  // namespace vwm
