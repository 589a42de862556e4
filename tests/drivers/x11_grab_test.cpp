// The keyboard grab an open popup holds, when another client may hold the
// keyboard already: taken as soon as it is free, and a popup whose keys
// would never come is closed rather than left open without them, after a
// few tries, not a stream of them. The driver talks to the server through
// a counting display (support/x11_traffic_counter.h).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>

#include "support/x11_traffic_counter.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

struct GrabCase {
    const char* name;
    int held_for_rounds;  // how long another client holds the keyboard: 0 not at all, -1 throughout
    bool popup_stays;
};

// One asked when the popup opens, three more within half a second.
constexpr std::uint64_t kMostGrabRequests = 4;

class X11GrabTest : public X11DriverTest, public ::testing::WithParamInterface<GrabCase> {
  protected:
    void adjust(X11Driver::Options& options) override {
        std::string error;
        counting_ = counter_.start(server_->display(), &error);
        ASSERT_TRUE(counting_) << error;
        options.display = counter_.display().c_str();
    }
    std::uint64_t grab_requests() const { return counter_.counts().of("GrabKeyboard"); }
    // The main window, shown and active; a pull-down of it opened.
    xcb_window_t show_active_main() {
        main_.active = true;
        const xcb_window_t w = show(main_);
        driver_->top_level_changed(main_, change::Activated);
        driver_->sync();
        settle(*driver_, 5);
        return w;
    }
    void open_menu() { driver_->top_level_changed(menu_, change::Created | change::Shown); }
    // Another client takes the keyboard, as a screen locker does.
    bool hold_keyboard() {
        xcb_connection_t* other = observer_->get();
        auto* r = xcb_grab_keyboard_reply(other,
                                          xcb_grab_keyboard(other, 0, observer_->root(), XCB_CURRENT_TIME,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr);
        const bool held = r != nullptr && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
        return held;
    }
    void let_keyboard_go() {
        xcb_ungrab_keyboard(observer_->get(), XCB_CURRENT_TIME);
        observer_->sync();
    }
    void TearDown() override {
        if (observer_) {
            xcb_ungrab_keyboard(observer_->get(), XCB_CURRENT_TIME);
            observer_->sync();
        }
        X11DriverTest::TearDown();
    }

    testing::X11TrafficCounter counter_;
    bool counting_ = false;
    TopLevelState main_ = frame(1, Rect{100, 100, 600, 400});
    TopLevelState menu_ = [] {
        TopLevelState s = frame(2, Rect{110, 300, 120, 80});
        s.role = TopLevelRole::Popup;
        s.owner = 1;
        return s;
    }();
};

TEST_P(X11GrabTest, APopupGetsTheKeyboardOrCloses) {
    const GrabCase& c = GetParam();
    show_active_main();
    if (c.held_for_rounds != 0) {
        ASSERT_TRUE(hold_keyboard());
    }
    open_menu();
    driver_->sync();
    std::vector<InputEvent> events;
    if (c.held_for_rounds > 0) {
        events = settle(*driver_, c.held_for_rounds);
        let_keyboard_go();
    }
    // Settled once the driver holds the keyboard, or has given up on it.
    const auto ours = [&] { return observer_->keyboard_held_elsewhere(); };
    const auto more = pump(*driver_, [&](const std::vector<InputEvent>& e) {
        return has(e, InputKind::HostDeactivate) || (c.held_for_rounds >= 0 && ours());
    });
    events.insert(events.end(), more.begin(), more.end());
    if (c.popup_stays) {
        EXPECT_TRUE(ours()) << "the popup holds the keyboard";
        EXPECT_FALSE(has(events, InputKind::HostDeactivate));
    } else {
        EXPECT_TRUE(has(events, InputKind::HostDeactivate)) << "the popup that gets no keys is closed";
    }
    // Whatever comes later, no more tries.
    settle(*driver_, 20);
    EXPECT_LE(grab_requests(), kMostGrabRequests);
}

// The keyboard another client held comes back to the main window after the
// popup gave up on it: the main window is active again.
TEST_F(X11GrabTest, TheMainWindowIsActiveAgainWhenAnotherClientLetsTheKeyboardGo) {
    const xcb_window_t main = show_active_main();
    ASSERT_EQ(observer_->focus(), main);
    ASSERT_TRUE(hold_keyboard());
    open_menu();
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostDeactivate)), InputKind::HostDeactivate));
    // The core closes its menus and knows its frame inactive.
    driver_->top_level_changed(menu_, change::Destroyed);
    main_.active = false;
    driver_->top_level_changed(main_, change::Activated);
    const std::uint64_t tried = grab_requests();

    let_keyboard_go();
    const auto events = pump(*driver_, got(InputKind::HostActivate));
    ASSERT_TRUE(has(events, InputKind::HostActivate)) << "the keys are the main window's again";
    EXPECT_EQ(events.back().window, 1u);
    EXPECT_EQ(grab_requests(), tried) << "no grab is asked with no popup open";
}

INSTANTIATE_TEST_SUITE_P(Holders, X11GrabTest,
                         ::testing::Values(GrabCase{"NobodyElse", 0, true},
                                           GrabCase{"AnotherClientBriefly", 3, true},
                                           GrabCase{"AnotherClientThroughout", -1, false}),
                         [](const ::testing::TestParamInfo<GrabCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vwm
