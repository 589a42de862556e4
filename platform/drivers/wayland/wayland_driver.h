// The driver that makes every top-level window of the platform a surface of
// its own on a Wayland compositor. Frames, dialogs and message boxes are
// xdg_toplevels that keep the frame we draw (client-side decorations);
// pull-downs and other popups are xdg_popups placed against their parent
// where the core put them. The compositor places toplevels itself and never
// says where they are, so a window's place is the one the core believes.
//
// What the compositor changes (sizes, focus, close) comes back as Host*
// events; interactive moves and resizes are the compositor's, started from
// the press on our title bar or border.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "display/polling_driver.h"
#include "drivers/keys/click_counter.h"
#include "drivers/keys/xkb/xkb_modifier_keys.h"
#include "drivers/wayland/pure/wayland_geometry.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

struct wl_array;
struct wl_seat;
struct wl_surface;
struct wl_pointer;
struct wl_keyboard;
struct wl_callback;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_toplevel_decoration_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct xdg_activation_token_v1;

namespace vwm {

class WaylandConnection;
class WaylandBuffers;
class WaylandCursor;
class WaylandKeyboard;

class WaylandDriver final : public PollingDriver {
  public:
    // Connects to `display` (nullptr: $WAYLAND_DISPLAY). On failure returns
    // nullptr with one line in *error naming VWM_DRIVER=headless.
    // `on_display_lost` is called once when the connection breaks later on.
    static std::unique_ptr<WaylandDriver> open(const char* display, DisplayLost on_display_lost,
                                               std::string* error);
    ~WaylandDriver() override;
    WaylandDriver(const WaylandDriver&) = delete;
    WaylandDriver& operator=(const WaylandDriver&) = delete;

    Hosting hosting() const override { return Hosting::TopLevels; }
    Size screen_size() const override { return geometry_.screen(); }
    int dpi() const override { return geometry_.scale().dpi(); }
    gfx::Framebuffer* surface(HWND top_level) override;
    void present(HWND top_level, const gfx::Region& damage) override;
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) override;
    void set_cursor(CursorShape shape) override;
    bool begin_host_move(HWND top_level) override;
    bool begin_host_resize(HWND top_level, HostEdge edge) override;
    void poll_events(std::vector<InputEvent>& out) override;
    void wait_events(std::vector<InputEvent>& out) override;

    // For tests and diagnostics.
    const WaylandGeometry& geometry() const { return geometry_; }
    // Waits until the compositor has handled everything asked so far.
    void sync();
    // The buffers a window's surface has (0 when not shown).
    std::size_t buffer_count(HWND top_level) const;
    bool is_popup_shown(HWND top_level) const;

  private:
    struct Window {
        WaylandDriver* driver = nullptr;
        HWND hwnd = 0;
        HWND owner = 0;
        TopLevelRole role = TopLevelRole::Frame;
        Rect rect;  // where the core has it
        std::string title;
        std::unique_ptr<gfx::Framebuffer> fb;
        std::unique_ptr<WaylandBuffers> buffers;
        wl_surface* surface = nullptr;
        wp_viewport* viewport = nullptr;
        wp_fractional_scale_v1* fractional = nullptr;
        xdg_surface* xdg = nullptr;
        xdg_toplevel* toplevel = nullptr;
        xdg_popup* popup = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        wl_callback* frame = nullptr;       // a frame callback in flight
        HWND parent = 0;                    // a popup's: the surface it is placed against
        gfx::Region pending;                // drawn but not yet committed
        Size viewport_size;                 // the logical size last given
        bool shown = false;                 // the core shows it
        bool configured = false;            // the first configure came: buffers may be attached
        bool want_iconic = false;           // minimised at the core's request
        bool maximized = false;             // what we last asked the compositor, or it said
        wl_callback* state_sync = nullptr;  // configures before its answer predate our last ask
        bool host_maximized = false;        // the last configure's state
        // A toplevel's configure, applied with the xdg_surface's.
        Size configure_size;
        bool configure_activated = false;
        bool configure_maximized = false;
        // A popup's, in its parent's logical units.
        std::optional<PopupPlacement> placed;
    };

    WaylandDriver(std::unique_ptr<WaylandConnection> conn, DisplayLost on_lost);
    bool init(std::string* error);

    // The application's id (VANTREL_APP_ID), which names its launcher
    // entry, so that the desktop shows that entry's name and icon.
    static constexpr const char* kAppId = "net.example.vantrel";

