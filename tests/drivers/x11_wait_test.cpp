// The driver's wait on the X connection: a wake from another thread ends
// it, and other sources share it (support/wait_source_checks.h).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <thread>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "support/wait_source_checks.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

TEST_F(X11DriverTest, WakeFromAnotherThreadEndsTheWait) {
    show(frame(1, Rect{100, 100, 200, 100}));
    settle(*driver_, 10);
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver_->wake();
    });
    std::vector<InputEvent> events;
    driver_->wait_events(events);  // blocks until the wake
    waker.join();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);

    driver_->wake();  // a wake before the wait is not lost
    events.clear();
    driver_->wait_events(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);
}

// Another source shares the wait on the X connection, and the server's
// events still come between.
TEST_F(X11DriverTest, AnotherSourceJoinsTheWaitAndIsDispatchedWhenReadyOrDue) {
    const xcb_window_t w = show(frame(1, Rect{100, 100, 200, 100}));
    settle(*driver_, 10);
    testing::check_wait_sources(*driver_, 1, [&] {
        observer_->client_message(w, observer_->atom("WM_PROTOCOLS"),
                                  {observer_->atom("WM_DELETE_WINDOW"), 0});
        return true;
    });
}

}  // namespace
}  // namespace vwm
