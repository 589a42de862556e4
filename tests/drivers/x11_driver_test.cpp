// The X driver against a private X server, checked from outside through a
// second connection of our own (as another client, a window manager or
// xdotool would see it). Skipped when Xvfb is missing.
#include "drivers/x11/x11_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/icon_image.h"
#include "drivers/x11/x11_connection.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "vwm/wm.h"
#include "x11_driver_fixture.h"

// These tests play the core on one side, handing TopLevelState values to top_level_changed and
// pixels to present, and another X client on the other, through the observer or xdotool. What the
// core asks is checked by reading the X windows back; what the host does is checked in the
// InputEvents that settle and pump return. Expected events are awaited with pump and a condition,
// while claims that nothing is reported use settle. The core measures y upward from the lower-left
// of the screen and X measures it downward, so a rectangle's X y is screen height minus y minus
// height.
extern char** environ;

namespace vwm {
namespace {

// The fixture's server runs no window manager, and the tests on this fixture build on that:
// places, focus and unmapping take effect without a second party that could alter or delay them.
TEST_F(X11DriverTest, TheScreenIsThePrimaryMonitor) {
    EXPECT_EQ(driver_->hosting(), Hosting::TopLevels);
    EXPECT_EQ(driver_->screen_size(), (Size{kScreenW, kScreenH}));
    EXPECT_FALSE(driver_->window_manager_running());
    EXPECT_EQ(driver_->work_area(), (Rect{0, 0, kScreenW, kScreenH})) << "no manager: the whole monitor";
    EXPECT_TRUE(driver_->blocks());
}

TEST_F(X11DriverTest, AFrameIsAManagedWindowWhereTheCoreAskedWithItsIdentity) {
    TopLevelState s = frame(7, Rect{256, 256, 768, 512});
    IconImage icon;
    icon.width = 2;
    icon.height = 1;
    // One opaque and one transparent pixel cover both alpha cases. The icon property must then
    // read width 2, height 1, 0xFF102030 for the opaque pixel with full alpha in the top byte, and
    // plain 0 for the transparent one.
    icon.color = {0x102030, 0};
    icon.kind = {IconPixelKind::Opaque, IconPixelKind::Transparent};
    s.icon = &icon;
    const xcb_window_t w = show(s);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(observer_->geometry(w), (XRect{256, 256, 768, 512})) << "top-left (256,256) on 1280x1024";
    const auto attrs = observer_->attributes(w);
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->map_state, XCB_MAP_STATE_VIEWABLE);
    EXPECT_EQ(attrs->override_redirect, 0);

