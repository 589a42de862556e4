// The driver that makes every top-level window of the platform a window of
// its own on an X display, through xcb. Frames and dialogs are managed
// windows (we draw their frames; the host's manager is asked for no
// decorations); pull-downs and other popups are override-redirect windows.
//
// This is the display: the connection, the screen and its monitors, the
// window manager and its changes of hands, the one poll, the focus, the
// grabs and the kept popups. Each top-level is an X11TopLevel of its own
// (x11_top_level.h), which owns its X window, pixels and properties and is
// handed the events that name it. The host's moves, focus, iconify and
// close come back as Host* events; geometry the driver itself asked for is
// not reported back (echo suppression).
#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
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
#include "drivers/x11/x11_top_level.h"
#include "gfx/region.h"

namespace vwm {

class X11Connection;
class X11Keyboard;

class X11Driver final : public PollingDriver, private X11TopLevel::Display {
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
    const X11Geometry& geometry() const override { return geometry_; }

  private:
    // Events are freed with free(), as xcb made them.
    struct FreeEvent {
        void operator()(xcb_generic_event_t* e) const { std::free(e); }
    };
    using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

    X11Driver(std::unique_ptr<X11Connection> conn, DisplayLost on_lost);
    bool init(const Options& options, std::string* error);
    // Whether a window manager runs (its check window names itself), from
    // the root's check property asked for with ask_manager_check().
    xcb_get_property_cookie_t ask_manager_check() const;
    void update_manager(xcb_get_property_cookie_t root_check);
    void update_manager();
    // The desktop's resources (RESOURCE_MANAGER): the resolution for text.
    xcb_get_property_cookie_t ask_resources() const;
    void read_resources(xcb_get_property_cookie_t cookie) const;
    void make_client_leader();
    // A manager ended a moment ago and another may be taking the windows
    // in: what the old one does to them on its way out (reparent to the
    // root, unmap, map) is not the user's, and nothing is done on them
    // that would keep the next one from taking them.
    bool managers_changing_hands() const override;
    // How long after a manager's end the next one may still be taking the
    // windows in (a manager's --replace starts the new one first).
    static constexpr auto kManagerChangeTime = std::chrono::seconds(2);
    // The end of that moment, or a manager that came: what was put off is done.
    void settle_manager_change();

    // The display's top-levels (x11_top_levels.cpp): the core's changes
    // handed to each, made, ended, destroyed by other clients.
    X11TopLevel* create_top_level(const TopLevelState& state);
    void destroy_top_level(HWND hwnd);
    // Its X window is known under its id once made (at the first show, or again).
    void index(const X11TopLevel& tl);
    // An error from a request that reached one of our windows after another
    // client destroyed it, before we heard of it: expected, not reported.
    bool destroyed_from_outside(const xcb_generic_error_t& error) const;
    void on_destroyed(const xcb_destroy_notify_event_t& e, std::vector<InputEvent>& out);
    void send_to_root(const xcb_client_message_event_t& message);

    // Monitors and the work area (x11_monitor_watcher.cpp): asked without
    // waiting, read when the answers are needed.
    struct MonitorQueries {
        std::optional<xcb_randr_query_version_cookie_t> version;  // the first time only
        xcb_get_geometry_cookie_t root;
        std::optional<xcb_randr_get_monitors_cookie_t> monitors;
    };
    MonitorQueries ask_monitors();
    void read_monitors(const MonitorQueries& asked);
    std::optional<XRect> read_net_work_area() const;
    Rect read_work_area() const;
    bool on_randr_event(const xcb_generic_event_t& e);
    void follow_screen_changes(std::vector<InputEvent>& out);

    // Focus, focus hints and startup notification (x11_focus.cpp).
    void read_startup_id();
    void activate(X11TopLevel& tl);
    void note_user_input(const X11TopLevel& tl, xcb_timestamp_t time);
    void write_user_time();  // for the batch's last press
    void on_take_focus(X11TopLevel& tl, xcb_timestamp_t time);
    void end_startup(const X11TopLevel& tl);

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

