// The driver that makes every top-level window of the platform a window of
// its own on an X display, through xcb. Frames and dialogs are managed
// windows (we draw their frames; the host's manager is asked for no
// decorations); pull-downs and other popups are override-redirect windows.
//
// Each window draws into its own surface (x11_surface.h); the host's moves,
// focus, iconify and close come back as Host* events, and geometry the
// driver itself asked for is not reported back (echo suppression).
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "display/polling_driver.h"
#include "drivers/keys/click_counter.h"
#include "drivers/keys/xkb/xkb_modifier_keys.h"
#include "drivers/x11/pure/x11_geometry.h"
#include "drivers/x11/pure/x11_monitor_layout.h"
#include "drivers/x11/x11_cursor_theme.h"
#include "drivers/x11/x11_popup_pool.h"
#include "drivers/x11/x11_puts_in_flight.h"
#include "drivers/x11/x11_surface.h"
#include "drivers/x11/x11_sync_counter.h"
#include "gfx/region.h"

namespace vwm {

class X11Connection;
class X11Keyboard;

class X11Driver final : public PollingDriver {
  public:
    struct Options {
        const char* display = nullptr;      // nullptr: $DISPLAY
        bool shared_memory = true;          // use MIT-SHM where the server offers it
        std::size_t max_request_bytes = 0;  // 0: the server's limit; tests split images with less
        // A frame destroyed by another client: nothing can show it again.
        // Unset, the driver reports it as the host's close.
        std::function<void()> on_frame_destroyed;
    };

    // Connects to the display. On failure returns nullptr with one line in
    // *error naming VWM_DRIVER=headless. `on_display_lost` is called once
    // when the connection breaks later on.
    static std::unique_ptr<X11Driver> open(const Options& options, DisplayLost on_display_lost,
                                           std::string* error);
    ~X11Driver() override;
    X11Driver(const X11Driver&) = delete;
    X11Driver& operator=(const X11Driver&) = delete;

    Hosting hosting() const override { return Hosting::TopLevels; }
    Size screen_size() const override { return geometry_.screen(); }
    Rect work_area() const override;
    int dpi() const override;
    gfx::Framebuffer* surface(HWND top_level) override;
    void present(HWND top_level, const gfx::Region& damage) override;
    void prepare_to_draw(HWND top_level, const gfx::Region& area) override;
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) override;
    void set_capture(HWND top_level) override;
    void set_cursor(CursorShape shape) override;
    void poll_events(std::vector<InputEvent>& out) override;
    void wait_events(std::vector<InputEvent>& out) override;
    std::optional<ScreenRect> host_screen_rect(const Rect& r) const override;

    // For tests and diagnostics.
    xcb_window_t x_window(HWND top_level) const;
    bool uses_shared_memory(HWND top_level) const;
    bool window_manager_running() const { return manager_running_; }
    // Waits until the server has carried out everything asked so far.
    void sync();
    const X11Geometry& geometry() const { return geometry_; }

  private:
    struct PendingConfigure {
        XRect rect;
        std::chrono::steady_clock::time_point when;
    };
    struct Window {
        HWND hwnd = 0;
        xcb_window_t id = 0;
        xcb_gcontext_t gc = 0;
        TopLevelRole role = TopLevelRole::Frame;
        std::unique_ptr<X11Surface> surface;
        XRect believed;                        // where the core believes the window is
        std::deque<PendingConfigure> pending;  // our ConfigureWindow requests in flight
        xcb_window_t parent = 0;               // the manager's frame once reparented
        XRect server;                          // the size the server last reported (real notices only)
        HWND owner = 0;
        bool want_mapped = false;  // the core shows it
        bool want_iconic = false;  // the core minimised it
        bool host_iconic = false;  // the host iconified it (reported as HostMinimize)
        bool viewable = false;     // MapNotify seen
        bool modal = false;
        bool skip_taskbar = false;
        bool focus_when_mapped = false;
        bool iconify_when_settled = false;  // minimised while managers changed hands
        // Windows that others change (x11_window_state.cpp).
        bool gone = false;            // destroyed by another client; made again when shown
        bool shown_once = false;      // the manager has read its properties
        bool maximized = false;       // as the core last said
        bool host_maximized = false;  // as _NET_WM_STATE last said
        std::optional<std::chrono::steady_clock::time_point> net_state_asked;  // our request in flight
        // Pixels (surface coordinates) the server lost and no put has
        // repaired yet; answered by the next present, or from the surface
        // once the core has had its chance to draw.
        gfx::Region owed;
        bool presented = false;       // the core has presented a frame: the first one sends everything
        bool awaiting_paint = false;  // resized by the host in this batch: the core draws before we answer
        std::optional<unsigned int> translating;  // where a reparented window went, asked without waiting
        std::unique_ptr<X11SyncCounter> sync;     // _NET_WM_SYNC_REQUEST
        std::optional<std::uint32_t> reused_at;   // a kept popup's first request in its new life
    };

