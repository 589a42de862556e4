// The window tree as a screen reader sees it: the application at the root,
// its top-level windows below it, each window's parts and exposed child
// windows below that. Objects are named by window handle and part, and by
// D-Bus paths made of them; handles are never used twice, so a path a
// client kept never names another object.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility/atspi_vocabulary.h"
#include "core/window_manager.h"

namespace vwm::a11y {

struct ObjectRef {
    HWND hwnd = 0;  // 0: the application itself
    int part = -1;  // -1: the window itself
    bool is_root() const { return hwnd == 0; }
    friend auto operator<=>(const ObjectRef&, const ObjectRef&) = default;
};

std::string object_path(ObjectRef ref);
// Only paths this bridge makes; nullopt for anything else.
std::optional<ObjectRef> parse_object_path(std::string_view path);

// One object as it is now.
struct ObjectInfo {
    AccessibleNode node;  // for the root: the application
    StateSet states = 0;  // with showing, visible, active and focused
    bool exposed = true;
};

class AccessibleTree {
  public:
    explicit AccessibleTree(WindowManager& wm) : wm_(wm) {}

    std::optional<ObjectInfo> info(ObjectRef ref) const;
    std::vector<ObjectRef> children(ObjectRef ref) const;
    ObjectRef parent(ObjectRef ref) const;  // the root for top-level windows and for the root itself
    int index_in_parent(ObjectRef ref) const;
    // Where the keyboard is: the focus window, or its focused part.
    std::optional<ObjectRef> focused() const;
    // The object's rectangle: on the host's screen when `screen` is asked
    // and the driver knows it, else relative to its top-level window (a
    // pull-down's: the window it belongs to, where the driver cannot say).
    ScreenRect extents(ObjectRef ref, bool screen) const;
    // Every object under the root, parents first.
    std::vector<ObjectRef> all() const;
    // Children as the parent lists them, without describing them again.
    bool is_top_level(HWND hwnd) const;

  private:
    void exposed_children(HWND hwnd, std::vector<ObjectRef>& out) const;
    HWND exposed_parent(HWND hwnd) const;
    bool exposed(HWND hwnd) const;
    Rect platform_rect(ObjectRef ref) const;

    WindowManager& wm_;
};

}  // namespace vwm::a11y
