// The bridge's ear on the window manager: told of every change (as an
// AccessibilityObserver), it keeps them until the UI thread is about to
// wait, when the tree is whole again, and then says them on the bus as
// AT-SPI events: windows created, destroyed, activated; children added and
// removed (at the index the window had); the focus moving; names and states
// that differ from what it said last (an open pull-down's items showing).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accessibility/bus_context.h"

namespace vwm::a11y {

class ChangeTracker final : public AccessibilityObserver {
  public:
    explicit ChangeTracker(BusContext& ctx) : ctx_(ctx) {}

    void accessible_changed(HWND hwnd, HWND parent, std::uint32_t changes) override;
    // Remembers what every object is now, saying nothing.
    void remember_all();
    // Sends what changed since the last flush.
    void flush();

  private:
    struct Change {
        HWND hwnd = 0;
        HWND parent = 0;
        std::uint32_t changes = 0;
        std::int32_t index = -1;  // Destroyed: where it stood among its parent's children
    };
    struct Said {
        StateSet states = 0;
        std::string name;
    };

    void created(HWND hwnd);
    void destroyed(HWND hwnd, HWND parent, std::int32_t index);
    void remember_window(HWND hwnd);
    void forget_window(HWND hwnd);
    void compare_window(HWND hwnd);
    void move_focus();
    void emit(ObjectRef ref, const char* interface, const char* member, const char* detail, std::int32_t d1,
              std::int32_t d2);
    void emit_state(ObjectRef ref, int state, bool on);
    // A window event (create, activate, ...), carrying the window's name as GTK's do.
    void emit_window(ObjectRef ref, const char* member, const std::string& name);
    void emit_children(ObjectRef parent, bool added, std::int32_t index, ObjectRef child);
    void emit_cache_add(ObjectRef ref);
    void emit_cache_remove(ObjectRef ref);
    void check(int result);

    BusContext& ctx_;
    std::vector<Change> pending_;
    std::map<ObjectRef, Said> said_;
    std::optional<ObjectRef> focus_;
};

}  // namespace vwm::a11y