    // Pixels (x11_pixels.cpp): what every window shares.
    void note_sequence(const xcb_generic_event_t& e);
    // Exposures and sync requests answered once the core has had its chance to draw.
    void settle_all(bool waiting_ones_too);
    // A notice a kept popup's window had from its last use, still on its way.
    bool from_former_life(const xcb_generic_event_t& e);
    // An error about shared memory we expect; true when it was one.
    bool on_shm_error(const xcb_generic_error_t& e);

    // Waiting (x11_event_wait.cpp).
    bool check_connection();

    // Events (x11_events.cpp), a handler a kind.
    void drain(std::vector<InputEvent>& out);
    void handle(const xcb_generic_event_t& e, std::vector<InputEvent>& out, std::size_t first_new);
    // x11_property_events.cpp
    void on_property(const xcb_property_notify_event_t& e, std::uint32_t sequence,
                     std::vector<InputEvent>& out);
    void on_client_message(const xcb_client_message_event_t& e, std::vector<InputEvent>& out);
    // x11_focus_events.cpp
    void on_focus_in(const xcb_focus_in_event_t& e, std::vector<InputEvent>& out);
    void on_focus_out(const xcb_focus_out_event_t& e);
    void finish_batch(std::vector<InputEvent>& out);
    // x11_input_events.cpp
    void on_motion(const xcb_motion_notify_event_t& e, std::vector<InputEvent>& out, std::size_t first_new);
    void on_key(const xcb_key_press_event_t& e, bool press, std::vector<InputEvent>& out);
    void on_button(const xcb_button_press_event_t& e, bool press, std::vector<InputEvent>& out);

    X11TopLevel* find(HWND hwnd);
    const X11TopLevel* find(HWND hwnd) const;
    X11TopLevel* find_x(xcb_window_t id);

    // X11TopLevel::Display
    X11Connection& connection() const override { return *conn_; }
    const X11SurfaceTarget& surface_target() const override { return target_; }
    X11PutsInFlight& puts() override { return puts_; }
    bool manager_running() const override { return manager_running_; }
    xcb_visualid_t visual() const override { return visual_; }
    xcb_colormap_t colormap() const override { return colormap_; }
    xcb_cursor_t cursor() const override;
    bool sync_extension() const override { return sync_extension_; }
    xcb_window_t client_leader() const override { return leader_; }
    const std::string& startup_id() const override { return startup_id_; }
    xcb_timestamp_t user_time() const override { return input_time_; }
    xcb_window_t x_window_of(HWND hwnd) const override;
    void wait_until_read(xcb_window_t window, const gfx::Region* area) override;
    void send_to_root(xcb_window_t window, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data) override;
    InputEvent host_event(InputKind kind, HWND hwnd) const override { return event(kind, hwnd); }

    std::unique_ptr<X11Connection> conn_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::function<void()> on_frame_destroyed_;
    X11Geometry geometry_;
    bool randr_ = false;
    bool randr_monitors_ = false;  // RandR 1.5: monitors as the desktop sees them
    std::uint8_t randr_event_base_ = 0;
    XRect root_rect_;
    std::vector<XMonitor> monitors_;
    bool randr_asked_ = false;
    bool screen_dirty_ = false;  // monitors or work area changed: read again after the batch
    mutable std::optional<Rect> work_area_;
    mutable std::optional<int> dpi_;  // read again when RESOURCE_MANAGER changes
    X11SurfaceTarget target_;
    xcb_visualid_t visual_ = 0;
    xcb_colormap_t colormap_ = 0;
    bool manager_running_ = false;
    xcb_window_t manager_window_ = 0;  // its check window, watched for its end
    std::optional<std::chrono::steady_clock::time_point> manager_ended_;  // and no other came yet
    xcb_window_t leader_ = 0;  // the client leader: our windows' group
    std::map<HWND, std::unique_ptr<X11TopLevel>> windows_;
    X11PutsInFlight puts_;
    std::deque<Event> deferred_;  // events read while waiting on the server
    bool sync_extension_ = false;
    std::uint8_t shm_major_ = 0;
    bool shm_refused_ = false;
    X11PopupPool popups_;
    std::map<xcb_window_t, HWND> by_id_;
    std::set<xcb_window_t> destroyed_ids_;           // our windows other clients destroyed
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;   // of the last event that had one
    xcb_timestamp_t input_time_ = XCB_CURRENT_TIME;  // of the user's last press, or the launch
    std::string startup_id_;                         // the launch to end once the main window shows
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