    // The property holds two strings, instance and class, each closed by a NUL. The length 16 (7 +
    // 1 + 7 + 1) has to be given, since building the string from the literal alone would stop at
    // the first NUL.
    EXPECT_EQ(observer_->text(w, "WM_CLASS"), std::string("vantrel\0Vantrel\0", 16));
    EXPECT_EQ(observer_->text(w, "_NET_WM_NAME"), "VANTREL Version 1.0  ");
    EXPECT_EQ(observer_->text(w, "WM_NAME"), "VANTREL Version 1.0  ");
    EXPECT_FALSE(observer_->text(w, "WM_CLIENT_MACHINE").empty());
    // The process id has meaning for a window manager just together with the machine name checked
    // above it, which tells on which host the id is valid.
    EXPECT_EQ(observer_->cards(w, "_NET_WM_PID"),
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())});
    const auto protocols = observer_->cards(w, "WM_PROTOCOLS");
    for (const char* p : {"WM_DELETE_WINDOW", "_NET_WM_PING"})
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), observer_->atom(p)), protocols.end()) << p;
    const auto motif = observer_->cards(w, "_MOTIF_WM_HINTS");
    // The hints are five 32-bit values: flags, functions, decorations, input mode and status.
    // Index 2 is therefore the decorations field, and zero there asks a manager for a bare window
    // because the core draws its own frame.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[2], 0u) << "no decorations";
    const auto size_hints = observer_->cards(w, "WM_NORMAL_HINTS");
    ASSERT_GE(size_hints.size(), 5u);
    EXPECT_TRUE(size_hints[0] & 4u) << "program-specified position";
    EXPECT_EQ(observer_->cards(w, "_NET_WM_ICON"), (std::vector<std::uint32_t>{2, 1, 0xFF102030u, 0}));
    EXPECT_EQ(observer_->cards(w, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    EXPECT_TRUE(observer_->cards(w, "_NET_WM_STATE").empty()) << "listed in the taskbar";

    s.title = "Caf\xC3\xA9";
    s.icon = nullptr;
    s.in_task_list = false;
    // The same state structure is passed again with three flags joined, so one call has to carry
    // out a new title, the removal of the icon and the move off the taskbar.
    driver_->top_level_changed(s, change::Text | change::Icon | change::State);
    driver_->sync();
    EXPECT_EQ(observer_->text(w, "_NET_WM_NAME"), "Caf\xC3\xA9");
    // WM_NAME is checked as Latin-1 and _NET_WM_NAME as UTF-8, so the accented letter U+00E9 is
    // the one byte E9 here and the two bytes C3 A9 in the other property.
    EXPECT_EQ(observer_->text(w, "WM_NAME"), "Caf\xE9");
    // Clearing the icon pointer has to empty the property; leaving the old value would keep
    // showing an icon the window no longer has.
    EXPECT_TRUE(observer_->cards(w, "_NET_WM_ICON").empty());
    EXPECT_EQ(observer_->cards(w, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_STATE_SKIP_TASKBAR")});

    driver_->top_level_changed(s, change::Destroyed);
    driver_->sync();
    EXPECT_FALSE(observer_->attributes(w)) << "the X window is gone";
    EXPECT_EQ(driver_->surface(7), nullptr);
}

TEST_F(X11DriverTest, DialogsAreTransientForTheirOwnerAndPopupsOverrideRedirect) {
    // The owner is shown first because the dialog's WM_TRANSIENT_FOR holds the owner's X window
    // id, which exists once the owner has been created.
    const xcb_window_t main = show(frame(1, Rect{100, 100, 400, 300}));
    TopLevelState dialog = frame(2, Rect{150, 150, 200, 100});
    dialog.role = TopLevelRole::Dialog;
    dialog.owner = 1;
    dialog.modal = true;
    // For a frame this flag adds SKIP_TASKBAR, as the previous test shows. On a dialog it must add
    // nothing, so the state list checked below holds MODAL alone.
    dialog.in_task_list = false;
    const xcb_window_t d = show(dialog);
    EXPECT_EQ(observer_->cards(d, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{main});
    EXPECT_EQ(observer_->cards(d, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    EXPECT_EQ(observer_->cards(d, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_STATE_MODAL")})
        << "modal, and not a frame to keep off the taskbar";

    TopLevelState popup = frame(3, Rect{110, 350, 120, 80});
    popup.role = TopLevelRole::Popup;
    popup.owner = 1;
    const xcb_window_t p = show(popup);
    const auto attrs = observer_->attributes(p);
    ASSERT_TRUE(attrs);
    // Override-redirect keeps a window manager from placing, framing or focusing the popup. It
    // also means no manager will give it the keyboard, which is why the driver has to grab it.
    EXPECT_EQ(attrs->override_redirect, 1);
    EXPECT_EQ(attrs->map_state, XCB_MAP_STATE_VIEWABLE);
    // X lets one client at a time hold the keyboard grab, so a refused attempt from the second
    // connection proves that the driver holds it.
    EXPECT_EQ(observer_->try_grab_keyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED) << "keys go to the open popup";

    popup.visible = false;
    // Hiding unmaps the X window but keeps it, so its attributes can still be read below; the
    // Destroyed change is what removes the window.
    driver_->top_level_changed(popup, change::Hidden);
    driver_->sync();
    EXPECT_EQ(observer_->attributes(p)->map_state, XCB_MAP_STATE_UNMAPPED);
    EXPECT_EQ(observer_->try_grab_keyboard(), XCB_GRAB_STATUS_SUCCESS) << "released with the last popup";
}

TEST_F(X11DriverTest, CaptureGrabsThePointerUntilReleased) {
    show(frame(1, Rect{100, 100, 400, 300}));
    driver_->set_capture(1);
    driver_->sync();
    // A grab cannot be asked about directly, so the observer tries to take one: ALREADY_GRABBED
    // means the driver has the pointer, SUCCESS means it has let go.
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_ALREADY_GRABBED);
    driver_->set_capture(0);
    driver_->sync();
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_SUCCESS);
    driver_->set_capture(99);  // a window it never heard of releases too
    driver_->sync();
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_SUCCESS);
}

TEST_F(X11DriverTest, OwnMovesAreNotReportedAndHostMovesAre) {
    TopLevelState s = frame(1, Rect{256, 256, 768, 512});
    const xcb_window_t w = show(s);
    // A title-bar drag: many requests in flight at once.
    for (int step = 1; step <= 20; ++step) {
        // Each request changes both axes, so a late notice of an earlier step would carry a
        // different place and be noticed if it were told back as a host move. The last step gives
        // x = 256 + 60 = 316 and y = 256 - 40 = 216.
        s.rect = Rect{256 + step * 3, 256 - step * 2, 768, 512};
        driver_->top_level_changed(s, change::Moved);
    }
    // The X server confirms the driver's own requests with the same kind of notice it sends for
    // other clients' moves. Reporting them would have the core set an older place again in the
    // middle of a drag.
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostConfigure));
    // The settle above has let the requests reach the server. The X y is 1024 - 216 - 512 = 296,
    // higher in number than at the start because the window moved down.
    EXPECT_EQ(observer_->geometry(w), (XRect{316, 1024 - 216 - 512, 768, 512}));

    // Another client moves it (as xdotool windowmove does), then sizes it.
    observer_->configure(w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {300, 200});
    auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    EXPECT_EQ(events.back().window, 1u);
    // X's top edge at 200 becomes a lower edge at 1024 - 200 - 512 = 312 for the core.
    EXPECT_EQ(events.back().rect, (Rect{300, 1024 - 200 - 512, 768, 512}));

    observer_->configure(w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {500, 400});
    events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    // X keeps the top-left corner when a window is sized, while the core counts from the
    // lower-left. Shrinking the height from 512 to 400 thus moves the core's y from 312 to 424
    // although the X position is unchanged.
    EXPECT_EQ(events.back().rect, (Rect{300, 1024 - 200 - 400, 500, 400}));
    ASSERT_NE(driver_->surface(1), nullptr);
    EXPECT_EQ(driver_->surface(1)->size(), (Size{500, 400})) << "the surface follows the host's size";
}

TEST_F(X11DriverTest, AHostMoveDuringOurOwnDragWins) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = show(s);
    for (int step = 1; step <= 5; ++step) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
    }
    // The foreign move falls between two runs of the driver's own, on another connection. The
    // server may take the two connections' requests in different orders, so the test does not
    // assume which place is the last.
    observer_->configure(w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {600, 50});
    for (int step = 1; step <= 5; ++step) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
    }
    // Whatever came in between, the last report agrees with the X server.
    const auto events = settle(*driver_, 60);
    const auto real = observer_->geometry(w);
    ASSERT_TRUE(real);
    // Ten moves of 10 bring x from 100 to 200. If no host report comes, the core goes on believing
    // this place, and it must then be the real one.
    Rect believed = Rect{200, 100, 300, 200};  // our last request
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::HostConfigure)
            believed = e.rect;
    }
    // The core's belief is turned into X coordinates by the driver's own geometry and compared
    // with the server's answer. A mismatch would mean the core draws and hit-tests against a place
    // where the window is not.
    EXPECT_EQ(driver_->geometry().to_root(believed), *real);
}

