// The desktop changing under the driver: monitors switched on, off, resized
// and made primary (RandR, on Xorg with the dummy video driver, whose
// outputs can be switched), and the work area changed by a manager (on
// Xvfb). The platform's screen follows the primary monitor, and a
// maximised frame is refitted where it belongs.
#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <string>

#include "x11_driver_fixture.h"

namespace vwm {
namespace {

// A maximised frame as the core describes it.
TopLevelState maximised(HWND hwnd, Rect rect) {
    TopLevelState s = frame(hwnd, rect);
    s.maximized = true;
    return s;
}

std::optional<Rect> last_configure(const std::vector<InputEvent>& events, HWND hwnd) {
    std::optional<Rect> out;
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::HostConfigure && e.window == hwnd)
            out = e.rect;
    }
    return out;
}

class X11MonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A server of its own: the test switches its outputs.
        server_ =
            testing::start_x_server({.width = 1280, .height = 1024, .kind = testing::XServerKind::XorgDummy});
        if (!server_)
            GTEST_SKIP() << testing::XServer::missing(testing::XServerKind::XorgDummy);
        std::string error;
        X11Driver::Options options;
        options.display = server_->display().c_str();
        driver_ = X11Driver::open(options, {}, &error);
        ASSERT_TRUE(driver_) << error;
        observer_ = std::make_unique<XObserver>(server_->display());
        ASSERT_TRUE(observer_->ok());
    }
    void TearDown() override {
        driver_.reset();
        observer_.reset();
    }
    int xrandr(const std::string& args) {
        std::vector<std::string> argv{"xrandr"};
        for (std::string& word : testing::words(args))
            argv.push_back(std::move(word));
        const auto status = testing::run_to_end(
            {.args = argv, .env = testing::environment_with({"DISPLAY=" + server_->display()})},
            std::chrono::seconds(30));
        return status ? *status : -1;
    }
    // Runs xrandr and waits until the driver's screen has the given size
    // and the maximised frame has been refitted.
    std::vector<InputEvent> change(const std::string& args, Size screen) {
        EXPECT_EQ(xrandr(args), 0) << args;
        const auto events = pump(*driver_, [&](const std::vector<InputEvent>& events) {
            return driver_->screen_size() == screen && last_configure(events, 1).has_value();
        });
        driver_->sync();  // what the driver asked of the server is done
        return events;
    }

    // The primary monitor as another client reads it.
    std::optional<XRect> primary_monitor() {
        xcb_connection_t* c = observer_->get();
        auto* r = xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, observer_->root(), 1), nullptr);
        std::optional<XRect> out;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r); r != nullptr && it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            if (it.data->primary)
                out = XRect{it.data->x, it.data->y, it.data->width, it.data->height};
        }
        std::free(r);
        return out;
    }

    std::unique_ptr<testing::XServer> server_;
    std::unique_ptr<X11Driver> driver_;
    std::unique_ptr<XObserver> observer_;
};

