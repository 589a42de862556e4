// Our windows changed by other clients: destroyed, their WM_STATE or
// _NET_WM_STATE changed by a pager or by the manager. Each reaches the core
// as the platform's own Close, minimise, restore or maximise, and our own
// state is there for them to read.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "x11_driver_fixture.h"
#include "x11_managed_fixture.h"

namespace vwm {
namespace {

// Changes are written through observer_, a connection of its own, so the driver meets them as
// another client's doing.
class X11OutsideChangesTest : public X11DriverTest {
  protected:
    void adjust(X11Driver::Options& options) override {
        // A count and not a flag, so that an end told twice would show.
        options.on_frame_destroyed = [this] { ++frames_destroyed_; };
    }
    bool viewable(xcb_window_t w) { return observer_->viewable(w); }
    void set_cards(xcb_window_t w, const char* name, const char* type, std::vector<std::uint32_t> values) {
        observer_->set_cards(w, name, type, values);
    }
    std::vector<std::string> state_names(xcb_window_t w) {
        // The order of atoms in the property has no meaning, so the names are sorted and the
        // expected lists are written in alphabetical order.
        std::vector<std::string> out = observer_->atom_names(observer_->cards(w, "_NET_WM_STATE"));
        std::sort(out.begin(), out.end());
        return out;
    }
    int frames_destroyed_ = 0;
};

// How another client ends one of our windows.
struct Destruction {
    const char* name;
    bool through_parent;  // reparented into a window of its own, which it then destroys
};

// Runs each destruction both directly and through a parent, since the driver must come to the same
// result whichever window the other client named.
class X11DestroyedWindowTest : public X11OutsideChangesTest,
                               public ::testing::WithParamInterface<Destruction> {
  protected:
    void destroy_from_outside(xcb_window_t w) {
        xcb_connection_t* c = observer_->get();
        if (GetParam().through_parent) {
            const xcb_window_t holder = observer_->window(XRect{0, 0, 900, 900});
            // The server destroys a window's children along with it, so destroying the holder ends
            // w without any request naming w. The sync and the settle let the driver take in the
            // new parent first, which keeps the reparenting and the destruction two separate steps
            // for it.
            xcb_reparent_window(c, w, holder, 10, 10);
            observer_->sync();
            settle(*driver_, 5);
            xcb_destroy_window(c, holder);
        } else {
            xcb_destroy_window(c, w);
        }
        observer_->sync();
    }
};

// The two windows end differently: the dialog's end arrives as a HostClose event for its own
// handle, the main window's through on_frame_destroyed. The dialog goes first, while the main
// window still stands, so the count must still be 0 after it.
TEST_P(X11DestroyedWindowTest, ADialogGoesAsByItsCloseAndTheMainWindowEndsTheRun) {
    const TopLevelState main = frame(1, Rect{100, 100, 600, 400});
    TopLevelState about = modal_dialog(2, 1, Rect{200, 200, 300, 160});
    show(main);
    const xcb_window_t dialog = show(about);
    ASSERT_TRUE(viewable(dialog));

    ::testing::internal::CaptureStderr();
    destroy_from_outside(dialog);
    const auto events = pump(*driver_, got(InputKind::HostClose));
    // Searched for by kind, because the pump may have gathered other events around the close.
    const auto close = std::find_if(events.begin(), events.end(),
                                    [](const InputEvent& e) { return e.kind == InputKind::HostClose; });
    ASSERT_NE(close, events.end()) << "the destroyed About box is closed";
    EXPECT_EQ(close->window, 2u);
    EXPECT_EQ(frames_destroyed_, 0);
    // The core hides and destroys it as it does after its own Close: no
    // request reaches the dead window.
    about.visible = false;
    about.modal = false;
    driver_->top_level_changed(about, change::Hidden | change::State);
    driver_->present(2, gfx::Region(Rect{0, 0, 300, 160}));
    driver_->top_level_changed(about, change::Destroyed);
    // X errors arrive later than the requests that caused them. The sync and the settle bring in
    // those of the three calls above before the captured text is read; reading it sooner could
    // miss one.
    driver_->sync();
    settle(*driver_, 10);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no X error";

    destroy_from_outside(driver_->x_window(1));
    pump(*driver_, [&](const std::vector<InputEvent>&) { return frames_destroyed_ > 0; });
    EXPECT_EQ(frames_destroyed_, 1) << "the main window's end is told once";
}

INSTANTIATE_TEST_SUITE_P(Ways, X11DestroyedWindowTest,
                         ::testing::Values(Destruction{"DestroyWindow", false},
                                           Destruction{"ParentDestroyed", true}),
                         [](const ::testing::TestParamInfo<Destruction>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(X11OutsideChangesTest, AWindowDestroyedWhileHiddenIsMadeAgainWhenShown) {
    TopLevelState about = frame(2, Rect{200, 200, 300, 160});
    about.role = TopLevelRole::Dialog;
    const xcb_window_t first = show(about);
    about.visible = false;
    driver_->top_level_changed(about, change::Hidden);
    // Requests on two connections have no fixed order between them. This makes sure the server has
    // carried out the hiding before the observer destroys the window, so it really dies while
    // hidden.
    driver_->sync();
    xcb_destroy_window(observer_->get(), first);
    observer_->sync();
    settle(*driver_, 10);
    about.visible = true;
    driver_->top_level_changed(about, change::Shown);
    driver_->sync();
    settle(*driver_, 10);
    // Asked for again, since the handle 2 must now lead to a new X window while `first` names a
    // dead one. The title was given only when the first was made, so the driver has to set it
    // again by itself.
    const xcb_window_t again = driver_->x_window(2);
    EXPECT_NE(again, first);
    EXPECT_TRUE(viewable(again));
    EXPECT_EQ(observer_->text(again, "_NET_WM_NAME"), about.title) << "with its identity";
}

// With no manager running, a pager (or xdotool) may set WM_STATE itself.
TEST_F(X11OutsideChangesTest, WmStateIconicThenNormalIsFollowedBothWays) {
    TopLevelState s = frame(1, Rect{100, 100, 600, 400});
    const xcb_window_t w = show(s);
    ASSERT_TRUE(viewable(w));
    // By the ICCCM the first value is the state, 3 for iconic and 1 for normal, and the second is
    // the icon window, 0 for none.
    set_cards(w, "WM_STATE", "WM_STATE", {3, 0});
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostMinimize)), InputKind::HostMinimize));
    // The test plays the core here: it answers the HostMinimize with the hidden state, and the
    // window must be unmapped after that.
    s.minimized = true;
    s.visible = false;
    driver_->top_level_changed(s, change::Hidden | change::State);
    driver_->sync();
    settle(*driver_, 10);
    EXPECT_FALSE(viewable(w));