TEST_F(X11DriverTest, ResizingKeepsThePixelsByTheLowerLeftCorner) {
    TopLevelState s = frame(1, Rect{100, 100, 40, 30});
    show(s);
    gfx::Framebuffer* fb = driver_->surface(1);
    ASSERT_NE(fb, nullptr);
    fb->set_pixel(0, 0, 0x112233);
    // This is the upper-right pixel of a 40 by 30 surface, as y counts upward. It has to keep its
    // distance from the lower-left corner, not from the top, when the surface grows.
    fb->set_pixel(39, 29, 0x445566);
    s.rect = Rect{100, 100, 60, 50};
    driver_->top_level_changed(s, change::Sized);
    // The surface is asked for again after the size change instead of using the earlier pointer,
    // and without a sync, since the core paints into the new size as soon as the call returns.
    fb = driver_->surface(1);
    ASSERT_EQ(fb->size(), (Size{60, 50}));
    EXPECT_EQ(fb->pixel(0, 0), 0x112233u);
    EXPECT_EQ(fb->pixel(39, 29), 0x445566u);
    EXPECT_EQ(fb->pixel(59, 49), 0u) << "what is new is black until the core paints it";
    s.rect = Rect{100, 100, 20, 10};
    driver_->top_level_changed(s, change::Sized);
    // At 20 by 10 the pixel at (39, 29) lies outside and is lost, while the lower-left one stays
    // in place.
    EXPECT_EQ(driver_->surface(1)->pixel(0, 0), 0x112233u);
}

TEST_F(X11DriverTest, TheHostsCloseAndPingAreAnswered) {
    const xcb_window_t w = show(frame(4, Rect{100, 100, 200, 100}));
    const std::uint32_t root_events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The answer to a ping is sent to the root window, so the observer must select substructure
    // events there before it sends the ping, or the answer would pass it by.
    xcb_change_window_attributes(observer_->get(), observer_->root(), XCB_CW_EVENT_MASK, &root_events);
    const xcb_atom_t protocols = observer_->atom("WM_PROTOCOLS");
    const xcb_atom_t ping = observer_->atom("_NET_WM_PING");
    observer_->client_message(w, protocols, {ping, 1234, w});
    settle(*driver_, 20);
    bool answered = false;
    // The answer travels through the server to another connection, so it is polled for, up to 200
    // times 5 ms, about one second.
    for (int i = 0; i < 200 && !answered; ++i) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(observer_->get())) {
            // The top bit of the type marks events made with SendEvent, as this answer is. It has
            // to be masked off or the comparison with the client message type would fail.
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                // A right answer repeats the data unchanged, with the timestamp 1234 and the
                // window, and differs from the question in being addressed to the root.
                answered = answered || (m->data.data32[0] == ping && m->data.data32[1] == 1234 &&
                                        m->data.data32[2] == w && m->window == observer_->root());
            }
            // Events from xcb are allocated with malloc and belong to the caller.
            std::free(e);
        }
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(answered) << "the ping went back to the root";

    // The close request uses the same message type as the ping and differs in its first data word,
    // so the driver has to tell them apart by that word.
    observer_->client_message(w, protocols, {observer_->atom("WM_DELETE_WINDOW"), 0});
    const auto events = pump(*driver_, got(InputKind::HostClose));
    ASSERT_TRUE(has(events, InputKind::HostClose));
    EXPECT_EQ(events.back().window, 4u);
}

TEST_F(X11DriverTest, FocusAgreesBothWays) {
    const xcb_window_t w = show(frame(1, Rect{100, 100, 300, 200}));
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    // Setting the focus makes the server send a focus event for it. Passing that on would have the
    // core activate a window it has just activated itself.
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostActivate)) << "our own activation is not told back";
    EXPECT_EQ(observer_->focus(), w);

    const xcb_window_t other = observer_->window(XRect{900, 100, 100, 100}, false);
    // Focus goes to a window of another client, so the driver sees its window lose focus without
    // one of its own gaining it.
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

TEST_F(X11DriverTest, IconifyWithoutAManagerUnmapsAndTheHostsUnmapIsAMinimize) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = show(s);
    s.visible = false;
    s.minimized = true;
    driver_->top_level_changed(s, change::Hidden | change::State);
    // An unmap looks the same to the driver whether it or another client asked for it. It has to
    // recall its own request to keep this one silent and still report the foreign unmap further
    // down.
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostMinimize)) << "the core's own minimise";
    EXPECT_EQ(observer_->attributes(w)->map_state, XCB_MAP_STATE_UNMAPPED);
    s.visible = true;
    s.minimized = false;
    driver_->top_level_changed(s, change::Shown | change::State);
    EXPECT_FALSE(has(settle(*driver_), InputKind::HostRestore));
    EXPECT_EQ(observer_->attributes(w)->map_state, XCB_MAP_STATE_VIEWABLE);

    // Someone else unmaps it and maps it again.
    xcb_unmap_window(observer_->get(), w);
    // The sync makes sure the server has carried out the unmap before the driver is pumped; the
    // map follows once the minimize has been seen, so the two are not judged as one change.
    observer_->sync();
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostMinimize)), InputKind::HostMinimize));
    xcb_map_window(observer_->get(), w);
    observer_->sync();
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));
}

