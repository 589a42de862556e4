/*
 * Derives a frame's accessible role, name and states from the window, its client and its frame
 * state as they stand at the call.
 */
#include "controls/frame/accessible.h"

#include "controls/frame/window.h"
#include "controls/message_box/client.h"

namespace vwm::controls {
namespace {

AccessibleDescription describe_frame(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    const HWND client = frame_client(wm, w.handle);
    const Window* c = client ? wm.find(client) : nullptr;
    // The client's class is tested before the owner: a message box with an owner would otherwise
    // be described as a plain dialog.
    if (c && c->cls && c->cls->name == kMessageBoxClientClass) {
        d.self.role = AccessibleRole::Alert;
    } else if (w.owner != 0) {
        d.self.role = AccessibleRole::Dialog;
    } else {
        d.self.role = AccessibleRole::Frame;
    }
    d.self.name = accessible_name(w.text);
    d.self.states = w.disabled() ? 0u : accessible_state::Enabled;
    const auto* extra = w.extra_as<FrameExtra>();
    if (extra && extra->state == FrameState::Minimized)
        d.self.states |= accessible_state::Iconified;
    // A sizing border alone is not enough; a minimised or maximised frame is not reported as
    // resizable.
    if (extra && extra->state == FrameState::Normal && frame_has_sizing_border(w))
        d.self.states |= accessible_state::Resizable;
    return d;
}

}  // namespace

// The second entry is the action handler; a frame offers no actions, so it is null.
const AccessibleClass kFrameAccessible{describe_frame, nullptr};

}  // namespace vwm::controls