    // The window is unmapped at this point, so the driver has to keep listening to its properties
    // while it is hidden.
    set_cards(w, "WM_STATE", "WM_STATE", {1, 0});
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));
    s.minimized = false;
    s.visible = true;
    driver_->top_level_changed(s, change::Shown | change::State);
    driver_->sync();
    settle(*driver_, 10);
    EXPECT_TRUE(viewable(w)) << "the core's restore maps it again";
}

// One window is taken through a chain of states, first by the driver and then by another client.
// Each step starts from what the one before left, so the order matters and s has to be kept up to
// date.
TEST_F(X11OutsideChangesTest, NetWmStateSaysMaximisedAndHiddenAndOthersChangesReachTheCore) {
    TopLevelState s = frame(1, Rect{100, 100, 600, 400});
    const xcb_window_t w = show(s);
    s.maximized = true;
    s.rect = Rect{0, 0, kScreenW, kScreenH};
    driver_->top_level_changed(s, change::State | change::Moved | change::Sized);
    driver_->sync();
    EXPECT_EQ(state_names(w),
              (std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}));
    // The driver's own write of the property is announced to it like anyone else's. The settle
    // gives that notice time to arrive, and it must not be taken for a change from outside.
    EXPECT_FALSE(has(settle(*driver_, 20), InputKind::HostUnmaximize)) << "our own state is not told back";

    s.minimized = true;
    s.visible = false;
    driver_->top_level_changed(s, change::State | change::Hidden);
    driver_->sync();
    // Minimising adds the hidden atom and leaves both maximised ones, so others can still read
    // that the frame is maximised underneath.
    EXPECT_EQ(state_names(w),
              (std::vector<std::string>{"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                        "_NET_WM_STATE_MAXIMIZED_VERT"}));
    EXPECT_FALSE(has(settle(*driver_, 20), InputKind::HostMinimize));
    s.minimized = false;
    s.visible = true;
    driver_->top_level_changed(s, change::State | change::Shown);
    driver_->sync();
    settle(*driver_, 10);

    // Someone else takes the maximised state away, and gives it back.
    set_cards(w, "_NET_WM_STATE", "ATOM", {});
    auto events = pump(*driver_, got(InputKind::HostUnmaximize));
    ASSERT_TRUE(has(events, InputKind::HostUnmaximize));
    // The empty list has no hidden atom either, but the frame was already restored above, so only
    // the maximise has been lost.
    EXPECT_FALSE(has(events, InputKind::HostRestore));
    s.maximized = false;
    driver_->top_level_changed(s, change::State);
    driver_->sync();
    set_cards(
        w, "_NET_WM_STATE", "ATOM",
        {observer_->atom("_NET_WM_STATE_MAXIMIZED_VERT"), observer_->atom("_NET_WM_STATE_MAXIMIZED_HORZ")});
    events = pump(*driver_, got(InputKind::HostMaximize));
    EXPECT_TRUE(has(events, InputKind::HostMaximize));
    // Half a maximise, or an atom list that is not one, is not the platform's.
    set_cards(w, "_NET_WM_STATE", "ATOM", {observer_->atom("_NET_WM_STATE_MAXIMIZED_VERT")});
    // The core has not answered the HostMaximize above, so the last state it gave the driver is
    // not maximised. The loss of one atom must be told all the same.
    EXPECT_TRUE(has(pump(*driver_, got(InputKind::HostUnmaximize)), InputKind::HostUnmaximize));
    // The type is CARDINAL and not ATOM, so the numbers must not be read as atoms, and no event of
    // any kind may follow.
    set_cards(w, "_NET_WM_STATE", "CARDINAL", {1, 2, 3});
    EXPECT_TRUE(settle(*driver_, 20).empty());
}

class X11ManagedOutsideChangesTest : public X11DriverManagedTest {};

TEST_F(X11ManagedOutsideChangesTest, TheManagersMaximiseAndRestoreReachTheFrameAndOursAreNotToldBack) {
    TopLevelState s = frame(1, Rect{256, 256, 600, 400});
    const xcb_window_t w = managed(s);
    const xcb_atom_t vert = observer_->atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horz = observer_->atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    // The manager may keep other atoms in the list, so only these two are counted; 2 means the
    // maximise is whole.
    auto maximised = [&] {
        const auto atoms = observer_->cards(w, "_NET_WM_STATE");
        return std::count(atoms.begin(), atoms.end(), vert) + std::count(atoms.begin(), atoms.end(), horz) ==
               2;
    };
    // Ours: the manager is asked and agrees; nothing comes back.
    s.maximized = true;
    s.rect = driver_->work_area();
    driver_->top_level_changed(s, change::State | change::Moved | change::Sized);
    ASSERT_TRUE(wait_for(maximised));
    std::vector<InputEvent> events = settle(*driver_, 20);
    EXPECT_FALSE(has(events, InputKind::HostMaximize) || has(events, InputKind::HostUnmaximize));

    // A pager's toggle, carried out by the manager.
    const xcb_atom_t state = observer_->atom("_NET_WM_STATE");
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = state;
    m.data.data32[0] = 2;  // toggle
    m.data.data32[1] = vert;
    // Both directions go in one message, so the manager toggles them together; a single one would
    // leave half a maximise, which is not the platform's.
    m.data.data32[2] = horz;
    m.data.data32[3] = 2;  // from a pager
    // Sent to the root with the masks a window manager selects there, so the request goes to the
    // manager and not to the driver. The driver learns of it only from what the manager then does
    // to the window.
    xcb_send_event(observer_->get(), 0, observer_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    observer_->sync();
    events = pump(*driver_, got(InputKind::HostUnmaximize));
    EXPECT_TRUE(has(events, InputKind::HostUnmaximize));
    // The core's answer to the unmaximise, given before the same message is sent again: as a
    // toggle, it now turns the maximise back on.
    s.maximized = false;
    driver_->top_level_changed(s, change::State);
    xcb_send_event(observer_->get(), 0, observer_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    observer_->sync();
    EXPECT_TRUE(has(pump(*driver_, got(InputKind::HostMaximize)), InputKind::HostMaximize));
}

}  // namespace
}  // namespace vwm
