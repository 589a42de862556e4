// The X driver on the private X server its suite shares, and a second
// client (support/x_observer.h) that looks at the driver's windows from
// outside.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "drivers/x11/x11_driver.h"
#include "support/x_observer.h"
#include "support/x_server_suite.h"
#include "x11_driver_events.h"

namespace vwm {

using testing::XObserver;
inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 1024;

class X11DriverTest
    : public testing::XServerSuite<testing::XServerSetup{.width = kScreenW, .height = kScreenH}> {
  protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        X11Driver::Options options;
        options.display = server_->display().c_str();
        adjust(options);
        driver_ = X11Driver::open(
            options, [this](const std::string&) { ++lost_; }, &error);
        ASSERT_TRUE(driver_) << error;
        observer_ = std::make_unique<XObserver>(server_->display());
        ASSERT_TRUE(observer_->ok());
    }
    void TearDown() override {
        driver_.reset();
        observer_.reset();
    }

    xcb_window_t show(const TopLevelState& s) {
        driver_->top_level_changed(s, change::Created | change::Shown);
        driver_->sync();
        settle(*driver_, 10);
        return driver_->x_window(s.hwnd);
    }
    bool wait_for(const std::function<bool()>& condition) { return vwm::wait_for(*driver_, condition); }

    // What a suite changes in how the driver is opened.
    virtual void adjust(X11Driver::Options& options) { (void)options; }

    std::unique_ptr<X11Driver> driver_;
    std::unique_ptr<XObserver> observer_;
    int lost_ = 0;
};

}  // namespace vwm
