// The X driver under a real window manager of the tests' own (openbox,
// support/window_manager_process.h), started for each test on the server
// the suite shares: it reparents our windows, places them, iconifies,
// restores and closes them.
#pragma once

#include <gtest/gtest.h>

#include "support/window_manager_process.h"
#include "x11_driver_fixture.h"

namespace vwm {

class X11DriverManagedTest : public X11DriverTest {
  protected:
    void SetUp() override {
        if (!testing::WindowManagerProcess::available())
            GTEST_SKIP() << "openbox is not installed";
        XServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(manager_.start(server_->display(), &error)) << error;
        X11DriverTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(driver_->window_manager_running());
    }
    void TearDown() override {
        X11DriverTest::TearDown();
        manager_.stop();
    }
    // Waits until the manager has taken the window in (reparented it).
    xcb_window_t managed(const TopLevelState& s) {
        driver_->top_level_changed(s, change::Created | change::Shown);
        const xcb_window_t w = driver_->x_window(s.hwnd);
        // 0 until the server has seen the window, the root until the manager took it.
        wait_for([&] { return parent(w) != 0 && parent(w) != observer_->root(); });
        settle(*driver_, 10);
        return w;
    }
    xcb_window_t parent(xcb_window_t w) { return observer_->parent(w); }

    testing::WindowManagerProcess manager_;
};

}  // namespace vwm