TEST_F(X11MonitorTest, TheScreenIsThePrimaryMonitorAndAMaximisedFrameKeepsToItsOwn) {
    ASSERT_EQ(driver_->screen_size(), (Size{1280, 1024}));
    driver_->top_level_changed(maximised(1, Rect{0, 0, 1280, 1024}), change::Created | change::Shown);
    driver_->top_level_changed(frame(2, Rect{100, 1024 - 100 - 200, 300, 200}),
                               change::Created | change::Shown);
    driver_->sync();
    settle(*driver_, 10);
    ASSERT_EQ(observer_->geometry(driver_->x_window(1)), (XRect{0, 0, 1280, 1024}));
    // A mode of the primary output changes the screen; the maximised frame fills it again.
    auto events = change("--output DUMMY0 --mode 1024x768", Size{1024, 768});
    ASSERT_EQ(driver_->screen_size(), (Size{1024, 768}));
    EXPECT_TRUE(has(events, InputKind::HostScreen));
    EXPECT_EQ(last_configure(events, 1), (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(observer_->geometry(driver_->x_window(1)), (XRect{0, 0, 1024, 768}));
    // The plain frame has not moved on the root: only its platform place changed.
    EXPECT_EQ(last_configure(events, 2), (Rect{100, 768 - 100 - 200, 300, 200}));
    EXPECT_EQ(observer_->geometry(driver_->x_window(2)), (XRect{100, 100, 300, 200}));

    // A second output at its right, made primary: the screen is that one now,
    // and the maximised frame stays on its own monitor.
    ASSERT_EQ(xrandr("--newmode vwm800 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync"), 0);
    ASSERT_EQ(xrandr("--addmode DUMMY1 vwm800"), 0);
    events = change("--output DUMMY1 --mode vwm800 --right-of DUMMY0 --primary", Size{800, 600});
    EXPECT_TRUE(has(events, InputKind::HostScreen));
    EXPECT_EQ(observer_->geometry(driver_->x_window(1)), (XRect{0, 0, 1024, 768}));
    EXPECT_EQ(last_configure(events, 1), (Rect{-1024, 600 - 768, 1024, 768})) << "left of the new screen";

    // Its own monitor turned off: it goes to the primary one.
    events = change("--output DUMMY0 --off", Size{800, 600});
    const auto moved = last_configure(events, 1);
    ASSERT_TRUE(moved) << "the core hears where it went";
    EXPECT_EQ(*moved, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(observer_->geometry(driver_->x_window(1)), primary_monitor()) << "where DUMMY1 is now";
}

// A manager's work area changing (a panel appears): the maximised frame
// fills what is left, and only it moves.
class X11WorkAreaTest : public X11DriverTest {};

TEST_F(X11WorkAreaTest, AMaximisedFrameFollowsTheWorkArea) {
    // A manager in name only: its check window names itself.
    const xcb_window_t check = observer_->window(XRect{0, 0, 1, 1});
    const xcb_atom_t supporting = observer_->atom("_NET_SUPPORTING_WM_CHECK");
    for (const xcb_window_t w : {check, observer_->root()})
        xcb_change_property(observer_->get(), XCB_PROP_MODE_REPLACE, w, supporting, XCB_ATOM_WINDOW, 32, 1,
                            &check);
    observer_->sync();
    pump(*driver_, [&](const auto&) { return driver_->window_manager_running(); });
    ASSERT_TRUE(driver_->window_manager_running());
    driver_->top_level_changed(maximised(1, Rect{0, 0, kScreenW, kScreenH}), change::Created | change::Shown);
    driver_->top_level_changed(frame(2, Rect{100, 100, 300, 200}), change::Created | change::Shown);
    driver_->sync();
    settle(*driver_, 10);

    // Two desktops: a panel along the top of the first, along the bottom of the second.
    const std::vector<std::uint32_t> area = {0, 30, kScreenW, kScreenH - 30, 0, 0, kScreenW, kScreenH - 50};
    xcb_change_property(observer_->get(), XCB_PROP_MODE_REPLACE, observer_->root(),
                        observer_->atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 8, area.data());
    observer_->sync();
    const auto events = pump(*driver_, [](const auto& e) { return last_configure(e, 1).has_value(); });
    EXPECT_EQ(last_configure(events, 1), (Rect{0, 0, kScreenW, kScreenH - 30}));
    EXPECT_FALSE(last_configure(events, 2)) << "a frame that is not maximised stays";
    EXPECT_FALSE(has(events, InputKind::HostScreen)) << "the screen is the same";
    EXPECT_EQ(driver_->work_area(), (Rect{0, 0, kScreenW, kScreenH - 30}));
    driver_->sync();
    EXPECT_EQ(observer_->geometry(driver_->x_window(1)), (XRect{0, 30, kScreenW, kScreenH - 30}));

    // The second desktop is shown: its work area counts.
    const std::uint32_t second = 1;
    const xcb_atom_t current = observer_->atom("_NET_CURRENT_DESKTOP");
    xcb_change_property(observer_->get(), XCB_PROP_MODE_REPLACE, observer_->root(), current,
                        XCB_ATOM_CARDINAL, 32, 1, &second);
    observer_->sync();
    const auto moved = pump(*driver_, [](const auto& e) { return last_configure(e, 1).has_value(); });
    EXPECT_EQ(last_configure(moved, 1), (Rect{0, 50, kScreenW, kScreenH - 50}));
    EXPECT_EQ(driver_->work_area(), (Rect{0, 50, kScreenW, kScreenH - 50}));
    xcb_delete_property(observer_->get(), observer_->root(), current);
    xcb_delete_property(observer_->get(), observer_->root(), supporting);
    xcb_delete_property(observer_->get(), observer_->root(), observer_->atom("_NET_WORKAREA"));
    observer_->sync();
}

}  // namespace
}  // namespace vwm
