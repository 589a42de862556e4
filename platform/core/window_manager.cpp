/*
 * Creates and destroys windows and reports changes to them to the display driver and to
 * accessibility. Creation enters the window in the tree, sends WM_CREATE and only then shows it.
 * Destruction hides the window, destroys those it owns, then takes its subtree down, clearing each
 * window from the queue, painting, modal and activation state before its record goes. Window
 * procedures run in between and may destroy windows, so handles are looked up again after a send.
 * Notices to the driver carry a freshly built snapshot of the top-level window.
 */
#include "core/window_manager.h"

#include <algorithm>
#include <optional>

#include "base/cp437.h"
#include "core/window_extra.h"
#include "gfx/system_colors.h"

namespace vwm {
namespace {

WindowManager* g_current = nullptr;

MRESULT desktop_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    if (msg == WM_PAINT) {
        RECTL rcl{};
        HPS hps = wm->painting().begin_paint(hwnd, &rcl);
        // Without a painter the fill is skipped, but end_paint still runs to close what
        // begin_paint opened.
        if (auto painter = wm->painting().painter(hps)) {
            painter->fill_rect(Rect::from_edges(rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop),
                               gfx::sys_color(gfx::SysColor::Desktop));
        }
        wm->painting().end_paint(hps);
        return 0;
    }
    return wm->default_window_proc(hwnd, msg, mp1, mp2);
}

// The registry starts with the desktop's class, which the tree's desktop needs.
const WindowClass* add_desktop_class(ClassRegistry& classes) {
    return &classes.add(WindowClass{"WC_DESKTOP", desktop_proc, 0, 0, false});
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here:
// driver_ must precede screen_ and dpi_, and classes_ and screen_ must precede tree_, which
// painting_ in turn needs. Moving a declaration in the header can make one of these read a member
// not yet built.
WindowManager::WindowManager(std::unique_ptr<gfx::Font> font, std::unique_ptr<DisplayDriver> driver,
                             res::ResourceTable resources)
    : font_(std::move(font)),
      driver_(std::move(driver)),
      screen_(driver_->screen_size()),
      dpi_(driver_->dpi()),
      resources_(std::move(resources)),
      // The host's desktop is not ours to paint.
      tree_(add_desktop_class(classes_), screen_, driver_->hosting() == Hosting::Screen),
      painting_(tree_, *driver_, font_.get()) {
    g_current = this;
}

WindowManager::~WindowManager() {
    if (g_current == this)
        g_current = nullptr;
}

WindowManager* WindowManager::current() {
    return g_current;
}

// Returns the new handle, or 0 if the parent, the class or a non-zero owner is unknown, if
// WM_CREATE is refused, or if the window is gone by the time WM_CREATE returns.
HWND WindowManager::create_window(CreateWindowParams params) {
    Window* parent = find(params.parent);
    const WindowClass* cls = classes_.find(params.class_name);
    if (!parent || !cls)
        return 0;
    if (params.owner && !find(params.owner))
        return 0;

    auto w = std::make_unique<Window>();
    w->owner = params.owner;
    w->cls = cls;
    w->proc = params.proc ? params.proc : cls->proc;
    w->traced_proc = params.proc ? params.traced_proc : cls->application;
    // The window starts hidden; WS_VISIBLE is applied once it exists, so
    // that showing it goes through the same invalidation as any other show.
    const bool show = (params.style & WS_VISIBLE) != 0;
    w->style = params.style & ~WS_VISIBLE;
    w->id = params.id;
    w->text = std::string(params.text);
    w->rect = params.rect;
    w->extra = std::move(params.extra);
    w->no_activate = params.no_activate;
    const HWND hwnd = tree_.add(std::move(w), params.parent, params.insert_behind);
    tell_driver(hwnd, top_level_change::Created);
    tell_accessibility(hwnd, accessible_change::Created);

    // A window procedure may refuse its creation by answering WM_CREATE with TRUE.
    if (send(hwnd, WM_CREATE, params.create_param, 0) != 0) {
        destroy_window(hwnd);
        return 0;
    }
    if (!find(hwnd))
        return 0;
    if (show)
        show_window(hwnd, true);
    return hwnd;
}

bool WindowManager::destroy_window(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    // Hiding while the tree is still whole repaints what was underneath and moves focus and
    // activation on.
    if (w->visible())
        show_window(hwnd, false);
    // Windows this one owns go first, as a user would expect of dialogs.
    std::vector<HWND> owned;
    // Collected first, because destroying windows inside the walk would change the table being
    // walked.
    tree_.for_each([&](const Window& other) {
        if (other.owner == hwnd && other.parent == HWND_DESKTOP)
            owned.push_back(other.handle);
    });
    for (HWND h : owned)
        destroy_window(h);
    destroy_tree(hwnd);
    return true;
}

// Sends WM_DESTROY parent first but erases the records children first. For a frame F with a child
// C the messages go to F, then C, and C is erased before F.
void WindowManager::destroy_tree(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w)
        return;
    // The window hears of its destruction before its children do.
    send(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (!w)
        return;
    // Copied, since each child's destruction detaches it from this list.
    const std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroy_tree(c);
    w = find(hwnd);
    if (!w)
        return;
    // A top-level's last state goes to the driver once the window is gone.
    const std::optional<TopLevelState> last =
        w->parent == HWND_DESKTOP ? std::optional(top_level_state(*w)) : std::nullopt;
    tell_accessibility(hwnd, accessible_change::Destroyed);
    tree_.detach(hwnd);
    w->destroying = true;
    // The other parts drop the handle while the record still exists; w must not be used after the
    // erase that follows.
    forget_window(hwnd);
    tree_.erase(hwnd);
    // The driver is called directly: tell_driver would look the handle up and find nothing.
    if (last)
        driver_->top_level_changed(*last, top_level_change::Destroyed);
}

void WindowManager::forget_window(HWND hwnd) {
    // A WM_QUIT survives even when it carries this handle, since losing it would keep the message
    // loop from ending.
    queue_.remove_if([hwnd](const QMSG& m) { return m.hwnd == hwnd && m.msg != WM_QUIT; });
    painting_.forget(hwnd);
    std::erase(window_list_, hwnd);
    modal_.forget(hwnd);
    activation_.forget(hwnd);
}

bool WindowManager::set_owner(HWND hwnd, HWND owner) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP || (owner && !find(owner)))
        return false;
    if (w->owner != owner) {
        w->owner = owner;
        tell_driver(hwnd, top_level_change::Owner);
    }
    return true;
}

