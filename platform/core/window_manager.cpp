#include "core/window_manager.h"

#include <algorithm>

#include "base/cp437.h"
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
        HPS hps = wm->begin_paint(hwnd, &rcl);
        if (auto painter = wm->painter(hps)) {
            painter->fill_rect(Rect::from_edges(rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop),
                               gfx::sys_color(gfx::SysColor::Desktop));
        }
        wm->end_paint(hps);
        return 0;
    }
    return wm->default_window_proc(hwnd, msg, mp1, mp2);
}

}  // namespace

WindowManager::WindowManager(std::unique_ptr<gfx::Font> font, std::unique_ptr<DisplayDriver> driver,
                             res::ResourceTable resources)
    : font_(std::move(font)),
      driver_(std::move(driver)),
      screen_(driver_->screen_size()),
      hosted_(driver_->hosting() == Hosting::TopLevels),
      resources_(std::move(resources)) {
    g_current = this;
    classes_.add(WindowClass{"WC_DESKTOP", desktop_proc, 0, 0, false});
    make_desktop();
}

WindowManager::~WindowManager() {
    if (g_current == this)
        g_current = nullptr;
}

WindowManager* WindowManager::current() {
    return g_current;
}

Window* WindowManager::make_desktop() {
    auto w = std::make_unique<Window>();
    w->handle = HWND_DESKTOP;
    w->cls = classes_.find("WC_DESKTOP");
    w->proc = w->cls->proc;
    // The desktop clips its children, so that what a top-level window uncovers
    // (hidden, moved, made smaller) is the desktop's to repaint.
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = Rect{0, 0, screen_.cx, screen_.cy};
    // The host's desktop is not ours to paint.
    if (!hosted_)
        w->update = gfx::Region(w->local_rect());
    Window* raw = w.get();
    windows_[HWND_DESKTOP] = std::move(w);
    return raw;
}

Window* WindowManager::find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second->destroying ? nullptr : it->second.get();
}

const Window* WindowManager::find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second->destroying ? nullptr : it->second.get();
}

HWND WindowManager::create_window(CreateWindowParams params) {
    Window* parent = find(params.parent);
    const WindowClass* cls = classes_.find(params.class_name);
    if (!parent || !cls)
        return 0;
    if (params.owner && !find(params.owner))
        return 0;

    auto w = std::make_unique<Window>();
    w->handle = next_hwnd_++;
    w->parent = params.parent;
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
    const HWND hwnd = w->handle;
    windows_[hwnd] = std::move(w);

    auto& siblings = parent->children;
    if (params.insert_behind == HWND_BOTTOM) {
        siblings.push_back(hwnd);
    } else if (auto it = std::find(siblings.begin(), siblings.end(), params.insert_behind);
               params.insert_behind != HWND_TOP && it != siblings.end()) {
        siblings.insert(it + 1, hwnd);
    } else {
        siblings.insert(siblings.begin(), hwnd);
    }
    tell_driver(hwnd, top_level_change::Created);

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

void WindowManager::subtree(HWND hwnd, std::vector<HWND>& out) const {
    const Window* w = find(hwnd);
    if (!w)
        return;
    out.push_back(hwnd);
    for (HWND c : w->children)
        subtree(c, out);
}

void WindowManager::unlink(Window& w) {
    if (Window* parent = find(w.parent))
        std::erase(parent->children, w.handle);
}

bool WindowManager::destroy_window(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    if (w->visible())
        show_window(hwnd, false);
    // Windows this one owns go first, as a user would expect of dialogs.
    std::vector<HWND> owned;
    for (const auto& [h, other] : windows_) {
        if (!other->destroying && other->owner == hwnd && other->parent == HWND_DESKTOP)
            owned.push_back(h);
    }
    for (HWND h : owned)
        destroy_window(h);
    destroy_tree(hwnd);
    return true;
}

void WindowManager::destroy_tree(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w)
        return;
    // The window hears of its destruction before its children do.
    send(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (!w)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroy_tree(c);
    w = find(hwnd);
    if (!w)
        return;
    const bool top_level = w->parent == HWND_DESKTOP;
    const TopLevelState last = top_level_state(*w);
    unlink(*w);
    w->destroying = true;
    forget_window(hwnd);
    windows_.erase(hwnd);
    if (top_level)
        driver_->top_level_changed(last, top_level_change::Destroyed);
}

void WindowManager::forget_window(HWND hwnd) {
    queue_.remove_if([hwnd](const QMSG& m) { return m.hwnd == hwnd && m.msg != WM_QUIT; });
    std::erase_if(paints_, [hwnd](const auto& kv) { return kv.second.hwnd == hwnd; });
    std::erase(window_list_, hwnd);
    saved_bits_.erase(hwnd);
    for (auto& loop : modal_) {
        if (loop.window == hwnd && !loop.ended) {
            loop.ended = true;
            loop.result = DID_ERROR;
        }
    }
    if (capture_ == hwnd)
        set_capture(0);
    if (focus_ == hwnd)
        focus_ = 0;
    if (active_ == hwnd)
        activate_next(hwnd);
}

Rect WindowManager::screen_rect(HWND hwnd) const {
    const Window* w = find(hwnd);
    if (!w)
        return Rect{};
    const Point origin = to_screen(hwnd, Point{0, 0});
    return Rect{origin.x, origin.y, w->rect.cx, w->rect.cy};
}

Point WindowManager::to_screen(HWND hwnd, Point p) const {
    for (const Window* w = find(hwnd); w && w->handle != HWND_DESKTOP; w = find(w->parent)) {
        p.x = sat_add(p.x, w->rect.x);
        p.y = sat_add(p.y, w->rect.y);
    }
    return p;
}

Point WindowManager::from_screen(HWND hwnd, Point p) const {
    const Point origin = to_screen(hwnd, Point{0, 0});
    return Point{sat_sub(p.x, origin.x), sat_sub(p.y, origin.y)};
}

HWND WindowManager::top_level_of(HWND hwnd) const {
    const Window* w = find(hwnd);
    while (w && w->parent != HWND_DESKTOP && w->handle != HWND_DESKTOP)
        w = find(w->parent);
    return w && w->handle != HWND_DESKTOP ? w->handle : 0;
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

HWND WindowManager::child_by_id(HWND parent, USHORT id) const {
    const Window* p = find(parent);
    if (!p)
        return 0;
    for (HWND c : p->children) {
        const Window* w = find(c);
        if (w && w->id == id)
            return c;
    }
    return 0;
}

bool WindowManager::is_ancestor(HWND ancestor, HWND hwnd) const {
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (w->handle == ancestor)
            return true;
    }
    return false;
}

bool WindowManager::is_showing(HWND hwnd) const {
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (!w->visible())
            return false;
        if (w->handle == HWND_DESKTOP)
            return true;
    }
    return false;
}