TEST_F(X11DriverTest, PointerInputNamesTheWindowInPlatformCoordinates) {
    show(frame(5, Rect{100, 100, 400, 300}));  // X: (100, 624) .. (499, 923)
    ASSERT_EQ(run_xdotool(server_->display(), "mousemove 200 700 click 1"), 0);
    // The wait goes on to the button's release, so the press is already among the events and is
    // looked up from the start of the list.
    auto events = pump(*driver_, got(InputKind::ButtonUp));
    const auto down = std::find_if(events.begin(), events.end(),
                                   [](const InputEvent& e) { return e.kind == InputKind::ButtonDown; });
    ASSERT_NE(down, events.end());
    EXPECT_EQ(down->window, 5u);
    // A point is flipped with height minus one, since X row 1023 is the core's row 0, giving 323
    // here. Rectangles use the full height because their y is an edge and not a pixel.
    EXPECT_EQ(down->pos, (Point{200, 1023 - 700}));
    EXPECT_EQ(down->button, 1);
    EXPECT_EQ(down->clicks, 1);

    // The pointer is moved 60 pixels both ways before the double click, and the first press there
    // must count as 1 again instead of continuing the click above.
    ASSERT_EQ(run_xdotool(server_->display(), "mousemove 260 760 click --repeat 2 --delay 60 1"), 0);
    int downs = 0;
    // Waiting for one press would stop too early, so the condition counts the presses so far and
    // ends at the second.
    events = pump(*driver_, [&](const std::vector<InputEvent>& got_so_far) {
        downs = static_cast<int>(std::count_if(got_so_far.begin(), got_so_far.end(), [](const InputEvent& e) {
            return e.kind == InputKind::ButtonDown;
        }));
        return downs >= 2;
    });
    std::vector<int> clicks;
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::ButtonDown)
            clicks.push_back(e.clicks);
    }
    EXPECT_EQ(clicks, (std::vector<int>{1, 2})) << "the second press is a double click";
}

TEST_F(X11DriverTest, KeysThroughTheServersKeymap) {
    TopLevelState s = frame(6, Rect{100, 100, 400, 300});
    s.active = true;
    // Keys sent by xdotool without a window go to whichever window has the focus, so this one is
    // created, shown and activated in a single call before the first key.
    driver_->top_level_changed(s, change::Created | change::Shown | change::Activated);
    settle(*driver_, 10);
    struct Case {
        const char* keys;
        std::uint16_t vk;
        std::uint8_t ch;
        std::uint16_t mods;
    };
    // A key with a printable character comes with vk 0 and the character; a function or control
    // key comes with a vk and ch 0. Shift is already applied in both kinds: x becomes X and Tab
    // becomes VK_BACKTAB, with KC_SHIFT still set.
    const Case cases[] = {
        {"alt+f", 0, 'f', KC_ALT}, {"Return", VK_NEWLINE, 0, 0},
        {"F10", VK_F10, 0, 0},     {"shift+Tab", VK_BACKTAB, 0, KC_SHIFT},
        {"Alt_L", VK_ALT, 0, 0},   {"shift+x", 0, 'X', KC_SHIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(run_xdotool(server_->display(), std::string("key ") + c.keys), 0);
        const auto events = pump(*driver_, got(InputKind::Key));
        // The first Key event is the one checked. In alt+f the Alt key goes down before f, so that
        // press must not give a Key of its own yet, although Alt pressed by itself has to arrive
        // as VK_ALT.
        const auto key = std::find_if(events.begin(), events.end(),
                                      [](const InputEvent& e) { return e.kind == InputKind::Key; });
        ASSERT_NE(key, events.end());
        EXPECT_EQ(key->window, 6u);
        EXPECT_EQ(key->vk, c.vk);
        EXPECT_EQ(key->ch, c.ch);
        EXPECT_EQ(key->mods, c.mods);
    }
}

TEST_F(X11DriverTest, AChangedKeymapIsFollowed) {
    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setxkbmap is not installed";
    const xcb_window_t w = show(frame(6, Rect{100, 100, 400, 300}));
    // Returns the character of the first key event, or -1 when none came. It sends a raw key code
    // because the test is about what the same physical key means under another layout; a key named
    // by its symbol would be looked up in the new layout first.
    auto key_char = [&](xcb_keycode_t code) -> int {
        observer_->key(w, code);
        const auto events = pump(*driver_, got(InputKind::Key));
        for (const InputEvent& e : events) {
            if (e.kind == InputKind::Key)
                return e.ch;
        }
        return -1;
    };
    constexpr xcb_keycode_t kYKey = 29;  // 'y' in a US layout, 'z' in a German one
    ASSERT_EQ(std::system(("setxkbmap -display " + server_->display() + " us").c_str()), 0);
    // The driver learns of a new layout through an event, so it is given time to read it before
    // the key is sent; otherwise the key could be judged by the old table.
    settle(*driver_, 20);
    EXPECT_EQ(key_char(kYKey), 'y');
    ASSERT_EQ(std::system(("setxkbmap -display " + server_->display() + " de").c_str()), 0);
    settle(*driver_, 20);
    EXPECT_EQ(key_char(kYKey), 'z');
    // The server is shared by the suite, so the US layout is put back for the tests that run after
    // this one.
    ASSERT_EQ(std::system(("setxkbmap -display " + server_->display() + " us").c_str()), 0);
    settle(*driver_, 20);
}

TEST_F(X11DriverTest, BadCallsAreHarmless) {
    driver_->present(42, gfx::Region(Rect{0, 0, 10, 10}));
    // A window destroyed without having been created must not be made on the way, which the null
    // surface below confirms.
    driver_->top_level_changed(frame(42, Rect{0, 0, 10, 10}), change::Destroyed);
    EXPECT_EQ(driver_->surface(42), nullptr);
    // Sizes the protocol cannot carry: the surface is clamped, the X window too.
    const xcb_window_t huge = show(frame(43, Rect{-100000, 5, 100000, 0}));
    ASSERT_NE(huge, 0u);
    ASSERT_NE(driver_->surface(43), nullptr);
    // A width of 100000 is cut to the largest side a framebuffer takes, while a height of 0 is
    // kept, so the surface has no pixels at all.
    EXPECT_EQ(driver_->surface(43)->size(), (Size{gfx::Framebuffer::kMaxSide, 0}));
    const auto g = observer_->geometry(huge);
    ASSERT_TRUE(g);
    // X refuses windows with a zero side, so the window is one pixel high while its surface has
    // height 0. The present that follows must cope with the two differing.
    EXPECT_EQ(g->height, 1);
    driver_->present(43, gfx::Region(Rect{0, 0, 100, 100}));
    settle(*driver_, 5);
    EXPECT_EQ(lost_, 0);
}

TEST_F(X11DriverTest, ProtocolErrorsAreReportedOncePerKindAndNeverEndTheDriver) {
    // Requests on a window that does not exist, three times each kind:
    // MapWindow (8) and ChangeProperty (18).
    std::string why;
    // The errors are raised on a connection of the test's own, so the kinds it counts start from
    // zero and are not mixed with those of the fixture's driver.
    auto conn = X11Connection::open(server_->display().c_str(), &why);
    ASSERT_TRUE(conn) << why;
    xcb_connection_t* c = conn->get();
    // This reserves an id without creating a window, so requests that name it fail with BadWindow.
    const xcb_window_t bogus = xcb_generate_id(c);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        xcb_map_window(c, bogus);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, bogus, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "x");
    }
    // These requests have no replies, so their errors arrive later in the event queue. One request
    // that does have a reply forces a round trip, after which the six errors have been received.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        // An event type of 0 marks an error packet, which shares the queue with ordinary events.
        if (e->response_type == 0)
            conn->report_error(*reinterpret_cast<xcb_generic_error_t*>(e));
        std::free(e);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Six errors give two lines, as a kind is the error code together with the request: 3 on 8 and
    // 3 on 18. The second and third of each are swallowed.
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
    // The window must be gone on the server before the driver sends anything more, so that the
    // requests below really fail.
    observer_->sync();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        s.rect.x += 10;
        driver_->top_level_changed(s, change::Moved);
        s.title = "again " + std::to_string(i);
        driver_->top_level_changed(s, change::Text);
        driver_->present(8, gfx::Region(Rect{0, 0, 200, 100}));
    }
    // The round trip brings the failures of the whole loop back to the driver while stderr is
    // still being captured.
    driver_->sync();
    settle(*driver_, 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lost_, 0);
    // The driver goes on serving its other windows.
    const xcb_window_t other = show(frame(9, Rect{400, 400, 50, 50}));
    EXPECT_EQ(observer_->geometry(other), (XRect{400, kScreenH - 450, 50, 50}));
    // The core still ends its own window afterwards, though the X window behind it is already
    // gone, and the driver has to accept that late order.
    driver_->top_level_changed(s, change::Destroyed);
    settle(*driver_, 5);
}