    // Windows and their roles (wayland_window.cpp).
    // A window's pixels for the core's rectangle: each side within what a framebuffer holds.
    static Size surface_size(const Rect& r);
    Window* create_window(const TopLevelState& state);
    void destroy_window(HWND hwnd);
    void show(Window& w);
    void show_toplevel(Window& w);
    void hide(Window& w);
    void unmap(Window& w);
    void resize(Window& w, Size size);
    // Asked of a shown toplevel (wayland_toplevel_requests.cpp).
    void write_parent(Window& w);
    void ask_activation(Window& w);
    void ask_maximized(Window& w, bool maximized);
    static void on_activation_token(void* data, xdg_activation_token_v1* token, const char* text);
    static void on_state_sync(void* data, wl_callback* callback, std::uint32_t serial);
    // The compositor's configures (wayland_configure.cpp).
    void apply_configure(Window& w);
    static void on_xdg_configure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void on_toplevel_configure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                      std::int32_t height, struct wl_array* states);
    static void on_toplevel_close(void* data, xdg_toplevel* toplevel);
    // Popups (wayland_popup.cpp).
    void show_popup(Window& w);
    void popup_done(Window& w);
    static void on_popup_configure(void* data, xdg_popup* popup, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height);
    static void on_popup_done(void* data, xdg_popup* popup);
    // Commits (wayland_commit.cpp).
    void commit(Window& w);
    void flush_presents();
    static void on_frame_done(void* data, wl_callback* callback, std::uint32_t time);

    // The seat: pointer and keyboard (wayland_input.cpp).
    void attach_seat();
    void seat_capabilities(wl_seat* seat, std::uint32_t caps);
    void pointer_moved();
    static void on_seat_capabilities(void* data, wl_seat* seat, std::uint32_t caps);
    static void on_seat_name(void* data, wl_seat* seat, const char* name);
    // Positions are wl_fixed_t: 1/256 of a logical unit.
    static void on_pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                                 std::int32_t x, std::int32_t y);
    static void on_pointer_leave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
    static void on_pointer_motion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                                  std::int32_t y);
    static void on_pointer_button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                                  std::uint32_t button, std::uint32_t state);
    static void on_pointer_axis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                                std::int32_t value);
    static void on_pointer_frame(void* data, wl_pointer* pointer);
    static void on_pointer_axis_source(void* data, wl_pointer* pointer, std::uint32_t source);
    static void on_pointer_axis_stop(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis);
    static void on_pointer_axis_discrete(void* data, wl_pointer* pointer, std::uint32_t axis,
                                         std::int32_t discrete);
    static void on_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                          std::uint32_t size);
    static void on_keyboard_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                  wl_surface* surface, wl_array* keys);
    static void on_keyboard_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                  wl_surface* surface);
    static void on_key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t key, std::uint32_t state);
    static void on_modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                             std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void on_repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
    void emit_key(std::uint32_t key, bool press);
    void finish_batch();
    void repeat_key();

    // Waiting.
    bool check_connection();
    void dispatch(std::vector<InputEvent>& out);
    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    Window* find_surface(const wl_surface* surface);

    std::unique_ptr<WaylandConnection> conn_;
    std::unique_ptr<WaylandKeyboard> keyboard_;
    std::unique_ptr<WaylandCursor> cursor_;
    WaylandGeometry geometry_;
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<HWND> popups_;                         // shown popups, each the parent of the next
    std::vector<InputEvent> events_;                   // what the listeners reported, not yet handed out
    std::map<xdg_activation_token_v1*, HWND> tokens_;  // activations the compositor has not answered

    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_device_ = nullptr;
    HWND pointer_window_ = 0;
    std::int32_t pointer_x_ = 0;  // wl_fixed_t, on pointer_window_'s surface
    std::int32_t pointer_y_ = 0;
    std::uint32_t enter_serial_ = 0;
    std::uint32_t button_serial_ = 0;  // the last press: for moves, resizes and popup grabs
    bool button_held_ = false;
    // A title-bar press waits for the pointer to move before the compositor
    // moves the window, so that a double click still reaches the core.
    HWND move_pending_ = 0;
    Point move_from_;
    std::uint32_t input_serial_ = 0;  // the last press of a button or a key
    bool popup_dismissed_ = false;    // a click outside was reported in this batch
    CursorShape cursor_shape_ = CursorShape::Arrow;

    HWND keyboard_window_ = 0;  // the surface with the keyboard focus (may be a popup)
    HWND active_ = 0;           // the toplevel the core last knew active
    bool deactivate_pending_ = false;
    XkbModifierKeys modifier_keys_;
    ClickCounter clicks_;
};

}  // namespace vwm