bool WindowManager::accepts_input(HWND hwnd) const {
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (w->disabled())
            return false;
        if (w->handle == HWND_DESKTOP)
            return true;
    }
    return false;
}

std::vector<HWND> WindowManager::top_level_windows() const {
    const Window* desktop = find(HWND_DESKTOP);
    return desktop ? desktop->children : std::vector<HWND>{};
}

TopLevelState WindowManager::top_level_state(const Window& w) const {
    TopLevelState s;
    s.hwnd = w.handle;
    s.owner = top_level_of(w.owner);
    s.role = w.no_activate ? TopLevelRole::Popup : s.owner ? TopLevelRole::Dialog : TopLevelRole::Frame;
    s.rect = w.rect;
    if (const Window* desktop = find(HWND_DESKTOP)) {
        const auto& order = desktop->children;
        if (auto it = std::find(order.begin(), order.end(), w.handle);
            it != order.end() && it != order.begin())
            s.above = *(it - 1);
    }
    s.visible = w.visible();
    s.active = active_ == w.handle;
    s.minimized = (w.style & WS_MINIMIZED) != 0;
    s.maximized = (w.style & WS_MAXIMIZED) != 0;
    s.in_task_list = in_window_list(w.handle);
    s.modal = std::any_of(modal_.begin(), modal_.end(), [&](const ModalLoop& loop) {
        return !loop.ended && top_level_of(loop.window) == w.handle;
    });
    s.blocked = w.disabled();
    s.title = cp437_to_utf8(w.text);
    s.icon = w.icon;
    return s;
}

void WindowManager::tell_driver(HWND hwnd, std::uint32_t changes) {
    const Window* w = find(hwnd);
    if (!w || w->parent != HWND_DESKTOP || changes == 0)
        return;
    if (hwnd == host_change_)
        changes &= ~(top_level_change::Moved | top_level_change::Sized | top_level_change::Activated |
                     top_level_change::Restacked);
    if (changes)
        driver_->top_level_changed(top_level_state(*w), changes);
}

void WindowManager::set_host_icon(HWND top_level, const IconImage* icon) {
    if (Window* w = find(top_level); w && w->icon != icon) {
        w->icon = icon;
        tell_driver(top_level, top_level_change::Icon);
    }
}

void WindowManager::add_to_window_list(HWND frame) {
    if (find(frame) && !in_window_list(frame)) {
        window_list_.push_back(frame);
        tell_driver(frame, top_level_change::State);
    }
}

bool WindowManager::in_window_list(HWND frame) const {
    return std::find(window_list_.begin(), window_list_.end(), frame) != window_list_.end();
}

void WindowManager::set_capture(HWND hwnd) {
    if (hwnd == capture_)
        return;
    capture_ = hwnd;
    if (hosted_)
        driver_->set_capture(top_level_of(hwnd));
}

void WindowManager::set_cursor(CursorShape shape) {
    if (shape == cursor_)
        return;
    cursor_ = shape;
    driver_->set_cursor(shape);
}

}  // namespace vwm