TEST_F(X11DriverTest, ANoticeFromAnotherClientCannotMakeTheSurfaceHuge) {
    const xcb_window_t w = show(frame(1, Rect{100, 100, 300, 200}));
    xcb_configure_notify_event_t e{};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = w;
    e.window = w;
    e.x = 10;
    e.y = 20;
    e.width = 60000;
    e.height = 60000;
    // The notice is made up by the observer: the server never resized the window. The structure
    // mask delivers it to the driver just like a real one.
    xcb_send_event(observer_->get(), 0, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    observer_->sync();
    const auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure)) << "the move is taken";
    // Window managers legitimately send such notices to tell a client its place, so the position
    // is used: 1024 - 20 - 200 = 804. Using the size as well would ask for a surface of 60000 by
    // 60000, about 14 GB at four bytes a pixel.
    EXPECT_EQ(events.back().rect, (Rect{10, kScreenH - 20 - 200, 300, 200})) << "the size is not";
    EXPECT_EQ(driver_->surface(1)->size(), (Size{300, 200}));

    // Exposure of more than the window is cut to it.
    xcb_expose_event_t x{};
    x.response_type = XCB_EXPOSE;
    x.window = w;
    x.x = 100;
    x.y = 100;
    // This is the largest value the 16-bit field holds, and 100 + 65535 no longer fits in 16 bits.
    // The sum needs a wider type before it is cut to the 300 by 200 window.
    x.width = 65535;
    x.height = 65535;
    xcb_send_event(observer_->get(), 0, w, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&x));
    observer_->sync();
    settle(*driver_, 10);
    EXPECT_EQ(lost_, 0);
}

TEST_F(X11DriverTest, WakeFromAnotherThreadEndsTheWait) {
    show(frame(1, Rect{100, 100, 200, 100}));
    settle(*driver_, 10);
    std::thread waker([this] {
        // The pause lets the main thread get into the wait first, so that the wake interrupts a
        // wait already running.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver_->wake();
    });
    std::vector<InputEvent> events;
    driver_->wait_events(events);  // blocks until the wake
    // The thread is joined before the first assertion because a failed ASSERT leaves the function,
    // and destroying a thread that was not joined ends the program.
    waker.join();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);

    // With no thread involved, the wake comes first. It has to be remembered until the wait
    // starts, or the call below would block for good.
    driver_->wake();  // a wake before the wait is not lost
    events.clear();
    driver_->wait_events(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);
}

