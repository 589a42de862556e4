// One top-level window of the platform as an X window, and everything that
// is its own: the X window and its graphics context, its pixels (surface)
// and what the server still owes of them, its resize counter, where it is
// and where we asked it to go, its map state as we want it and as the
// server and the manager have it, and the properties a manager reads. The
// display (x11_driver.h) owns one of these for each top-level and hands it
// the events that name its window; what is the display's (the connection,
// the manager, the focus, the grabs) it asks through Display.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "display/input_event.h"
#include "drivers/x11/pure/x11_geometry.h"
#include "drivers/x11/x11_popup_pool.h"
#include "drivers/x11/x11_surface.h"
#include "drivers/x11/x11_sync_counter.h"
#include "gfx/region.h"

namespace vwm {

class X11Connection;
class X11PutsInFlight;
struct X11Atoms;
struct NetWmStateAtoms;

// The _NET_WM_STATE atoms we say and read, of a connection's atoms.
NetWmStateAtoms net_wm_state_atoms_of(const X11Atoms& atoms);

class X11TopLevel {
  public:
    // What a top-level needs of the display it is on.
    class Display {
      public:
        virtual X11Connection& connection() const = 0;
        virtual const X11Geometry& geometry() const = 0;
        virtual const X11SurfaceTarget& surface_target() const = 0;
        virtual X11PutsInFlight& puts() = 0;
        // A manager runs: it redirects our maps and configures.
        virtual bool manager_running() const = 0;
        // One ended a moment ago and the next may be taking windows in.
        virtual bool managers_changing_hands() const = 0;
        // The window's visual, depth and colormap (0: the root's), the
        // pointer shape if it was made already, whether SYNC is there.
        virtual xcb_visualid_t visual() const = 0;
        virtual xcb_colormap_t colormap() const = 0;
        virtual xcb_cursor_t cursor() const = 0;
        virtual bool sync_extension() const = 0;
        // The client leader every top-level names (WM_CLIENT_LEADER and its
        // WM_HINTS window group).
        virtual xcb_window_t client_leader() const = 0;
        // What a manager reads at the first map: the launch we end once the
        // main window shows, and the time of the user's last input.
        virtual const std::string& startup_id() const = 0;
        virtual xcb_timestamp_t user_time() const = 0;
        // The X window of another top-level, for WM_TRANSIENT_FOR; 0 if none.
        virtual xcb_window_t x_window_of(HWND hwnd) const = 0;
        // Waits until the server no longer reads `window`'s pixels in `area`
        // (all of them when null).
        virtual void wait_until_read(xcb_window_t window, const gfx::Region* area) = 0;
        // A client message about `window` to the root, where the manager listens.
        virtual void send_to_root(xcb_window_t window, xcb_atom_t type,
                                  const std::array<std::uint32_t, 5>& data) = 0;
        // An event of the host's, stamped.
        virtual InputEvent host_event(InputKind kind, HWND hwnd) const = 0;

      protected:
        ~Display() = default;
    };

    // Nothing is asked of the server yet: the X window is made when the
    // window is first shown, where and as large as it is then.
    X11TopLevel(Display& display, const TopLevelState& state);
    // A popup in a window kept from an earlier one (x11_popup_pool.h).
    X11TopLevel(Display& display, const TopLevelState& state, X11PopupPool::Entry kept);
    ~X11TopLevel();
    X11TopLevel(const X11TopLevel&) = delete;
    X11TopLevel& operator=(const X11TopLevel&) = delete;

    HWND hwnd() const { return hwnd_; }
    // 0 until it is first shown.
    xcb_window_t id() const { return id_; }
    TopLevelRole role() const { return role_; }
    HWND owner() const { return owner_; }
    bool is_popup() const { return role_ == TopLevelRole::Popup; }
    X11Surface* surface() { return surface_.get(); }
    const X11Surface* surface() const { return surface_.get(); }
    X11SyncCounter* sync_counter() { return sync_.get(); }
    const XRect& believed() const { return believed_; }

    // What the core tells (x11_top_level_changes.cpp).
    void retitle(const std::string& utf8);
    void set_icon(const IconImage* icon);
    // A frame that gets an owner after its creation (a message box) is a dialog from then on.
    void set_owner(const TopLevelState& state);
    void set_state(const TopLevelState& state);
    // The core's place and size; the notice that answers it is not told back.
    void move_and_size(const Rect& rect);
    // Shows it (the first time: makes the X window with everything a manager
    // reads); false when there is no memory for its pixels.
    bool show(const TopLevelState& state);
    void hide(const TopLevelState& state);
    void raise();
    // Gives it the focus with no manager running; later if it is not viewable yet.
    void focus_directly(xcb_timestamp_t time);
    // The end of a manager's change: a minimise put off meanwhile is done.
    void settle_manager_change();
    // Ends it: a closed popup's window goes to `pool` (unless it is full).
    void end(X11PopupPool& pool);

