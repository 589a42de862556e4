// The window manager: the window tree under the desktop, the class
// registry, the application's message queue, painting with update regions,
// modal loops and the routing of input. One instance exists while the
// application's anchor block is open; built-in window classes reach it
// through current().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "core/class_registry.h"
#include "core/cursor_shape.h"
#include "core/display_driver.h"
#include "core/input_event.h"
#include "core/message_queue.h"
#include "core/resource_cache.h"
#include "core/window.h"
#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/region.h"
#include "resources/resource_table.h"
#include "vwm/wm.h"

namespace vwm {

struct CreateWindowParams {
    HWND parent = HWND_DESKTOP;
    HWND owner = 0;
    std::string_view class_name;
    ULONG style = 0;
    Rect rect;  // relative to the parent
    USHORT id = 0;
    std::string_view text;
    MPARAM create_param = 0;             // mp1 of WM_CREATE
    std::unique_ptr<WindowExtra> extra;  // built-in classes' state, set before WM_CREATE
    PFNWP proc = nullptr;                // overrides the class's procedure
    bool traced_proc = false;
    HWND insert_behind = HWND_TOP;
    bool no_activate = false;
};

class WindowManager {
  public:
    // The screen is the driver's: the emulated screen, or the host's monitor.
    WindowManager(std::unique_ptr<gfx::Font> font, std::unique_ptr<DisplayDriver> driver,
                  res::ResourceTable resources);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static WindowManager* current();

    // ---- classes and windows ----
    ClassRegistry& classes() { return classes_; }
    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    HWND create_window(CreateWindowParams params);
    bool destroy_window(HWND hwnd);
    // Places a window as WinSetWindowPos does: rect relative to the parent.
    bool set_window_pos(HWND hwnd, HWND insert_behind, Rect rect, USHORT flags);
    bool show_window(HWND hwnd, bool show);
    bool enable_window(HWND hwnd, bool enable);
    Rect screen_rect(HWND hwnd) const;
    Point to_screen(HWND hwnd, Point p) const;
    Point from_screen(HWND hwnd, Point p) const;
    // The window's ancestor that is a child of the desktop (itself if it is one).
    HWND top_level_of(HWND hwnd) const;
    HWND child_by_id(HWND parent, USHORT id) const;
    // Gives a window another owner (0: none); false if either is no window.
    bool set_owner(HWND hwnd, HWND owner);
    bool is_ancestor(HWND ancestor, HWND hwnd) const;
    // Visible and enabled, with every ancestor visible and enabled too.
    bool is_showing(HWND hwnd) const;
    bool accepts_input(HWND hwnd) const;
    std::vector<HWND> top_level_windows() const;  // z-order, topmost first

    // ---- messages ----
    MRESULT send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    bool post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    // Waits for the next message (generating WM_PAINT when nothing else is
    // queued, running the idle handler, blocking in the driver); FALSE for WM_QUIT.
    bool get_message(QMSG& out);
    MRESULT dispatch(const QMSG& msg);
    MRESULT default_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

    // ---- modal loops ----
    // Runs a message loop until end_modal(window) (or WM_QUIT, which is
    // posted again for the loop outside). Returns the result given to end_modal.
    USHORT run_modal(HWND window);
    bool end_modal(HWND window, USHORT result);

    // ---- painting ----
    gfx::Region visible_region(HWND hwnd) const;  // screen coordinates
    void invalidate(HWND hwnd, const gfx::Region& area, bool include_children = true);
    void invalidate_window(HWND hwnd, bool include_children = true);
    bool needs_paint(HWND hwnd) const;
    // Some window would get a WM_PAINT if the queue were empty.
    bool has_paint_pending() const { return find_paint_candidate() != 0; }
    HPS begin_paint(HWND hwnd, RECTL* update);
    bool end_paint(HPS hps);
    bool fill_rect(HPS hps, const RECTL& rect, LONG color);
    // A painter for a presentation space obtained from begin_paint.
    std::optional<gfx::Painter> painter(HPS hps);
    // Pushes the damaged part of every surface to the driver.
    void flush();

    // ---- focus, activation, capture ----
    HWND focus() const { return focus_; }
    bool set_focus(HWND hwnd);
    HWND active() const { return active_; }
    // Brings a top-level window to the front and makes it the active one.
    void activate(HWND top_level);
    void set_capture(HWND hwnd);
    HWND capture() const { return capture_; }
    void set_cursor(CursorShape shape);

    // ---- input ----
    void handle_input(const InputEvent& event);
    Point mouse_position() const { return mouse_; }
    std::uint32_t time() const { return time_; }