// A pipe as another source of the wait, counting what it was asked and told.
class PipeSource final : public WaitSource {
  public:
    PipeSource() {
        // Non-blocking reads are needed by dispatch, which reads until nothing is left and would
        // otherwise hang on the empty pipe.
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~PipeSource() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void prepare() override { ++prepared; }
    int fd() const override { return fds_[0]; }
    short events() const override { return POLLIN; }
    int timeout_ms() const override { return timeout; }
    // Empties the pipe, since a byte left in it would keep the descriptor readable and end the
    // next wait at once. It also sets the timeout back to -1, so that a due time fires once.
    bool dispatch() override {
        char buffer[16];
        while (::read(fds_[0], buffer, sizeof buffer) > 0) {
        }
        ++dispatched;
        timeout = -1;
        return true;
    }
    void poke() {
        if (::write(fds_[1], "x", 1) != 1)
            ADD_FAILURE() << "cannot write to the pipe";
    }
    int prepared = 0;
    int dispatched = 0;
    // The value follows poll: -1 sets no limit and 0 is due immediately.
    int timeout = -1;

  private:
    int fds_[2] = {-1, -1};
};

TEST_F(X11DriverTest, AnotherSourceJoinsTheWaitAndIsDispatchedWhenReadyOrDue) {
    show(frame(1, Rect{100, 100, 200, 100}));
    settle(*driver_, 10);
    PipeSource source;
    ASSERT_TRUE(driver_->add_wait_source(&source));
    std::vector<InputEvent> events;

    // Ready: the wait ends, the source is told after it was asked.
    std::thread poker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.poke();
    });
    // Nothing calls wake here, so the source's descriptor is what ends the wait; the Wake event
    // checked below is how the caller learns that a source had its turn.
    driver_->wait_events(events);  // blocks until the pipe has a byte
    poker.join();
    EXPECT_EQ(source.dispatched, 1);
    EXPECT_GE(source.prepared, 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);

    // Due: a timeout of its own ends the wait with nothing to read.
    source.timeout = 0;
    events.clear();
    // The pipe was emptied by the first dispatch, so the timeout of 0 alone must lead to the
    // second one.
    driver_->wait_events(events);
    EXPECT_EQ(source.dispatched, 2);

    // Removed, it is neither asked nor told again.
    driver_->remove_wait_source(&source);
    const int prepared = source.prepared;
    // The byte stays in the pipe on purpose: if the driver still watched the descriptor, it would
    // dispatch a third time. The wake after it is needed to end the wait without the source.
    source.poke();
    driver_->wake();
    events.clear();
    driver_->wait_events(events);
    EXPECT_EQ(source.dispatched, 2);
    EXPECT_EQ(source.prepared, prepared);
}

