// The driver that makes every top-level window of the platform a surface of
// its own on a Wayland compositor: the display object. It holds the
// connection and its globals, the outputs and the scale the platform draws
// at, the seat (pointer and keyboard), the activation tokens and the one
// wait; each top-level is an object of its own that answers for its
// surface (wayland_toplevel.h for frames and dialogs, wayland_popup.h for
// pull-downs). The compositor places toplevels itself and never says where
// they are, so a window's place is the one the core believes.
//
// What the compositor changes (sizes, focus, close, its scale) comes back
// as Host* events; interactive moves and resizes are the compositor's,
// started from the press on our title bar or border.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "display/polling_driver.h"
#include "drivers/keys/click_counter.h"
#include "drivers/keys/xkb/xkb_modifier_keys.h"
#include "drivers/wayland/pure/wayland_geometry.h"
#include "drivers/wayland/wayland_surface.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct xdg_activation_token_v1;

namespace vwm {

class WaylandConnection;
class WaylandCursor;
class WaylandKeyboard;
class WaylandToplevel;
class WaylandPopup;

class WaylandDriver final : public PollingDriver, private WaylandSurfaceHost {
  public:
    // Connects to `display` (nullptr: $WAYLAND_DISPLAY) and makes the first
    // toplevel ahead of the core's asking. On failure returns nullptr with
    // one line in *error naming VWM_DRIVER=headless. `on_display_lost` is
    // called once when the connection breaks later on.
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
    void prepare_to_draw(HWND top_level, const gfx::Region& area) override;
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) override;
    Size top_level_size(HWND top_level, Size wanted) const override;
    void set_cursor(CursorShape shape) override;
    bool begin_host_move(HWND top_level) override;
    bool begin_host_resize(HWND top_level, HostEdge edge) override;
    Rect host_shown_rect(HWND top_level, const Rect& window) const override;
    void poll_events(std::vector<InputEvent>& out) override;
    void wait_events(std::vector<InputEvent>& out) override;

    // For tests and diagnostics.
    const WaylandGeometry& geometry() const override { return geometry_; }
    // Waits until the compositor has handled everything asked so far.
    void sync();
    // The buffers a window's surface has (0 when not shown), and their size.
    std::size_t buffer_count(HWND top_level) const;
    Size buffer_size(HWND top_level) const;
    bool is_popup_shown(HWND top_level) const;
    // True while the compositor draws the window's decorations itself.
    bool host_decorated(HWND top_level) const;

  private:
    WaylandDriver(std::unique_ptr<WaylandConnection> conn, DisplayLost on_lost);
    bool init(std::string* error);

    // WaylandSurfaceHost.
    WaylandConnection& connection() override { return *conn_; }
    void report(InputKind kind, HWND hwnd, std::optional<Rect> rect) override;
    WaylandSurface* surface_of(HWND hwnd) override { return find(hwnd); }
    void scale_changed(WaylandSurface& surface) override;
    void popup_dismissed(WaylandPopup& popup) override;
    std::uint32_t input_serial() const override { return input_serial_; }

    // Windows (wayland_driver.cpp).
    WaylandSurface* create_window(const TopLevelState& state);
    void destroy_window(HWND hwnd);
    // A popup shown against the last popup shown, else its owner.
    void show_popup(WaylandPopup& popup);
    // Takes it off the screen, the popups above it first.
    void unmap(WaylandSurface& surface);
    WaylandToplevel* toplevel(HWND hwnd);
    const WaylandToplevel* toplevel(HWND hwnd) const;

    // The platform's scale and screen (wayland_scale.cpp): the scale of the
    // main window's surface (the first frame), else the first output's.
    void follow_scale();
    WaylandGeometry wanted_geometry() const;

    // Activation (wayland_activation.cpp): the launcher's token for the
    // first window, tokens naming the input that asked for them after it.
    void take_launch_token();
    void ask_activation(WaylandToplevel& w, wl_surface* asking);
    static void on_activation_token(void* data, xdg_activation_token_v1* token, const char* text);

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
    // A position on the pointer's surface, on the platform's screen.
    Point pointer_position(const WaylandSurface& w) const;

    // Waiting.
    bool check_connection();
    void dispatch(std::vector<InputEvent>& out);
    void flush_presents(bool alone);
    WaylandSurface* find(HWND hwnd);
    const WaylandSurface* find(HWND hwnd) const;
    WaylandSurface* find_surface(const wl_surface* surface);

    std::unique_ptr<WaylandConnection> conn_;
    std::unique_ptr<WaylandKeyboard> keyboard_;
    std::unique_ptr<WaylandCursor> cursor_;
    WaylandGeometry geometry_;
    std::map<HWND, std::unique_ptr<WaylandSurface>> windows_;
    // The first toplevel, made before the core asked for it.
    std::unique_ptr<WaylandToplevel> ahead_;
    HWND main_ = 0;                                    // the first frame shown: its scale is the platform's
    std::vector<HWND> popups_;                         // shown popups, each the parent of the next
    std::vector<InputEvent> events_;                   // what the listeners reported, not yet handed out
    std::map<xdg_activation_token_v1*, HWND> tokens_;  // activations the compositor has not answered
    std::string launch_token_;                         // XDG_ACTIVATION_TOKEN, for the first window
    HWND handed_focus_to_ = 0;                         // asked for ahead, as a dialog closed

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
    HWND input_window_ = 0;           // the surface that press came on
    bool popup_dismissed_ = false;    // a click outside was reported in this batch
    CursorShape cursor_shape_ = CursorShape::Arrow;

    HWND keyboard_window_ = 0;  // the surface with the keyboard focus (may be a popup)
    HWND active_ = 0;           // the toplevel the core last knew active
    bool deactivate_pending_ = false;
    XkbModifierKeys modifier_keys_;
    ClickCounter clicks_;
};

}  // namespace vwm