    // ---- environment ----
    const res::ResourceTable& resources() const { return resources_; }
    // Parsed templates and icons, preloaded or loaded when first asked for.
    ResourceCache& resource_cache() { return resource_cache_; }
    const gfx::Font& font() const { return *font_; }
    // The screen as the user sees the platform's windows on it: with a
    // driver that hosts each top-level, composed from their surfaces over
    // the desktop colour.
    const gfx::Framebuffer& framebuffer();
    Size screen_size() const { return screen_; }
    // Where a maximised frame goes.
    Rect work_area() const { return driver_->work_area(); }
    // Each top-level window is a window of the host, with no desktop of ours.
    bool hosts_top_levels() const { return hosted_; }
    DisplayDriver& driver() { return *driver_; }
    // The icon the host shows for a top-level window (null: none); the
    // image must live as long as the window or until the next call.
    void set_host_icon(HWND top_level, const IconImage* icon);
    // A top-level's minimised or maximised style changed: the host hears of it.
    void top_level_state_changed(HWND top_level) { tell_driver(top_level, top_level_change::State); }
    // Called when the application is idle; returns true if it did something
    // (injected input, took a screenshot) and the loop should look again.
    void set_idle_handler(std::function<bool()> handler) { idle_handler_ = std::move(handler); }
    // Sees every input event as it reaches the window manager (a recording).
    void set_input_observer(std::function<void(const InputEvent&)> observer) {
        input_observer_ = std::move(observer);
    }

    // ---- window list and dumps ----
    void add_to_window_list(HWND frame);
    bool in_window_list(HWND frame) const;
    nlohmann::ordered_json dump() const;
    bool write_dump(const std::string& path, std::string* error) const;
    bool write_screenshot(const std::string& path, std::string* error);

    // Calls a window procedure, tracing it if it belongs to the application.
    MRESULT call_procedure(const Window& w, USHORT msg, MPARAM mp1, MPARAM mp2);
    // True while any window procedure is running: the window manager cannot
    // be closed from inside one of its own calls.
    bool in_procedure() const { return procedure_depth_ > 0; }

  private:
    struct PaintSession {
        HWND hwnd = 0;
        gfx::Region clip;       // screen coordinates
        gfx::Region validated;  // window coordinates, removed from the update region at the end
    };
    struct ModalLoop {
        HWND window = 0;
        bool ended = false;
        USHORT result = 0;
    };
    struct SavedBits {
        gfx::SavedBits bits;
        gfx::Region valid;  // screen area where the saved pixels are still right
    };

    Window* make_desktop();
    void unlink(Window& w);
    void destroy_tree(HWND hwnd);
    std::map<HWND, gfx::Region> snapshot_visible() const;
    // Invalidates in every window what it shows now and did not before: all
    // of it for the windows of moved_subtree, minus what restored repainted.
    void invalidate_newly_visible(const std::map<HWND, gfx::Region>& before, HWND moved_subtree,
                                  const gfx::Region& restored);
    void subtree(HWND hwnd, std::vector<HWND>& out) const;
    HWND find_paint_candidate() const;
    HWND hit_test(Point screen) const;
    HWND hit_test_in(HWND parent, Point screen) const;
    void route_mouse(const InputEvent& e);
    void route_key(const InputEvent& e);
    void save_bits_under(Window& w, const gfx::Region& stale);
    // Puts back what a window that saves bits covered; returns the restored area.
    gfx::Region restore_saved_bits(HWND hwnd);
    void forget_window(HWND hwnd);
    // Tells the driver of a change to a top-level window, unless the host
    // itself reported it.
    void tell_driver(HWND hwnd, std::uint32_t changes);
    TopLevelState top_level_state(const Window& w) const;
    // The surface a window draws into and the screen position of its origin.
    struct SurfaceView {
        gfx::Framebuffer* fb = nullptr;
        Point origin;
    };
    SurfaceView surface_of(HWND hwnd) const;
    // visible_region() in the coordinates of the window's surface.
    gfx::Region surface_visible_region(HWND hwnd) const;
    void handle_host_event(const InputEvent& e);
    // Deactivates the active window: the user went to another program.
    void deactivate();
    // The active window is going away: the next one that can be, becomes active.
    void activate_next(HWND leaving);
    void paint_desktop(HWND hwnd);
    bool idle();

    std::unique_ptr<gfx::Font> font_;
    std::unique_ptr<DisplayDriver> driver_;
    Size screen_;
    bool hosted_ = false;
    res::ResourceTable resources_;
    ResourceCache resource_cache_{resources_};
    std::unique_ptr<gfx::Framebuffer> composed_;  // framebuffer() of a hosting driver
    // The top-level whose change the host reported: not told back to it.
    HWND host_change_ = 0;
    ClassRegistry classes_;
    MessageQueue queue_;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    HWND next_hwnd_ = 0x00010001;
    std::unordered_map<HPS, PaintSession> paints_;
    HPS next_hps_ = 0x0C000001;
    std::vector<ModalLoop> modal_;
    std::map<HWND, SavedBits> saved_bits_;
    std::vector<HWND> window_list_;
    HWND focus_ = 0;
    HWND active_ = 0;
    HWND capture_ = 0;
    Point mouse_{};
    std::uint32_t time_ = 0;
    CursorShape cursor_ = CursorShape::Arrow;
    std::function<bool()> idle_handler_;
    std::function<void(const InputEvent&)> input_observer_;
    std::vector<InputEvent> pending_input_;
    int procedure_depth_ = 0;
};

}  // namespace vwm
