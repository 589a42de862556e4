// The keyboard grab an open popup holds, when another client may hold the
// keyboard already: taken as soon as it is free, and a popup whose keys
// would never come is closed rather than left open without them.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>

#include "x11_driver_fixture.h"

namespace vwm {
namespace {

struct GrabCase {
    const char* name;
    int held_for_rounds;  // how long another client holds the keyboard: 0 not at all, -1 throughout
    bool popup_stays;
};

class X11GrabTest : public X11DriverTest, public ::testing::WithParamInterface<GrabCase> {
  protected:
    void TearDown() override {
        if (observer_) {
            xcb_ungrab_keyboard(observer_->get(), XCB_CURRENT_TIME);
            observer_->sync();
        }
        X11DriverTest::TearDown();
    }
};

TEST_P(X11GrabTest, APopupGetsTheKeyboardOrCloses) {
    const GrabCase& c = GetParam();
    TopLevelState main = frame(1, Rect{100, 100, 600, 400});
    main.active = true;
    show(main);
    driver_->top_level_changed(main, change::Activated);
    driver_->sync();
    settle(*driver_, 5);

    xcb_connection_t* other = observer_->get();
    if (c.held_for_rounds != 0) {
        auto* r = xcb_grab_keyboard_reply(other,
                                          xcb_grab_keyboard(other, 0, observer_->root(), XCB_CURRENT_TIME,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr);
        ASSERT_TRUE(r != nullptr && r->status == XCB_GRAB_STATUS_SUCCESS);
        std::free(r);
    }
    TopLevelState menu = frame(2, Rect{110, 300, 120, 80});
    menu.role = TopLevelRole::Popup;
    menu.owner = 1;
    driver_->top_level_changed(menu, change::Created | change::Shown);
    driver_->sync();
    std::vector<InputEvent> events;
    if (c.held_for_rounds > 0) {
        events = settle(*driver_, c.held_for_rounds);
        xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
        observer_->sync();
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