// No server and no fixture are needed, as the point is a display that nobody serves. The message
// must name the headless setting so that a user without X learns how to go on.
TEST(X11DriverOpen, WithoutADisplayItFailsWithOneLineNamingHeadless) {
    std::string error;
    X11Driver::Options options;
    options.display = ":9876";
    EXPECT_FALSE(X11Driver::open(options, {}, &error));
    EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(X11DriverLost, LosingTheServerIsReportedOnceAndNothingHangs) {
    if (!testing::XvfbServer::available())
        GTEST_SKIP() << "Xvfb is not available";
    // This test stops its server, so it starts one of its own instead of ending the one the suite
    // shares.
    testing::XvfbServer server;
    std::string error;
    ASSERT_TRUE(server.start(640, 480, &error)) << error;
    X11Driver::Options options;
    options.display = server.display().c_str();
    std::vector<std::string> reasons;
    // The callback writes into reasons, which is declared before the driver and therefore outlives
    // it, even if the driver were to report during its destruction.
    auto driver = X11Driver::open(
        options, [&](const std::string& why) { reasons.push_back(why); }, &error);
    ASSERT_TRUE(driver) << error;
    driver->top_level_changed(frame(1, Rect{10, 10, 100, 100}), change::Created | change::Shown);
    server.stop();
    std::vector<InputEvent> events;
    driver->wait_events(events);  // returns: the connection is gone
    // Drawing, moving, polling and waiting again on the dead connection must each return, and none
    // may add a second report to the one counted below.
    driver->present(1, gfx::Region(Rect{0, 0, 100, 100}));
    driver->top_level_changed(frame(1, Rect{20, 10, 100, 100}), change::Moved);
    driver->poll_events(events);
    driver->wait_events(events);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(reasons[0].empty());
}

TEST_F(X11DriverManagedTest, TheAskedPlaceIsKeptWithNoDecorationsAndOurMovesAreNotToldBack) {
    TopLevelState s = frame(1, Rect{256, 256, 768, 512});
    const xcb_window_t w = managed(s);
    // A manager that takes a window in puts it inside a frame window of its own, so a parent other
    // than the root shows that it did.
    const xcb_window_t frame_window = parent(w);
    ASSERT_NE(frame_window, observer_->root()) << "the manager took the window in";
    // Everything the driver hears from here on: none of it may tell our own
    // places back.
    std::vector<InputEvent> heard;
    // Waits until the window stands at `r`, keeping what the driver heard meanwhile.
    const auto stands_at = [&](const XRect& r) {
        // With a manager the driver's requests are redirected to it and carried out later, so a
        // round trip to the server is not enough and the geometry is polled. Events read on the
        // way are kept, because a wrongly reported move could hide among them.
        const auto events = pump(*driver_, [&](const auto&) { return observer_->geometry(w) == r; });
        heard.insert(heard.end(), events.begin(), events.end());
        const auto at = observer_->geometry(w);
        if (at == r)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stands at " << (at ? at->x : -1) << "," << (at ? at->y : -1)
                                             << " " << (at ? at->width : -1) << "x" << (at ? at->height : -1);
    };
    EXPECT_TRUE(stands_at(XRect{256, 256, 768, 512}));
    // The frame is measured, not just the client window: decorations would make it larger than the
    // 768 by 512 the client asked for.
    const auto frame_geometry = observer_->geometry(frame_window);
    ASSERT_TRUE(frame_geometry);
    EXPECT_EQ(frame_geometry->width, 768) << "no decorations around our own frame";
    EXPECT_EQ(frame_geometry->height, 512);

    for (int step = 1; step <= 10; ++step) {
        s.rect = Rect{256 + step * 5, 256, 768, 512};
        driver_->top_level_changed(s, change::Moved);
    }
    EXPECT_TRUE(stands_at(XRect{306, 256, 768, 512}));
    // Sizing from the top-left corner: the lower-left stays, the top-left moves.
    for (int step = 1; step <= 5; ++step) {
        s.rect = Rect{306 - step * 4, 256, 768 + step * 4, 512 + step * 3};
        driver_->top_level_changed(s, change::Moved | change::Sized);
    }
    // The last step gives x = 306 - 20 = 286, width 788 and height 527. With the lower edge still
    // at 256, the X top is 1024 - 256 - 527 = 241, which is 15 above where it was.
    EXPECT_TRUE(stands_at(XRect{286, 256 - 15, 788, 527}));
    // The manager's notices of the last requests may still be on the way.
    const auto late = settle(*driver_, 40);
    heard.insert(heard.end(), late.begin(), late.end());
    EXPECT_FALSE(has(heard, InputKind::HostConfigure));

    // The same channel must still report a move from outside, so that the silence before it is not
    // just a driver that reports nothing. The top at 150 becomes y = 1024 - 150 - 527 = 347.
    ASSERT_EQ(run_xdotool(server_.display(), "windowmove " + std::to_string(w) + " 100 150"), 0);
    const auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    EXPECT_EQ(events.back().rect, (Rect{100, kScreenH - 150 - 527, 788, 527}));
}

TEST_F(X11DriverManagedTest, ActivationIconifyRestoreAndCloseGoThroughTheManager) {
    TopLevelState s = frame(1, Rect{100, 100, 400, 300});
    const xcb_window_t w = managed(s);
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    // The manager publishes the active window on the root after it has acted on the request, so
    // this shows that the activation went through it.
    EXPECT_TRUE(wait_for([&] {
        return observer_->cards(observer_->root(), "_NET_ACTIVE_WINDOW") == std::vector<std::uint32_t>{w};
    }));

    s.visible = false;
    s.minimized = true;
    driver_->top_level_changed(s, change::Hidden | change::State);
    const xcb_atom_t wm_state = observer_->atom("WM_STATE");
    EXPECT_TRUE(wait_for([&] {
        const auto state = observer_->cards(w, wm_state);
        return !state.empty() && state[0] == 3;  // iconic
    }));
    EXPECT_FALSE(has(settle(*driver_, 20), InputKind::HostMinimize)) << "the core's own minimise";

    ASSERT_EQ(run_xdotool(server_.display(), "windowactivate " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));
    ASSERT_EQ(run_xdotool(server_.display(), "windowminimize " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostMinimize)), InputKind::HostMinimize));
    ASSERT_EQ(run_xdotool(server_.display(), "windowactivate " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));

    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = w;
    close.type = observer_->atom("_NET_CLOSE_WINDOW");
    close.data.data32[1] = 2;  // from a pager or taskbar
    // The message concerns the window but is sent to the root with the redirect mask, which is how
    // a window manager receives requests from other clients. The manager then asks the driver's
    // window to close.
    xcb_send_event(observer_->get(), 0, observer_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&close));
    observer_->sync();
    const auto events = pump(*driver_, got(InputKind::HostClose));
    ASSERT_TRUE(has(events, InputKind::HostClose)) << "the manager's close is a WM_DELETE_WINDOW";
    EXPECT_EQ(events.back().window, 1u);
}

TEST_F(X11DriverManagedTest, PixelsDrawnBeforeTheManagerResizesTheWindowEndUpRight) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = managed(s);
    for (int step = 1; step <= 3; ++step) {
        s.rect = Rect{100, 100, 300 + step * 100, 200 + step * 80};
        driver_->top_level_changed(s, change::Sized);
        // Drawn and presented at once, as the core does, before the
        // manager has carried out the resize.
        gfx::Framebuffer* fb = driver_->surface(1);
        ASSERT_NE(fb, nullptr);
        fb->fill(fb->bounds(), 0x101010u * static_cast<std::uint32_t>(step));
        // As y counts upward, the bar along the top starts at height minus 20. It would be
        // misplaced if the old and new heights were mixed up, which makes a wrong offset visible
        // in the comparison.
        fb->fill(Rect{0, fb->height() - 20, fb->width(), 20}, 0x2040C0);  // a title bar along the top
        driver_->present(1, fb->take_damage());
    }
    const gfx::Framebuffer& fb = *driver_->surface(1);
    // The final size is 300 + 300 by 200 + 240, with its X top at 1024 - 100 - 440 = 484. It is
    // awaited first because the comparison reads the full 600 by 440 pixels of the window.
    ASSERT_TRUE(wait_for([&] {
        return observer_->geometry(w) == XRect{100, kScreenH - 100 - 440, 600, 440};
    }));
    std::vector<std::uint32_t> expected;
    // Rows are numbered from the top here, unlike the y of fill, which matches the order in which
    // the observer returns the window's pixels.
    for (int r = 0; r < fb.height(); ++r)
        expected.insert(expected.end(), fb.row(r), fb.row(r) + fb.width());
    // The driver puts the picture again once it hears of the real size.
    wait_for([&] { return observer_->pixels(w, XRect{0, 0, 600, 440}) == expected; });
    // The comparison is repeated outside the wait, whose result is not used, so that a failure
    // prints the pixels that differ.
    EXPECT_EQ(observer_->pixels(w, XRect{0, 0, 600, 440}), expected);
}

