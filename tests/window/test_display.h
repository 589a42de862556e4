// A private X server of the test's own (support/x_server_suite.h) and
// another client of it (support/x_observer.h) that looks at windows the way
// a window manager or a person's tools do: which windows a program has,
// where they are, what their properties say, what the screen shows. Input
// goes in through xdotool, as a person's would.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "gfx/image.h"
#include "support/child_process.h"
#include "support/window_manager_process.h"
#include "support/x_observer.h"
#include "support/x_server.h"

namespace vwm::test {

class TestDisplay {
  public:
    using Options = testing::XServerSetup;
    // One window as the server sees it; `rect` in root coordinates (y down).
    struct XWindow {
        std::uint32_t id = 0;
        Rect rect;
        bool override_redirect = false;
        std::string name;  // _NET_WM_NAME
    };

    // True if Xvfb and xdotool are installed.
    static bool tools_available();

    explicit TestDisplay(Options options);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool started() const { return look_ != nullptr; }
    const std::string& name() const { return name_; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }

    // Ends the X server under its clients, as when a display goes away.
    void kill_server();

    // Runs a window manager (openbox) on the display until the end; false
    // if it does not take windows in within a few seconds.
    bool start_window_manager();
    // Restarts it as `openbox --replace` does; false when the old one does
    // not end or the new one does not take windows in.
    bool replace_window_manager();

    // Starts a program on this display with extra environment; its
    // standard error goes to `stderr_file`.
    pid_t spawn(const std::string& program, const std::vector<std::string>& env,
                const std::filesystem::path& stderr_file);
    // Its exit status (128 + N after signal N), or nullopt if it is still
    // running after `seconds`.
    std::optional<int> wait_for_exit(pid_t pid, int seconds);

    // Every window under the root, a line each, for failure messages.
    std::string describe_tree();
    // The mapped windows whose WM_CLASS instance is `instance`, topmost
    // first (with a window manager, the client windows inside its frames).
    std::vector<XWindow> windows_of(const std::string& instance);
    // Waits until `pred` holds for windows_of(instance); the last list seen.
    template <typename Pred>
    std::optional<std::vector<XWindow>> wait_for_windows(const std::string& instance, Pred pred,
                                                         int seconds = 10);

    // An 8-bit property's text; empty if unset.
    std::string text_property(std::uint32_t window, const std::string& atom);
    // Sets a STRING property of the root window (e.g. RESOURCE_MANAGER, as xrdb does).
    bool set_root_text(const std::string& atom, const std::string& text);
    std::vector<std::uint32_t> cardinals(std::uint32_t window, const std::string& atom);
    // Sets a 32-bit property of `type` on a window, as a pager or xprop would.
    bool set_cardinals(std::uint32_t window, const std::string& atom, const std::string& type,
                       const std::vector<std::uint32_t>& values);
    std::vector<std::string> atom_names(std::uint32_t window, const std::string& atom);
    std::uint32_t atom(const std::string& name);
    std::uint32_t transient_for(std::uint32_t window);
    // WM_STATE: 1 normal, 3 iconic, 0 none.
    std::uint32_t wm_state(std::uint32_t window);
    bool is_mapped(std::uint32_t window);
    // The parent of a window (the manager's frame when it reparents).
    std::uint32_t parent_of(std::uint32_t window);
    Rect geometry_in_root(std::uint32_t window);

    // The window manager's close, as its close button sends it.
    bool send_delete_window(std::uint32_t window);
    // Another client's DestroyWindow on one of the program's windows.
    bool destroy_window(std::uint32_t window);
    // A message to the root window as EWMH describes (e.g. _NET_CLOSE_WINDOW).
    bool send_root_message(std::uint32_t window, const std::string& type, std::vector<std::uint32_t> data);

    // Pings the program through `window` (_NET_WM_PING) twice and waits
    // for both answers: by the second one it has handled everything the
    // server sent it before the first. False when one does not come.
    bool ping_twice(std::uint32_t window);

    // The whole screen as it looks now.
    gfx::Image screen_image();

    // xdotool with `args` (its words, split at white space; no shell reads
    // them); its exit status, -1 when it cannot start or run to its end.
    int xdotool(const std::string& args);
    // Root coordinates of a platform point (origin at the lower left).
    Point to_root(Point platform) const { return Point{platform.x, options_.height - 1 - platform.y}; }
    Rect to_root(Rect platform) const {
        return Rect{platform.x, options_.height - platform.y - platform.cy, platform.cx, platform.cy};
    }

  private:
    void collect(std::uint32_t parent, const std::string& instance, int depth, std::vector<XWindow>& out);

    Options options_;
    std::unique_ptr<testing::XServer> server_;
    testing::WindowManagerProcess window_manager_;
    std::vector<std::unique_ptr<testing::ChildProcess>> programs_;
    std::string name_;
    std::unique_ptr<testing::XObserver> look_;
};

template <typename Pred>
std::optional<std::vector<TestDisplay::XWindow>> TestDisplay::wait_for_windows(const std::string& instance,
                                                                               Pred pred, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        auto list = windows_of(instance);
        if (pred(list))
            return list;
        ::usleep(20000);
    }
    return std::nullopt;
}

}  // namespace vwm::test
