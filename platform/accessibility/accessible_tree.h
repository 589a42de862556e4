// The window tree as a screen reader sees it: the application at the root,
// its top-level windows below it, each window's parts and exposed child
// windows below that. Objects are named by window handle and part, and by
// D-Bus paths made of them; handles are never used twice, so a path a
// client kept never names another object.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The same for a rectangle in the coordinates of the object's window (a
    // character of its text).
    ScreenRect extents_within(ObjectRef ref, Rect in_window, bool screen) const;
    // Every object under the root, parents first.
    std::vector<ObjectRef> all() const;
    // Every object below `ref`, parents first, with its depth below it (1 for a child).
    std::vector<std::pair<ObjectRef, int>> below(ObjectRef ref) const;
    // AtspiRelationType values, and an object's relations to others: a
    // menu's items are node children of their menu; a dialog's or alert's
    // text describes it (its labels DESCRIBED_BY it, it DESCRIPTION_FOR them).
    static constexpr std::uint32_t kRelationNodeChildOf = 7;
    static constexpr std::uint32_t kRelationDescriptionFor = 17;
    static constexpr std::uint32_t kRelationDescribedBy = 18;
    std::vector<std::pair<std::uint32_t, std::vector<ObjectRef>>> relations(ObjectRef ref) const;
    // A dialog's or alert's description: the text of its labels, in order, as a reader reads them.
    std::string description_text(ObjectRef ref) const;
    // How far below the front the top-level window that draws the object
    // stands (0: the front one); an open pull-down's items are drawn in it.
    int z_rank(ObjectRef ref) const;
    // Children as the parent lists them, without describing them again.
    bool is_top_level(HWND hwnd) const;

    // The window's description, made once and kept until the window
    // manager reports a change (WindowManager::accessible_generation): a
    // reader's flood of property reads describes nothing again. The
    // reference lasts until the window manager changes.
    const AccessibleDescription& description(HWND hwnd) const;

  private:
    // The labels of a dialog or alert (`window` its top-level), in order.
    std::vector<ObjectRef> describing_labels(HWND window) const;
    void exposed_children(HWND hwnd, std::vector<ObjectRef>& out) const;
    HWND exposed_parent(HWND hwnd) const;
    bool exposed(HWND hwnd) const;
    Rect platform_rect(ObjectRef ref) const;
    // A rectangle on the platform's screen as the object's extents are told.
    ScreenRect told(ObjectRef ref, Rect r, bool screen) const;
    // The top-level window the object is drawn in: its own, or for an open
    // pull-down's items the pull-down.
    HWND drawn_in(ObjectRef ref) const;
    // What the host shows of `top` where it stands for part of it (a
    // compositor that decorates the window draws the frame's title bar and
    // border itself); nullopt where it shows the whole window.
    std::optional<Rect> hidden_part(HWND top) const;
    // True when the object lies wholly in the part of its window that the
    // host stands for: it is not on the screen.
    bool hidden_by_host(ObjectRef ref) const;

    WindowManager& wm_;
    mutable std::unordered_map<HWND, AccessibleDescription> descriptions_;
    mutable std::uint64_t generation_ = 0;
};

}  // namespace vwm::a11y
