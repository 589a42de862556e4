// What other clients do to our windows (move, size, focus, unmap, close,
// ping) reaches the core as the host's own events, and what we do ourselves
// is not told back.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

// A drag the driver asked for itself must stay silent, while a move or resize by the observer's
// connection must come back as HostConfigure. Both halves use the same window, so the silence in
// the first is no sign that the driver is deaf to it.
TEST_F(X11DriverTest, OwnMovesAreNotReportedAndHostMovesAre) {
    TopLevelState s = frame(1, Rect{256, 256, 768, 512});
    const xcb_window_t w = show(s);
    // A title-bar drag: many requests in flight at once.
    for (int step = 1; step <= 20; ++step) {
        // The last step asks for (316, 216). In root coordinates the top edge is then at 1024 -
        // 216 - 512 = 296, which the geometry check below compares.
        s.rect = Rect{256 + step * 3, 256 - step * 2, 768, 512};
        driver_->top_level_changed(s, change::Moved);
    }
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostConfigure));
    EXPECT_EQ(observer_->geometry(w), (XRect{316, 1024 - 216 - 512, 768, 512}));

    // Another client moves it (as xdotool windowmove does), then sizes it.
    observer_->configure(w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {300, 200});
    auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    EXPECT_EQ(events.back().window, 1u);
    // The platform y is the bottom edge counted upwards: root top 200 plus height 512 ends at 712,
    // and 1024 - 712 = 312.
    EXPECT_EQ(events.back().rect, (Rect{300, 1024 - 200 - 512, 768, 512}));

    observer_->configure(w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {500, 400});
    events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    // Only the size was changed and the root top stays at 200, yet the platform y goes from 312 to
    // 424, because the bottom edge moved up with the smaller height.
    EXPECT_EQ(events.back().rect, (Rect{300, 1024 - 200 - 400, 500, 400}));
    ASSERT_NE(driver_->surface(1), nullptr);
    EXPECT_EQ(driver_->surface(1)->size(), (Size{500, 400})) << "the surface follows the host's size";
}

// Requests from two connections reach the server in no fixed order, so the test names no winner.
// It only demands that the driver's last word and the server's real geometry are the same.
TEST_F(X11DriverTest, AHostMoveDuringOurOwnDragWins) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = show(s);
    for (int step = 1; step <= 5; ++step) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
    }
    observer_->configure(w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {600, 50});
    for (int step = 1; step <= 5; ++step) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
    }
    // Whatever came in between, the last report agrees with the X server.
    const auto events = settle(*driver_, 60);
    const auto real = observer_->geometry(w);
    ASSERT_TRUE(real);
    // Starting value for the case that no HostConfigure arrives: x began at 100 and took ten steps
    // of 10. Each later report replaces it, so only the last one counts.
    Rect believed = Rect{200, 100, 300, 200};  // our last request
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::HostConfigure)
            believed = e.rect;
    }
    // If the host's move stands at root (600, 50), the last report has to be (600, 774), since
    // 1024 - 50 - 200 = 774. If our last request landed after it, (200, 100) is right as well.
    EXPECT_EQ(driver_->geometry().to_root(believed), *real);
}

TEST_F(X11DriverTest, TheHostsCloseAndPingAreAnswered) {
    const xcb_window_t w = show(frame(4, Rect{100, 100, 200, 100}));
    // The answer is a client message sent to the root, and the server passes it only to clients
    // that selected a matching mask there. This has to be done before the ping goes out, or the
    // reply is lost.
    const std::uint32_t root_events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(observer_->get(), observer_->root(), XCB_CW_EVENT_MASK, &root_events);
    const xcb_atom_t protocols = observer_->atom("WM_PROTOCOLS");
    const xcb_atom_t ping = observer_->atom("_NET_WM_PING");
    observer_->client_message(w, protocols, {ping, 1234, w});
    settle(*driver_, 20);
    bool answered = false;
    // The reply comes over the observer's own connection, which pump does not read, so it is
    // polled here: 200 rounds of 5 ms, about a second, before the test gives up.
    for (int i = 0; i < 200 && !answered; ++i) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(observer_->get())) {
            // The top bit marks an event made by SendEvent, as this reply is, so it is masked off
            // before the type is compared.
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                // A valid answer repeats the atom, the timestamp and the window unchanged, and
                // only the message's window field is now the root.
                answered = answered || (m->data.data32[0] == ping && m->data.data32[1] == 1234 &&
                                        m->data.data32[2] == w && m->window == observer_->root());
            }
            std::free(e);
        }
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(answered) << "the ping went back to the root";

    observer_->client_message(w, protocols, {observer_->atom("WM_DELETE_WINDOW"), 0});
    const auto events = pump(*driver_, got(InputKind::HostClose));
    ASSERT_TRUE(has(events, InputKind::HostClose));
    EXPECT_EQ(events.back().window, 4u);
}

// The same focus change is silent when the driver caused it and reported when another client did.
TEST_F(X11DriverTest, FocusAgreesBothWays) {
    const xcb_window_t w = show(frame(1, Rect{100, 100, 300, 200}));
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostActivate)) << "our own activation is not told back";
    EXPECT_EQ(observer_->focus(), w);

    // X refuses the focus to a window that is not viewable, so the observer needs a window that is
    // really on screen.
    const xcb_window_t other = observer_->window(XRect{900, 100, 100, 100}, false);
    xcb_set_input_focus(observer_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    observer_->sync();
    auto events = pump(*driver_, got(InputKind::HostDeactivate));
    ASSERT_TRUE(has(events, InputKind::HostDeactivate));

    xcb_set_input_focus(observer_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    observer_->sync();
    events = pump(*driver_, got(InputKind::HostActivate));
    ASSERT_TRUE(has(events, InputKind::HostActivate));
    EXPECT_EQ(events.back().window, 1u);
}

// Unmapping serves both directions here, so the driver has to tell its own unmap from a foreign
// one: the first half expects no event, the second HostMinimize and HostRestore.
TEST_F(X11DriverTest, IconifyWithoutAManagerUnmapsAndTheHostsUnmapIsAMinimize) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = show(s);
    s.visible = false;
    s.minimized = true;
    driver_->top_level_changed(s, change::Hidden | change::State);
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostMinimize)) << "the core's own minimise";
    EXPECT_EQ(observer_->attributes(w)->map_state, XCB_MAP_STATE_UNMAPPED);
    s.visible = true;
    s.minimized = false;
    driver_->top_level_changed(s, change::Shown | change::State);
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostRestore));
    EXPECT_EQ(observer_->attributes(w)->map_state, XCB_MAP_STATE_VIEWABLE);

    // Someone else unmaps it and maps it again.
    xcb_unmap_window(observer_->get(), w);
    // xcb buffers requests, so the unmap must be pushed out before pump starts waiting for its
    // effect.
    observer_->sync();
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostMinimize)), InputKind::HostMinimize));
    xcb_map_window(observer_->get(), w);
    observer_->sync();
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));
}

}  // namespace
}  // namespace vwm