    X11Driver(std::unique_ptr<X11Connection> conn, DisplayLost on_lost);
    bool init(const Options& options, std::string* error);
    // Whether a window manager runs (its check window names itself).
    void update_manager();
    // A manager ended a moment ago and another may be taking the windows
    // in: what the old one does to them on its way out (reparent to the
    // root, unmap, map) is not the user's, and nothing is done on them
    // that would keep the next one from taking them.
    bool managers_changing_hands() const;
    // How long after a manager's end the next one may still be taking the
    // windows in (a manager's --replace starts the new one first).
    static constexpr auto kManagerChangeTime = std::chrono::seconds(2);
    // The end of that moment, or a manager that came: what was put off is done.
    void settle_manager_change();

    // Top-level changes (x11_top_level.cpp).
    Window* create_window(const TopLevelState& state);
    void make_x_window(Window& w, const TopLevelState& state);
    void destroy_window(HWND hwnd);
    // Kept popups (x11_popup_reuse.cpp).
    Window* reuse_popup(const TopLevelState& state);
    void keep_popup(Window& w);
    // What a manager reads (x11_top_level_properties.cpp).
    void write_identity(Window& w, const TopLevelState& state);
    void write_window_type(Window& w);
    void write_title(Window& w, const std::string& utf8);
    void write_icon(Window& w, const IconImage* icon);
    void write_owner(Window& w, HWND owner);
    void write_size_hints(Window& w);
    // Place and size (x11_top_level_geometry.cpp).
    void move_and_size(Window& w, const Rect& rect);
    void resize_surface(Window& w, Size size);
    // Showing, hiding and focus (x11_top_level_showing.cpp).
    void show(Window& w, const TopLevelState& state);
    void hide(Window& w, const TopLevelState& state);
    void activate(Window& w);
    void raise(Window& w);
    // A client message about `window` to the root, where the manager listens.
    void send_to_root(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data);
    void send_to_root(const xcb_client_message_event_t& message);

    // Monitors and the work area (x11_monitor_watcher.cpp).
    void watch_monitors();
    XRect read_root_rect() const;
    std::vector<XMonitor> read_monitors() const;
    std::optional<XRect> read_net_work_area() const;
    Rect read_work_area() const;
    bool on_randr_event(const xcb_generic_event_t& e);
    void follow_screen_changes(std::vector<InputEvent>& out);

    // Focus hints and startup notification (x11_focus.cpp).
    void read_startup_id();
    void write_focus_hints(Window& w);
    void note_user_input(const Window& w, xcb_timestamp_t time);
    void write_user_time();  // for the batch's last press
    void on_take_focus(Window& w, xcb_timestamp_t time);
    void end_startup(const Window& w);

    // Grabs (x11_grabs.cpp).
    void update_keyboard_grab();
    void send_keyboard_grab();
    void send_pointer_grab();
    void drop_pointer_grab();
    void ungrab_keyboard();
    void check_grabs(std::vector<InputEvent>& out);
    // Another client let the keyboard go: refused grabs are tried at once.
    void retry_grabs_now();
    // Milliseconds until a refused grab is tried again; -1: none waits.
    int grab_retry_timeout() const;
    // Milliseconds until the driver has something to do without an event; -1: never.
    int next_timeout() const;

