// The window manager: one small object that owns its parts and holds them
// together. The window table and tree (window_tree.h), painting and update
// regions (painting.h), the message queue and modal loops (message_queue.h,
// modal_loops.h), activation, focus and capture (activation.h) and the
// routing of input (input_router.h) are each a class of their own; what
// needs several of them (creating, placing and destroying windows, sending
// messages, the message loop, telling the driver) is here. One instance
// exists while the application's anchor block is open; built-in window
// classes reach it through current().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "core/accessibility_observer.h"
#include "core/accessible_description.h"
#include "core/activation.h"
#include "core/class_registry.h"
#include "core/held_input.h"
#include "core/input_router.h"
#include "core/key_listener.h"
#include "core/message_queue.h"
#include "core/modal_loops.h"
#include "core/painting.h"
#include "core/resource_cache.h"
#include "core/window.h"
#include "core/window_tree.h"
#include "display/cursor_shape.h"
#include "display/display_driver.h"
#include "display/input_event.h"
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

class WindowManager final : private Activation::Owner, private InputRouter::Owner {
  public:
    // The screen is the driver's: the emulated screen, or the host's monitor.
    WindowManager(std::unique_ptr<gfx::Font> font, std::unique_ptr<DisplayDriver> driver,
                  res::ResourceTable resources);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static WindowManager* current();

    // The parts it is made of, for readers that need one alone.
    WindowTree& tree() { return tree_; }
    const WindowTree& tree() const { return tree_; }
    Painting& painting() { return painting_; }
    const Painting& painting() const { return painting_; }
    Activation& activation() { return activation_; }
    const Activation& activation() const { return activation_; }

    // ---- classes and windows (window_manager.cpp, window_positioning.cpp) ----
    ClassRegistry& classes() { return classes_; }
    Window* find(HWND hwnd) { return tree_.find(hwnd); }
    const Window* find(HWND hwnd) const { return tree_.find(hwnd); }
    HWND create_window(CreateWindowParams params);
    bool destroy_window(HWND hwnd);
    // Places a window as WinSetWindowPos does: rect relative to the parent.
    bool set_window_pos(HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) override;
    bool show_window(HWND hwnd, bool show);
    bool enable_window(HWND hwnd, bool enable);
    // Gives a window another owner (0: none); false if either is no window.
    bool set_owner(HWND hwnd, HWND owner);

