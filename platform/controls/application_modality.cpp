/*
 * Works from remembered handles and looks each one up again before using it, because any of these
 * windows may be destroyed while the modal window is open.
 */
#include "controls/application_modality.h"

namespace vwm::controls {

ApplicationModality::ApplicationModality(WindowManager& wm)
    : wm_(wm), previous_active_(wm.activation().active()), previous_focus_(wm.activation().focus()) {}

ApplicationModality::~ApplicationModality() {
    release();
}

void ApplicationModality::disable_others(HWND modal) {
    for (HWND top : wm_.tree().top_level_windows()) {
        const Window* w = wm_.find(top);
        // A window that is already disabled stays off the list, so release() cannot enable one
        // that an outer modal window still holds disabled.
        if (top == modal || !w || w->disabled())
            continue;
        if (wm_.enable_window(top, false))
            disabled_.push_back(top);
    }
}

void ApplicationModality::release() {
    for (HWND top : disabled_) {
        if (wm_.find(top))
            wm_.enable_window(top, true);
    }
    // With the list empty, a second call, such as the destructor's after an explicit release(),
    // does nothing.
    disabled_.clear();
}

void ApplicationModality::give_back_activation() {
    if (wm_.find(previous_active_) && wm_.tree().is_showing(previous_active_) &&
        wm_.tree().accepts_input(previous_active_)) {
        wm_.activation().activate(previous_active_);
    }
    if (previous_focus_ && wm_.find(previous_focus_) && wm_.tree().is_showing(previous_focus_) &&
        wm_.tree().accepts_input(previous_focus_)) {
        wm_.activation().set_focus(previous_focus_);
    }
}

}  // namespace vwm::controls