TEST_F(X11DriverManagedTest, WhenTheManagerEndsFocusIsAskedDirectly) {
    TopLevelState s = frame(1, Rect{100, 100, 400, 300});
    const xcb_window_t w = managed(s);
    manager_.stop();
    ASSERT_TRUE(wait_for([&] { return parent(w) == observer_->root(); }))
        << "the manager gave the window back";
    // The driver has to notice the manager's end before it is asked to activate. Until then it
    // could still address a manager that is no longer there, and the focus would not move.
    EXPECT_TRUE(wait_for([&] { return !driver_->window_manager_running(); }));
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    driver_->sync();
    EXPECT_EQ(observer_->focus(), w);
}

// Pixels: what the core drew reaches the window, through shared memory or
// PutImage, split or not; exposure brings back what was drawn.
struct PixelPath {
    const char* name;
    // Extra arguments for the server. The pixel test takes an empty list to mean that the
    // shared-memory extension is present.
    std::vector<std::string> server_args;
    bool shared_memory;
    std::size_t max_request_bytes;
    int depth = 24;
};

// The fixture keeps no server, since the paths differ in the server's arguments and depth and each
// run has to start its own.
class X11DriverPixelTest : public ::testing::TestWithParam<PixelPath> {};

TEST_P(X11DriverPixelTest, PresentedAndExposedPixelsAreWhatWasDrawn) {
    if (!testing::XvfbServer::available())
        GTEST_SKIP() << "Xvfb is not available";
    const PixelPath& path = GetParam();
    testing::XvfbServer server;
    std::string error;
    ASSERT_TRUE(server.start(800, 600, &error, path.server_args, path.depth)) << error;
    X11Driver::Options options;
    options.display = server.display().c_str();
    options.shared_memory = path.shared_memory;
    options.max_request_bytes = path.max_request_bytes;
    auto driver = X11Driver::open(options, {}, &error);
    ASSERT_TRUE(driver) << error;
    Observer observer(server.display());

    const Rect rect{50, 60, 120, 90};
    driver->top_level_changed(frame(1, rect), change::Created | change::Shown);
    settle(*driver, 10);
    // Asking for shared memory is not enough: the server must offer it and the depth must be 24,
    // because a segment the server reads directly leaves no step in which to convert pixels. The
    // other paths have to fall back without failing.
    EXPECT_EQ(driver->uses_shared_memory(1),
              path.shared_memory && path.server_args.empty() && path.depth == 24)
        << "shared memory only where the pixels need no conversion";
    gfx::Framebuffer* fb = driver->surface(1);
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(fb->size(), (Size{120, 90}));
    fb->fill(fb->bounds(), 0x202020);
    // Different colours in opposite corners reveal a picture that is mirrored or upside down,
    // which a plain fill would not.
    fb->fill(Rect{0, 0, 10, 10}, 0xFF0000);     // lower-left corner
    fb->fill(Rect{110, 80, 10, 10}, 0x0000FF);  // upper-right corner
    fb->fill(Rect{30, 20, 50, 40}, 0x00C000);
    driver->present(1, fb->take_damage());
    driver->sync();
    const xcb_window_t w = driver->x_window(1);
    auto expected = [&](const gfx::Framebuffer& f) {
        std::vector<std::uint32_t> out;
        for (int r = 0; r < f.height(); ++r)
            out.insert(out.end(), f.row(r), f.row(r) + f.width());
        return out;
    };
    // The screen's depth is passed along so that the pixels of a 30-bit screen can be compared
    // with the 24-bit values that were drawn.
    EXPECT_EQ(observer.pixels(w, XRect{0, 0, 120, 90}, path.depth), expected(*fb));

    // Only the damage is sent: drawn but not presented stays unseen...
    fb->fill(Rect{0, 0, 120, 45}, 0xABCDEF);
    // The lower 45 rows were painted but just the lowest 10 are handed over, so the window and the
    // framebuffer differ on purpose until the exposure below.
    driver->present(1, gfx::Region(Rect{0, 0, 120, 10}));
    driver->sync();
    const auto shown = observer.pixels(w, XRect{0, 0, 120, 90}, path.depth);
    ASSERT_EQ(shown.size(), 120u * 90u);
    EXPECT_EQ(shown[89 * 120], 0xABCDEFu) << "the bottom row was presented";
    // Row 50 from the top is y = 89 - 50 = 39, inside the 45 painted rows but outside the 10
    // presented ones, so it still shows the old grey.
    EXPECT_EQ(shown[50 * 120], 0x202020u) << "row 50 from the top was not";

    // ...until the window is uncovered: exposure shows what is drawn.
    const xcb_window_t cover = observer.window(XRect{0, 0, 800, 600});
    // Removing the cover makes the server ask for the uncovered area again. The driver answers
    // from the framebuffer without a present from the core, so the rows held back above appear
    // too.
    xcb_unmap_window(observer.get(), cover);
    observer.sync();
    settle(*driver, 20);
    EXPECT_EQ(observer.pixels(w, XRect{0, 0, 120, 90}, path.depth), expected(*fb));
}

// The picture takes 120 * 90 * 4 = 43200 bytes, so a limit of 1000 bytes forces dozens of PutImage
// requests, with room for no more than two full rows of 480 bytes in each. The second path keeps
// asking for shared memory on a server without it, which tests the fallback rather than the
// option.
INSTANTIATE_TEST_SUITE_P(
    Paths, X11DriverPixelTest,
    ::testing::Values(PixelPath{"SharedMemory", {}, true, 0},
                      PixelPath{"ServerWithoutSharedMemory", {"-extension", "MIT-SHM"}, true, 0},
                      PixelPath{"PutImageSplitIntoSmallRequests", {}, false, 1000},
                      PixelPath{"ConvertedForA30BitScreen", {}, true, 0, 30}),
    [](const ::testing::TestParamInfo<PixelPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vwm
