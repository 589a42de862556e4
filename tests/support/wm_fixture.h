// A window manager on the headless driver for tests: real core, real
// built-in controls, the test executable's embedded resources. Input and
// checks are scheduled with at_idle(): each action runs when the window
// manager is idle (waiting in a main or modal loop, nothing queued, nothing
// to paint), exactly as an input script's commands do. When the actions are
// used up, the loop that is waiting receives WM_QUIT, so no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_manager.h"
#include "drivers/headless/headless_driver.h"
#include "support/message_log.h"

namespace vwm::test {

// Sees a message before a logging procedure acts on it; returns true to
// answer it with *result instead.
using MessageHandler = std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)>;

// A window manager on a headless driver over `resources`, with the built-in
// classes registered; `driver`, if given, receives the driver. Null, and a
// test failure, when there is no font.
std::unique_ptr<WindowManager> headless_window_manager(Size screen, res::ResourceTable resources,
                                                       HeadlessDriver** driver = nullptr);

class WmFixture : public ::testing::Test {
  protected:
    void TearDown() override;

    // Opens the window manager; tests call it first (or a fixture's SetUp does).
    void start(Size screen = Size{1024, 768});
    // The same with resources of the test's own making instead of the
    // executable's (the bytes they view must outlive the fixture).
    void start(Size screen, res::ResourceTable resources);
    // The same on a driver of the test's choosing (driver() is then unusable).
    void start(std::unique_ptr<DisplayDriver> driver, res::ResourceTable resources);
    // Closes the window manager, so that a test can start another.
    void stop();
    WindowManager& wm() { return *wm_; }
    HeadlessDriver& driver() { return *driver_; }

    // Runs when the window manager is next idle, after earlier actions.
    void at_idle(std::function<void()> action);
    // Input, delivered at the next idle like a script's commands.
    void click(int x, int y);
    void double_click(int x, int y);
    void press(int x, int y);
    void release(int x, int y);
    void move(int x, int y);
    void key(const std::string& chord);  // "Enter", "Alt+F4", "Tab", "y", ...
    // Any input, as a driver would deliver it, at the next idle.
    void input(InputEvent e);

    // Runs a message loop (like the application's) until it receives
    // WM_QUIT, which comes once every scheduled action has run.
    void run();
    // Dispatches what is queued and paints what needs painting, now.
    void pump();

    // A window class whose procedure logs every message it receives as
    // ("msg", hwnd, msg, mp1, mp2) into log() and answers with the default.
    // `handler` may answer a message itself (return true and set *result).
    using Handler = MessageHandler;
    void register_logging_class(const std::string& name, ULONG class_style, Handler handler = {});
    MessageLog& log() { return log_; }
    const MessageLog& log() const { return log_; }
    // The clients' class "TestClient" (CS_SIZEREDRAW | CS_CLIPCHILDREN, every
    // message logged), painting like an application's client: WM_PAINT fills
    // the update rectangle with CLR_BACKGROUND and is answered with 0.
    // `first` sees every message before that and may answer it itself.
    void register_test_client(Handler first = {});
    // Fills the update rectangle of `hwnd` with CLR_BACKGROUND, as a client's
    // WM_PAINT does; returns that rectangle.
    RECTL paint_background(HWND hwnd);

    // A frame with a logging client of class "TestClient", placed and shown.
    HWND create_frame(ULONG frame_flags, Rect rect, HWND* client, const std::string& title = "Test");

    Rect screen_rect(HWND hwnd) const { return wm_->tree().screen_rect(hwnd); }
    // The centre of a window on the screen, for clicking on it.
    Point centre_of(HWND hwnd) const;
    // The top-level windows of a class, front to back.
    std::vector<HWND> top_level_windows_of(std::string_view class_name);
    // The window's entry in the window manager's dump (null if it has none).
    nlohmann::ordered_json dump_entry(HWND hwnd);

    // The fixture whose window manager is open, for procedures (which get no
    // pointer of their own); null between tests.
    static WmFixture* current() { return current_; }

  private:
    static MRESULT logging_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    bool run_next_action();
    void inject(InputEvent e);

    std::unique_ptr<WindowManager> wm_;
    HeadlessDriver* driver_ = nullptr;
    std::deque<std::function<void()>> actions_;
    MessageLog log_;
    std::map<std::string, Handler> handlers_;
    std::uint32_t clock_ = 1000;
    static WmFixture* current_;
};

// The entries of a logging procedure's ("name", hwnd, msg, mp1, mp2) whose
// message is `msg`, in log order.
std::vector<Entry> with_message(const std::vector<Entry>& entries, USHORT msg);

}  // namespace vwm::test