    // Pixels (x11_pixels.cpp).
    // Waits until the server no longer reads the pixels of `window` in
    // `area` (surface coordinates; all of them when null).
    void wait_until_read(xcb_window_t window, const gfx::Region* area = nullptr);
    // How tall the server has the window when a put sent now reaches it.
    std::int32_t height_at_server(const Window& w) const;
    void put_region(Window& w, const gfx::Region& area);
    // Exposures and sync requests answered once the core has had its chance to draw.
    void settle(Window& w);
    void settle_all(bool waiting_ones_too);
    void on_expose(const xcb_expose_event_t& e, std::uint32_t sequence);
    void note_sequence(const xcb_generic_event_t& e);
    void on_superseded_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence);
    // A notice a kept popup's window had from its last use, still on its way.
    bool from_former_life(const xcb_generic_event_t& e);
    void read_translations(std::vector<InputEvent>& out);
    // An error about shared memory we expect; true when it was one.
    bool on_shm_error(const xcb_generic_error_t& e);

    // Waiting (x11_event_wait.cpp).
    bool check_connection();

    // Events (x11_events.cpp), a handler a kind.
    void drain(std::vector<InputEvent>& out);
    void handle(const xcb_generic_event_t& e, std::vector<InputEvent>& out, std::size_t first_new);
    // x11_configure_events.cpp
    void on_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence,
                      std::vector<InputEvent>& out);
    void report_configure(Window& w, XRect at, std::vector<InputEvent>& out);
    // x11_property_events.cpp
    void on_property(const xcb_property_notify_event_t& e, std::vector<InputEvent>& out);
    void on_client_message(const xcb_client_message_event_t& e, std::vector<InputEvent>& out);
    // x11_focus_events.cpp
    void on_focus_in(const xcb_focus_in_event_t& e, std::vector<InputEvent>& out);
    void on_focus_out(const xcb_focus_out_event_t& e);
    void finish_batch(std::vector<InputEvent>& out);
    // x11_input_events.cpp
    void on_motion(const xcb_motion_notify_event_t& e, std::vector<InputEvent>& out, std::size_t first_new);
    void on_key(const xcb_key_press_event_t& e, bool press, std::vector<InputEvent>& out);
    void on_button(const xcb_button_press_event_t& e, bool press, std::vector<InputEvent>& out);

    // Windows that others change (x11_window_state.cpp).
    void on_map(const xcb_map_notify_event_t& e, std::vector<InputEvent>& out);
    void on_unmap(const xcb_unmap_notify_event_t& e, std::vector<InputEvent>& out);
    void host_minimized(Window& w, std::vector<InputEvent>& out);
    void host_restored(Window& w, std::vector<InputEvent>& out);
    void write_wm_state(Window& w, const TopLevelState& state);
    void make_again(Window& w, const TopLevelState& state);  // after another client destroyed it
    // An error from a request that reached one of our windows after another
    // client destroyed it, before we heard of it: expected, not reported.
    bool destroyed_from_outside(const xcb_generic_error_t& error) const;
    void on_destroyed(const xcb_destroy_notify_event_t& e, std::vector<InputEvent>& out);
    void on_wm_state(Window& w, std::vector<InputEvent>& out);
    void on_net_wm_state(Window& w, std::vector<InputEvent>& out);

    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    Window* find_x(xcb_window_t id);

    std::unique_ptr<X11Connection> conn_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::function<void()> on_frame_destroyed_;
    X11Geometry geometry_;
    bool randr_ = false;
    bool randr_monitors_ = false;  // RandR 1.5: monitors as the desktop sees them
    std::uint8_t randr_event_base_ = 0;
    XRect root_rect_;
    std::vector<XMonitor> monitors_;
    bool screen_dirty_ = false;  // monitors or work area changed: read again after the batch
    mutable std::optional<Rect> work_area_;
    X11SurfaceTarget target_;
    xcb_visualid_t visual_ = 0;
    xcb_colormap_t colormap_ = 0;
    bool manager_running_ = false;
    xcb_window_t manager_window_ = 0;  // its check window, watched for its end
    std::optional<std::chrono::steady_clock::time_point> manager_ended_;  // and no other came yet
    std::map<HWND, Window> windows_;
    X11PutsInFlight puts_;
    std::deque<xcb_generic_event_t*> deferred_;  // events read while waiting on the server
    bool sync_extension_ = false;
    std::uint8_t shm_major_ = 0;
    bool shm_refused_ = false;
    X11PopupPool popups_;
    std::map<xcb_window_t, HWND> by_id_;
    std::set<xcb_window_t> destroyed_ids_;  // our windows other clients destroyed
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;
    std::string startup_id_;  // the launch to end once the main window shows
    xcb_window_t user_time_window_ = 0;
    xcb_timestamp_t user_time_ = XCB_CURRENT_TIME;

    // Focus as the core last knew it, and the window we last asked to focus.
    HWND active_ = 0;
    HWND focus_request_ = 0;
    std::chrono::steady_clock::time_point focus_request_time_;
    xcb_window_t focused_ = 0;
    std::optional<HWND> pending_deactivate_;

    HWND capture_ = 0;
    bool keyboard_grabbed_ = false;
    // Grabs in flight (x11_grabs.cpp): their replies are read as they come.
    struct PendingGrab {
        unsigned int sequence = 0;  // 0: waiting to be tried again
        int tries = 0;
        bool current_time = false;  // the event's time was refused: the server's own
        std::chrono::steady_clock::time_point retry_at;
    };
    std::optional<PendingGrab> keyboard_grab_;
    std::optional<PendingGrab> pointer_grab_;
    XkbModifierKeys modifier_keys_;
    ClickCounter clicks_;

    std::unique_ptr<X11CursorTheme> cursor_theme_;
    CursorShape cursor_ = CursorShape::Arrow;
    bool cursor_set_ = false;
};

}  // namespace vwm