    // ---- messages (message_loop.cpp) ----
    MRESULT send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) override;
    bool post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) override;
    // Waits for the next message (generating WM_PAINT when nothing else is
    // queued, running the idle handler, blocking in the driver); FALSE for WM_QUIT.
    bool get_message(QMSG& out);
    MRESULT dispatch(const QMSG& msg);
    MRESULT default_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

    // ---- modal loops (message_loop.cpp, modal_loops.h) ----
    // Runs a message loop until end_modal(window) (or WM_QUIT, which is
    // posted again for the loop outside). Returns the result given to end_modal.
    USHORT run_modal(HWND window);
    bool end_modal(HWND window, USHORT result);

    // ---- the pointer's shape ----
    void set_cursor(CursorShape shape) override;

    // ---- input (input_router.h) ----
    InputRouter& input() { return input_; }
    const InputRouter& input() const { return input_; }

    // ---- environment ----
    const res::ResourceTable& resources() const { return resources_; }
    // Parsed templates and icons, preloaded or loaded when first asked for.
    ResourceCache& resource_cache() { return resource_cache_; }
    const gfx::Font& font() const { return *font_; }
    // The screen as the user sees the platform's windows on it: with a
    // driver that hosts each top-level, composed from their surfaces over
    // the desktop colour.
    const gfx::Framebuffer& framebuffer() { return painting_.screen(); }
    Size screen_size() const override { return screen_; }
    // The host's screen changed size (a monitor came, went or was resized):
    // the screen and the desktop window take the new size.
    void host_screen_changed() override;
    // The host's resolution changed (resolution_change.cpp): the system
    // font is made anew for it, every window keeps its size in the host's
    // units (each top-level resized by the ratio, keeping its top-left
    // corner where the screen keeps it), and everything is repainted.
    void host_dpi_changed() override;
    int dpi() const { return dpi_; }
    // Makes the system font for a resolution; null keeps the font there is
    // (a font the user named keeps its size). Unset: the font stays.
    using FontSource = std::function<std::unique_ptr<gfx::Font>(int dpi)>;
    void set_font_source(FontSource source) { font_source_ = std::move(source); }
    // Where a maximised frame goes.
    Rect work_area() const { return driver_->work_area(); }
    // Each top-level window is a window of the host, with no desktop of ours.
    bool hosts_top_levels() const override { return painting_.hosted(); }
    DisplayDriver& driver() { return *driver_; }
    // The icon the host shows for a top-level window (null: none); the
    // image must live as long as the window or until the next call.
    void set_host_icon(HWND top_level, const IconImage* icon);
    // A top-level's minimised or maximised style changed: the host hears of it.
    void top_level_state_changed(HWND top_level) {
        tell_driver(top_level, top_level_change::State);
        tell_accessibility(top_level, accessible_change::State);
    }
    // Called when the application is idle; returns true if it did something
    // (injected input, took a screenshot) and the loop should look again.
    void set_idle_handler(std::function<bool()> handler) { idle_handler_ = std::move(handler); }

    // ---- accessibility (accessibility.cpp) ----
    // What the window's class says of it, or a plain panel for classes
    // that say nothing (the application's own), with Modal added while a
    // modal loop runs for it.
    AccessibleDescription describe(HWND hwnd);
    // Runs the action of the window (part -1) or of one of its parts from
    // the message loop, as input would be; false, and nothing done, if the
    // object has no such action now or takes no input (a modal window is
    // open over it).
    bool request_action(HWND hwnd, int part, int action);
    // Null: nothing is told (the default).
    void set_accessibility_observer(AccessibilityObserver* observer) { observer_ = observer; }
    // Changes whenever a window's description may have: with every change
    // told to assistive technology (with an observer or without) and every
    // move or size, so that a description kept is known to be stale.
    std::uint64_t accessible_generation() const { return accessible_generation_; }
    // The one place that tells the observer of a change; controls call it
    // for changes of their parts (a highlighted menu item).
    void tell_accessibility(HWND hwnd, std::uint32_t changes) override;
    bool runs_modal_loop_for(HWND top_level) const;
    // Offers every native key to `listener` before it is routed (null: none,
    // and whatever waited goes on at once, as not taken).
    void set_key_listener(KeyListener* listener);
    // The listener's answer for a key it heard: taken, it reaches no window.
    // What can go now is routed at the next look for input.
    void answer_key(std::uint64_t ticket, bool taken);

    // ---- window list and dumps (window_dump.cpp) ----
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
    void destroy_tree(HWND hwnd);
    void forget_window(HWND hwnd);
    // The one place that tells the driver of a change to a top-level
    // window, unless the host itself reported it (host_change_).
    void tell_driver(HWND hwnd, std::uint32_t changes);
    void tell_driver_activation(HWND top_level) override {
        tell_driver(top_level, top_level_change::Activated);
    }
    void tell_driver_capture(HWND top_level) override;
    HWND modal_top_level() const override { return tree_.top_level_of(modal_.innermost_window()); }
    HWND set_host_change(HWND top_level) override { return std::exchange(host_change_, top_level); }
    bool run_requested_action();
    // A message stamped with the time and pointer position of the last input.
    QMSG stamped(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) const;
    TopLevelState top_level_state(const Window& w) const;
    bool idle();
    // Routes the input, or holds it behind a key the listener has not answered yet.
    void route_input(const std::vector<InputEvent>& events);

    std::unique_ptr<gfx::Font> font_;
    std::unique_ptr<DisplayDriver> driver_;
    Size screen_;
    int dpi_ = 96;
    FontSource font_source_;
    res::ResourceTable resources_;
    ResourceCache resource_cache_{resources_};
    ClassRegistry classes_;
    WindowTree tree_;
    Painting painting_;
    MessageQueue queue_;
    ModalLoops modal_;
    Activation activation_{tree_, *this};
    InputRouter input_{tree_, activation_, queue_, *this};
    std::vector<HWND> window_list_;
    // The top-level whose change the host reported: not told back to it.
    HWND host_change_ = 0;
    CursorShape cursor_ = CursorShape::Arrow;
    std::function<bool()> idle_handler_;
    std::vector<InputEvent> pending_input_;
    int procedure_depth_ = 0;
    AccessibilityObserver* observer_ = nullptr;
    std::uint64_t accessible_generation_ = 0;
    struct RequestedAction {
        HWND hwnd = 0;
        int part = -1;
        int action = 0;
    };
    static constexpr std::size_t kMaxRequestedActions = 16;
    std::vector<RequestedAction> requested_actions_;
    KeyListener* key_listener_ = nullptr;
    HeldInput held_input_;
    std::uint64_t next_key_ticket_ = 0;
};

}  // namespace vwm
