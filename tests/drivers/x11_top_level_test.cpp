// Our top-levels as other clients see them: the screen they stand on, a
// frame's identity and properties as a manager and a taskbar read them,
// dialogs transient for their owner, popups that take the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/icon_image.h"
#include "drivers/x11/x11_driver.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

TEST_F(X11DriverTest, TheScreenIsThePrimaryMonitor) {
    EXPECT_EQ(driver_->hosting(), Hosting::TopLevels);
    EXPECT_EQ(driver_->screen_size(), (Size{kScreenW, kScreenH}));
    EXPECT_FALSE(driver_->window_manager_running());
    EXPECT_EQ(driver_->work_area(), (Rect{0, 0, kScreenW, kScreenH})) << "no manager: the whole monitor";
    EXPECT_TRUE(driver_->blocks());
}

// Follows one frame through its life: shown, changed in place, then destroyed, with its properties
// read back over the observer's own connection.
TEST_F(X11DriverTest, AFrameIsAManagedWindowWhereTheCoreAskedWithItsIdentity) {
    TopLevelState s = frame(7, Rect{256, 256, 768, 512});
    IconImage icon;
    icon.width = 2;
    icon.height = 1;
    icon.color = {0x102030, 0};
    icon.kind = {IconPixelKind::Opaque, IconPixelKind::Transparent};
    // The state holds a pointer to the icon, so icon must outlive each call that is given s while
    // it is set.
    s.icon = &icon;
    const xcb_window_t w = show(s);
    ASSERT_NE(w, 0u);
    // The core measures y upward from the bottom of the screen, X downward from the top: 1024 -
    // (256 + 512) = 256, so here both numbers happen to be equal.
    EXPECT_EQ(observer_->geometry(w), (XRect{256, 256, 768, 512})) << "top-left (256,256) on 1280x1024";
    const auto attrs = observer_->attributes(w);
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->map_state, XCB_MAP_STATE_VIEWABLE);
    // Without override-redirect a window manager may take the frame in and place it.
    EXPECT_EQ(attrs->override_redirect, 0);

    EXPECT_EQ(observer_->text(w, "WM_CLASS"), std::string("vantrel\0Vantrel\0", 16));
    EXPECT_EQ(observer_->text(w, "_NET_WM_NAME"), "VANTREL Version 1.0  ");
    EXPECT_EQ(observer_->text(w, "WM_NAME"), "VANTREL Version 1.0  ");
    EXPECT_FALSE(observer_->text(w, "WM_CLIENT_MACHINE").empty());
    EXPECT_EQ(observer_->cards(w, "_NET_WM_PID"),
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())});
    const auto protocols = observer_->cards(w, "WM_PROTOCOLS");
    for (const char* p : {"WM_DELETE_WINDOW", "_NET_WM_PING"})
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), observer_->atom(p)), protocols.end()) << p;
    const auto motif = observer_->cards(w, "_MOTIF_WM_HINTS");
    // Stops the test here if the property is short, since motif[2] is read next.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[2], 0u) << "no decorations";
    const auto size_hints = observer_->cards(w, "WM_NORMAL_HINTS");
    ASSERT_GE(size_hints.size(), 5u);
    EXPECT_TRUE(size_hints[0] & 4u) << "program-specified position";
    // Width 2, height 1, then the two pixels: the opaque one with full alpha, the transparent one
    // as 0.
    EXPECT_EQ(observer_->cards(w, "_NET_WM_ICON"), (std::vector<std::uint32_t>{2, 1, 0xFF102030u, 0}));
    EXPECT_EQ(observer_->cards(w, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    EXPECT_TRUE(observer_->cards(w, "_NET_WM_STATE").empty()) << "listed in the taskbar";

    s.title = "Caf\xC3\xA9";
    s.icon = nullptr;
    s.in_task_list = false;
    // The flags name the three fields changed above: title, icon and the taskbar entry.
    driver_->top_level_changed(s, change::Text | change::Icon | change::State);
    // The observer reads on another connection, so the driver's requests must have reached the
    // server first; otherwise it could still find the old properties.
    driver_->sync();
    EXPECT_EQ(observer_->text(w, "_NET_WM_NAME"), "Caf\xC3\xA9");
    // The two names differ in encoding: the accented letter is two bytes in UTF-8 and the single
    // byte 0xE9 in Latin-1.
    EXPECT_EQ(observer_->text(w, "WM_NAME"), "Caf\xE9");
    EXPECT_TRUE(observer_->cards(w, "_NET_WM_ICON").empty());
    EXPECT_EQ(observer_->cards(w, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_STATE_SKIP_TASKBAR")});

    // Destroying ends both halves: the server's window and the surface the core draws on.
    driver_->top_level_changed(s, change::Destroyed);
    driver_->sync();
    EXPECT_FALSE(observer_->attributes(w)) << "the X window is gone";
    EXPECT_EQ(driver_->surface(7), nullptr);
}

TEST_F(X11DriverTest, DialogsAreTransientForTheirOwnerAndPopupsOverrideRedirect) {
    // The owner is shown first because the dialog's WM_TRANSIENT_FOR has to name the owner's X
    // window, which must exist by then.
    const xcb_window_t main = show(frame(1, Rect{100, 100, 400, 300}));
    const xcb_window_t d = show(modal_dialog(2, 1, Rect{150, 150, 200, 100}));
    EXPECT_EQ(observer_->cards(d, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{main});
    EXPECT_EQ(observer_->cards(d, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    EXPECT_EQ(observer_->cards(d, "_NET_WM_STATE"),
              std::vector<std::uint32_t>{observer_->atom("_NET_WM_STATE_MODAL")})
        << "modal, and not a frame to keep off the taskbar";

    // A popup is an ordinary state with another role and an owner; the role is what turns on
    // override-redirect, so that no manager places or frames it.
    TopLevelState popup = frame(3, Rect{110, 350, 120, 80});
    popup.role = TopLevelRole::Popup;
    popup.owner = 1;
    const xcb_window_t p = show(popup);
    const auto attrs = observer_->attributes(p);
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->override_redirect, 1);
    EXPECT_EQ(attrs->map_state, XCB_MAP_STATE_VIEWABLE);
    // The observer is a different client, so its own attempt to grab fails for as long as the
    // driver holds the keyboard.
    EXPECT_EQ(observer_->try_grab_keyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED) << "keys go to the open popup";

    popup.visible = false;
    // Hidden without Destroyed only unmaps the window, so its attributes can still be read below.
    driver_->top_level_changed(popup, change::Hidden);
    driver_->sync();
    EXPECT_EQ(observer_->attributes(p)->map_state, XCB_MAP_STATE_UNMAPPED);
    // Success shows that hiding the only open popup gave the keyboard back; a grab left behind
    // would keep keys from other clients.
    EXPECT_EQ(observer_->try_grab_keyboard(), XCB_GRAB_STATUS_SUCCESS) << "released with the last popup";
}

}  // namespace
}  // namespace vwm
