// What focus-stealing prevention and a launcher read from our windows:
// the user's last input time, the launch we end once the main window
// shows, and WM_TAKE_FOCUS answered with the window that takes the keys.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <string>

#include "x11_driver_fixture.h"

namespace vwm {
namespace {

constexpr const char* kLaunch = "launcher-7 host_TIME5";

class X11FocusHintsTest : public X11DriverTest {
  protected:
    void adjust(X11Driver::Options&) override { ::setenv("DESKTOP_STARTUP_ID", kLaunch, 1); }
    void TearDown() override {
        ::unsetenv("DESKTOP_STARTUP_ID");
        X11DriverTest::TearDown();
    }
    // The startup messages a launcher on the root sees, put together.
    std::vector<std::string> startup_messages(xcb_connection_t* c) {
        std::vector<std::string> out;
        const xcb_atom_t begin = observer_->atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = observer_->atom("_NET_STARTUP_INFO");
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == begin)
                    out.emplace_back();
                if ((m->type == begin || m->type == more) && !out.empty())
                    out.back().append(reinterpret_cast<const char*>(m->data.data8), 20);
            }
            std::free(e);
        }
        for (std::string& s : out)
            s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
        return out;
    }
};

TEST_F(X11FocusHintsTest, TheLaunchEndsWhenTheMainWindowShowsAndUserTimesAreWritten) {
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr) << "programs we start are no part of the launch";
    // A launcher listening on the root.
    XObserver launcher(server_->display());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(launcher.get(), launcher.root(), XCB_CW_EVENT_MASK, &events);
    launcher.sync();

    TopLevelState main = frame(1, Rect{100, 100, 600, 400});
    main.active = true;
    const xcb_window_t w = show(main);
    driver_->top_level_changed(main, change::Activated);
    driver_->sync();
    settle(*driver_, 10);
    launcher.sync();
    EXPECT_EQ(startup_messages(launcher.get()),
              std::vector<std::string>{"remove: ID=\"launcher-7 host_TIME5\""});
    EXPECT_EQ(observer_->cards(w, "_NET_WM_USER_TIME"), std::vector<std::uint32_t>{5}) << "the launch's time";
    EXPECT_EQ(observer_->text(w, "_NET_STARTUP_ID"), kLaunch);

    // A second frame does not end the launch again; a key press is the new user time.
    show(frame(2, Rect{300, 100, 200, 100}));
    launcher.sync();
    EXPECT_TRUE(startup_messages(launcher.get()).empty());
    ASSERT_EQ(run_xdotool(server_->display(), "key a"), 0);
    const auto key = pump(*driver_, got(InputKind::Key));
    ASSERT_TRUE(has(key, InputKind::Key));
    driver_->sync();
    const auto time = observer_->cards(w, "_NET_WM_USER_TIME");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_NE(time[0], 5u);
}

class X11TakeFocusTest : public X11DriverTest {};

TEST_F(X11TakeFocusTest, TheKeysGoToTheModalDialogOfTheWindow) {
    const xcb_window_t main = show(frame(1, Rect{100, 100, 600, 400}));
    const xcb_window_t dialog = show(modal_dialog(2, 1, Rect{200, 200, 300, 160}));
    const auto protocols = observer_->cards(main, "WM_PROTOCOLS");
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), observer_->atom("WM_TAKE_FOCUS")),
              protocols.end());
    observer_->client_message(main, observer_->atom("WM_PROTOCOLS"),
                              {observer_->atom("WM_TAKE_FOCUS"), XCB_CURRENT_TIME});
    const auto events = pump(*driver_, got(InputKind::HostActivate));
    EXPECT_EQ(observer_->focus(), dialog);
    ASSERT_TRUE(has(events, InputKind::HostActivate));
}

}  // namespace
}  // namespace vwm