    // Pixels (x11_top_level_pixels.cpp).
    void present(const gfx::Region& damage);
    // What the server lost and no put repaired, sent once the core had its
    // chance to draw; the resize counter set. `waiting_ones_too`: also a
    // window resized in this batch.
    void settle(bool waiting_ones_too);
    void on_expose(const xcb_expose_event_t& e, std::uint32_t sequence);
    void on_superseded_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence);
    // The server refused the shared segment attached as request `sequence`:
    // true when it was this window's, which goes as plain images from now on.
    bool shared_memory_refused(std::uint32_t sequence);
    // A notice its window had in a former life as another popup.
    bool from_former_life(std::uint32_t sequence) const;

    // What the server and other clients say (x11_top_level_notices.cpp).
    void on_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence,
                      std::vector<InputEvent>& out);
    void on_reparent(xcb_window_t parent) { parent_ = parent; }
    // The answer to where a reparented window went, once it is here.
    void read_translation(std::vector<InputEvent>& out);
    // The focus time asked for while it was not viewable yet, if any.
    std::optional<xcb_timestamp_t> on_map(std::vector<InputEvent>& out);
    void on_unmap(std::vector<InputEvent>& out);
    void on_wm_state(std::vector<InputEvent>& out);
    void on_net_wm_state(std::uint32_t sequence, std::vector<InputEvent>& out);
    void on_sync_request(std::uint32_t low, std::uint32_t high);
    // Destroyed by another client: nothing is asked of the dead window.
    void gone();
    bool is_gone() const { return gone_; }

    // State the display reads.
    bool shown() const { return want_mapped_; }   // the core shows it (mapped, or iconic with a manager)
    bool iconic() const { return want_iconic_; }  // the core minimised it
    bool viewable() const { return viewable_; }   // the server says it is mapped
    bool modal() const { return modal_; }
    bool maximized() const { return maximized_; }
    bool reparented() const;
    // Where the user's last input in it is written (_NET_WM_USER_TIME).
    xcb_window_t user_time_window() const { return user_time_window_; }
    // Makes it again after another client destroyed it.
    void make_again(const TopLevelState& state);
    // A manager's maximise of a maximised frame whose monitors changed.
    void refit(const XRect& at);
    // The pointer shape for its window.
    void set_cursor(xcb_cursor_t cursor);

  private:
    struct PendingConfigure {
        XRect rect;
        std::chrono::steady_clock::time_point when;
    };

    void make_x_window();
    void write_identity(const TopLevelState& state);
    void write_window_type();
    void write_owner();
    void write_size_hints();
    void write_net_wm_state(bool hidden);
    void resize_surface(Size size);
    void report_configure(XRect at, std::vector<InputEvent>& out);
    void put_region(const gfx::Region& area);
    // How tall the server has the window when a put sent now reaches it.
    std::int32_t height_at_server() const;
    void host_minimized(std::vector<InputEvent>& out);
    void host_restored(std::vector<InputEvent>& out);
    xcb_connection_t* c() const;

    Display& display_;
    HWND hwnd_;
    TopLevelRole role_;
    HWND owner_;
    std::string title_;
    const IconImage* icon_ = nullptr;

    // The X window, made at the first show.
    xcb_window_t id_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_window_t user_time_window_ = 0;
    std::unique_ptr<X11Surface> surface_;
    std::unique_ptr<X11SyncCounter> sync_;    // _NET_WM_SYNC_REQUEST
    std::optional<std::uint32_t> reused_at_;  // a kept popup's first request in its new life

    // Where it is.
    XRect believed_;                           // where the core believes the window is
    XRect server_;                             // the size the server last reported (real notices only)
    std::deque<PendingConfigure> pending_;     // our ConfigureWindow requests in flight
    xcb_window_t parent_ = 0;                  // the manager's frame once reparented
    std::optional<unsigned int> translating_;  // where a reparented window went, asked without waiting

    // Shown, iconic, viewable.
    bool want_mapped_ = false;  // the core shows it
    bool want_iconic_ = false;  // the core minimised it
    bool host_iconic_ = false;  // the host iconified it (reported as HostMinimize)
    bool viewable_ = false;     // MapNotify seen
    bool focus_when_mapped_ = false;
    std::optional<xcb_timestamp_t> focus_time_;
    bool iconify_when_settled_ = false;  // minimised while managers changed hands
    bool gone_ = false;                  // destroyed by another client; made again when shown

    // _NET_WM_STATE as we last said it, and what of it we asked the manager.
    bool modal_ = false;
    bool skip_taskbar_ = false;
    bool maximized_ = false;
    bool minimized_ = false;
    std::optional<std::chrono::steady_clock::time_point> net_state_asked_;  // our request in flight
    std::optional<std::vector<xcb_atom_t>> net_state_written_;              // the value we wrote
    std::deque<std::uint32_t> own_net_state_writes_;                        // their notices are not read back
    // Properties as last written, so that nothing is sent twice.
    std::optional<xcb_window_t> transient_for_written_;
    std::optional<xcb_window_t> cursor_written_;
    std::optional<std::string> title_written_;
    std::optional<XRect> size_hints_written_;

    // Pixels the server lost and no put has repaired yet (surface
    // coordinates); answered by the next present, or from the surface once
    // the core has had its chance to draw.
    gfx::Region owed_;
    bool presented_ = false;       // the core has presented a frame: the first one sends everything
    bool awaiting_paint_ = false;  // resized by the host in this batch: the core draws before we answer
};

}  // namespace vwm
