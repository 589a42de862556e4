// Bad calls, protocol errors, other clients' destroyed windows and lying
// notices, a display that is not there and one that goes away: each gets
// a clear error or nothing, never a crash, a hang or a lost driver.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/x_server_suite.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

TEST_F(X11DriverTest, BadCallsAreHarmless) {
    driver_->present(42, gfx::Region(Rect{0, 0, 10, 10}));
    driver_->top_level_changed(frame(42, Rect{0, 0, 10, 10}), change::Destroyed);
    EXPECT_EQ(driver_->surface(42), nullptr);
    // Sizes the protocol cannot carry: the surface is clamped, the X window too.
    const xcb_window_t huge = show(frame(43, Rect{-100000, 5, 100000, 0}));
    ASSERT_NE(huge, 0u);
    ASSERT_NE(driver_->surface(43), nullptr);
    EXPECT_EQ(driver_->surface(43)->size(), (Size{gfx::Framebuffer::kMaxSide, 0}));
    const auto g = observer_->geometry(huge);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->height, 1);
    driver_->present(43, gfx::Region(Rect{0, 0, 100, 100}));
    settle(*driver_, 5);
    EXPECT_EQ(lost_, 0);
}

TEST_F(X11DriverTest, ProtocolErrorsAreReportedOncePerKindAndNeverEndTheDriver) {
    // Requests on a window that does not exist, three times each kind:
    // MapWindow (8) and ChangeProperty (18).
    std::string why;
    auto conn = X11Connection::open(server_->display().c_str(), &why);
    ASSERT_TRUE(conn) << why;
    xcb_connection_t* c = conn->get();
    const xcb_window_t bogus = xcb_generate_id(c);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        xcb_map_window(c, bogus);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, bogus, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "x");
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if (e->response_type == 0)
            conn->report_error(*reinterpret_cast<xcb_generic_error_t*>(e));
        std::free(e);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "vantrel: X error 3 (BadWindow) on request 8.0; further errors of this kind are not shown\n"
              "vantrel: X error 3 (BadWindow) on request 18.0; further errors of this kind are not shown\n");
    EXPECT_EQ(conn->error_kinds(), 2u);
    EXPECT_FALSE(conn->broken());
}

// Another client destroys our window: what the driver sent it before it
// heard of that fails on the server, and that is no error of ours.
TEST_F(X11DriverTest, RequestsOnAWindowAnotherClientDestroyedAreNoErrors) {
    TopLevelState s = frame(8, Rect{100, 100, 200, 100});
    const xcb_window_t w = show(s);
    xcb_destroy_window(observer_->get(), w);
    observer_->sync();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
        s.title = "again " + std::to_string(i);
        driver_->top_level_changed(s, change::Text);
        driver_->present(8, gfx::Region(Rect{0, 0, 200, 100}));
    }
    driver_->sync();
    settle(*driver_, 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lost_, 0);
    // The driver goes on serving its other windows.
    const xcb_window_t other = show(frame(9, Rect{400, 400, 50, 50}));
    EXPECT_EQ(observer_->geometry(other), (XRect{400, kScreenH - 450, 50, 50}));
    driver_->top_level_changed(s, change::Destroyed);
    settle(*driver_, 5);
}

TEST_F(X11DriverTest, ANoticeFromAnotherClientCannotMakeTheSurfaceHuge) {
    const xcb_window_t w = show(frame(1, Rect{100, 100, 300, 200}));
    const xcb_configure_notify_event_t e{.response_type = XCB_CONFIGURE_NOTIFY,
                                         .event = w,
                                         .window = w,
                                         .x = 10,
                                         .y = 20,
                                         .width = 60000,
                                         .height = 60000};
    observer_->send(w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, e);
    const auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure)) << "the move is taken";
    EXPECT_EQ(events.back().rect, (Rect{10, kScreenH - 20 - 200, 300, 200})) << "the size is not";
    EXPECT_EQ(driver_->surface(1)->size(), (Size{300, 200}));

    // Exposure of more than the window is cut to it.
    const xcb_expose_event_t x{
        .response_type = XCB_EXPOSE, .window = w, .x = 100, .y = 100, .width = 65535, .height = 65535};
    observer_->send(w, XCB_EVENT_MASK_EXPOSURE, x);
    settle(*driver_, 10);
    EXPECT_EQ(lost_, 0);
}

TEST(X11DriverOpen, WithoutADisplayItFailsWithOneLineNamingHeadless) {
    std::string error;
    X11Driver::Options options;
    options.display = ":9876";
    EXPECT_FALSE(X11Driver::open(options, {}, &error));
    EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(X11DriverLost, LosingTheServerIsReportedOnceAndNothingHangs) {
    // A server of its own: the test ends it.
    const auto server = testing::start_x_server({.width = 640, .height = 480});
    if (!server)
        GTEST_SKIP() << testing::XServer::missing(testing::XServerKind::Xvfb);
    std::string error;
    X11Driver::Options options;
    options.display = server->display().c_str();
    std::vector<std::string> reasons;
    auto driver = X11Driver::open(
        options, [&](const std::string& why) { reasons.push_back(why); }, &error);
    ASSERT_TRUE(driver) << error;
    driver->top_level_changed(frame(1, Rect{10, 10, 100, 100}), change::Created | change::Shown);
    server->stop();
    std::vector<InputEvent> events;
    driver->wait_events(events);  // returns: the connection is gone
    driver->present(1, gfx::Region(Rect{0, 0, 100, 100}));
    driver->top_level_changed(frame(1, Rect{20, 10, 100, 100}), change::Moved);
    driver->poll_events(events);
    driver->wait_events(events);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(reasons[0].empty());
}

}  // namespace
}  // namespace vwm
