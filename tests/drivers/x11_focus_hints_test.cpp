// What focus-stealing prevention and a launcher read from our windows:
// the user's last input time (on a window of its own), the launch we end
// once the main window shows, the client leader and window group, and
// WM_TAKE_FOCUS answered with the window that takes the keys.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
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
    xcb_window_t user_time_window(xcb_window_t w) {
        const auto named = observer_->cards(w, "_NET_WM_USER_TIME_WINDOW");
        return named.size() == 1 ? named[0] : 0;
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
    const xcb_window_t time_window = user_time_window(w);
    ASSERT_NE(time_window, 0u);
    EXPECT_EQ(observer_->cards(time_window, "_NET_WM_USER_TIME"), std::vector<std::uint32_t>{5})
        << "the launch's time";
    EXPECT_TRUE(observer_->cards(w, "_NET_WM_USER_TIME").empty()) << "on its own window, not the frame";
    EXPECT_EQ(observer_->text(w, "_NET_STARTUP_ID"), kLaunch);

    // A second frame does not end the launch again; a key press is the new
    // user time, and the frame's properties do not change with it.
    show(frame(2, Rect{300, 100, 200, 100}));
    launcher.sync();
    EXPECT_TRUE(startup_messages(launcher.get()).empty());
    XObserver manager(server_->display());
    const std::uint32_t property_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(manager.get(), w, XCB_CW_EVENT_MASK, &property_events);
    manager.sync();
    ASSERT_EQ(run_xdotool(server_->display(), "windowfocus --sync " + std::to_string(w) + " key a key b"), 0);
    const auto keys = pump(*driver_, [](const std::vector<InputEvent>& e) {
        return std::count_if(e.begin(), e.end(),
                             [](const InputEvent& k) { return k.kind == InputKind::Key; }) >= 2;
    });
    ASSERT_TRUE(has(keys, InputKind::Key));
    driver_->sync();
    const auto time = observer_->cards(time_window, "_NET_WM_USER_TIME");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_NE(time[0], 5u);
    manager.sync();
    int frame_changes = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(manager.get())) {
        frame_changes += (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        std::free(e);
    }
    EXPECT_EQ(frame_changes, 0) << "keys wake no manager through the frame";
}

// What a manager reads to treat the main window and its dialogs as one
// application: one client leader, named by each and by itself, and the
// WM_HINTS window group.
TEST_F(X11FocusHintsTest, EveryTopLevelNamesOneClientLeaderAndItsGroup) {
    const xcb_window_t main = show(frame(1, Rect{100, 100, 600, 400}));
    const xcb_window_t about = show(modal_dialog(2, 1, Rect{200, 200, 300, 160}));
    const auto leader = observer_->cards(main, "WM_CLIENT_LEADER");
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_NE(leader[0], main);
    EXPECT_EQ(observer_->cards(about, "WM_CLIENT_LEADER"), leader);
    EXPECT_EQ(observer_->cards(leader[0], "WM_CLIENT_LEADER"), leader) << "the leader names itself";
    EXPECT_EQ(observer_->text(leader[0], "WM_CLASS"), observer_->text(main, "WM_CLASS"));
    EXPECT_FALSE(observer_->viewable(leader[0]));
    constexpr std::uint32_t kWindowGroupHint = 1u << 6;
    for (const xcb_window_t w : {main, about}) {
        const auto hints = observer_->cards(w, "WM_HINTS");
        ASSERT_EQ(hints.size(), 9u);
        EXPECT_NE(hints[0] & kWindowGroupHint, 0u);
        EXPECT_EQ(hints[8], leader[0]);
    }
}

// With no manager running the main window takes the focus itself, with the
// launch's time: a focus the user gave another window since then stays there.
TEST_F(X11FocusHintsTest, AFocusGivenElsewhereAfterTheLaunchIsNotTaken) {
    const xcb_window_t other = observer_->window(XRect{900, 100, 100, 100}, false);
    observer_->sync();
    xcb_set_input_focus(observer_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    observer_->sync();
    TopLevelState main = frame(1, Rect{100, 100, 600, 400});
    main.active = true;
    show(main);
    driver_->top_level_changed(main, change::Activated);
    driver_->sync();
    settle(*driver_, 10);
    EXPECT_EQ(observer_->focus(), other);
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