TopLevelState WindowManager::top_level_state(const Window& w) const {
    TopLevelState s;
    s.hwnd = w.handle;
    s.owner = tree_.top_level_of(w.owner);
    // no_activate decides first, then ownership: an owned window that takes no activation is a
    // Popup, not a Dialog.
    s.role = w.no_activate ? TopLevelRole::Popup : s.owner ? TopLevelRole::Dialog : TopLevelRole::Frame;
    s.rect = w.rect;
    if (const Window* desktop = find(HWND_DESKTOP)) {
        const auto& order = desktop->children;
        // Children run from front to back, so the entry before a window is the one directly above
        // it: with children 5, 7, 9, window 7 gets above = 5, and window 5 keeps the default.
        if (auto it = std::find(order.begin(), order.end(), w.handle);
            it != order.end() && it != order.begin())
            s.above = *(it - 1);
    }
    s.visible = w.visible();
    s.active = activation_.active() == w.handle;
    s.minimized = (w.style & WS_MINIMIZED) != 0;
    s.maximized = (w.style & WS_MAXIMIZED) != 0;
    s.in_task_list = in_window_list(w.handle);
    const std::vector<HWND> running = modal_.running_windows();
    s.modal = std::any_of(running.begin(), running.end(),
                          [&](HWND h) { return tree_.top_level_of(h) == w.handle; });
    s.blocked = w.disabled();
    s.title = cp437_to_utf8(w.text);
    s.icon = w.icon;
    if (w.extra)
        s.decorations = w.extra->decorations(*this, w);
    return s;
}

void WindowManager::tell_driver(HWND hwnd, std::uint32_t changes) {
    const Window* w = find(hwnd);
    if (!w || w->parent != HWND_DESKTOP || changes == 0)
        return;
    // Changes the host itself reported are not echoed: while it moves this window, Moved | State
    // goes on as State alone.
    if (hwnd == host_change_)
        changes &= ~(top_level_change::Moved | top_level_change::Sized | top_level_change::Activated |
                     top_level_change::Restacked);
    if (changes)
        driver_->top_level_changed(top_level_state(*w), changes);
}

void WindowManager::host_screen_changed() {
    const Size screen = driver_->screen_size();
    if (screen == screen_ || screen.cx <= 0 || screen.cy <= 0)
        return;
    screen_ = screen;
    painting_.set_screen(screen);
    if (Window* desktop = find(HWND_DESKTOP))
        desktop->rect = Rect{0, 0, screen.cx, screen.cy};
}

void WindowManager::tell_driver_capture(HWND top_level) {
    if (painting_.hosted())
        driver_->set_capture(top_level);
}

void WindowManager::set_host_icon(HWND top_level, const IconImage* icon) {
    if (Window* w = find(top_level); w && w->icon != icon) {
        w->icon = icon;
        tell_driver(top_level, top_level_change::Icon);
    }
}

void WindowManager::add_to_window_list(HWND frame) {
    // A frame is listed once. Joining the list changes in_task_list in the driver's snapshot,
    // hence the State notice.
    if (find(frame) && !in_window_list(frame)) {
        window_list_.push_back(frame);
        tell_driver(frame, top_level_change::State);
        tell_accessibility(frame, accessible_change::State);
    }
}

bool WindowManager::in_window_list(HWND frame) const {
    return std::find(window_list_.begin(), window_list_.end(), frame) != window_list_.end();
}

void WindowManager::set_cursor(CursorShape shape) {
    if (shape == cursor_)
        return;
    cursor_ = shape;
    driver_->set_cursor(shape);
}

}  // namespace vwm
