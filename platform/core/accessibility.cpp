// The window manager's side of accessibility: descriptions, actions asked
// for from outside, and the one place that reports changes to the observer.
#include <algorithm>
#include <cctype>

#include "base/cp437.h"
#include "core/window_manager.h"
#include "gfx/mnemonic_text.h"

namespace vwm {

std::string accessible_name(std::string_view cp437) {
    // A tab starts the key name shown at the right (a menu's "Alt+F4"): not part of the name.
    const std::string_view label = cp437.substr(0, cp437.find('\t'));
    std::string name = cp437_to_utf8(gfx::parse_mnemonic(label, true).visible);
    // Blanks that pad a title are not read (nor shown as cells in braille).
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::string accessible_key_binding(std::string_view cp437, bool with_alt) {
    const gfx::MnemonicText text = gfx::parse_mnemonic(cp437.substr(0, cp437.find('\t')), true);
    if (!text.underlined)
        return "";
    const auto ch = static_cast<unsigned char>(text.visible[*text.underlined]);
    if (ch >= 0x80 || !std::isgraph(ch))
        return "";
    const std::string key(1, static_cast<char>(std::tolower(ch)));
    return with_alt ? "<Alt>" + key : key;
}

AccessibleDescription WindowManager::describe(HWND hwnd) {
    const Window* w = find(hwnd);
    if (!w)
        return {};
    AccessibleDescription d;
    if (w->cls && w->cls->accessible && w->cls->accessible->describe) {
        d = w->cls->accessible->describe(*this, *w);
    } else {
        d.self.role = AccessibleRole::Panel;
        d.self.name = accessible_name(w->text);
        d.self.states = accessible_state::Focusable | (w->disabled() ? 0u : accessible_state::Enabled);
    }
    if (w->parent == HWND_DESKTOP && runs_modal_loop_for(hwnd))
        d.self.states |= accessible_state::Modal;
    return d;
}

bool WindowManager::runs_modal_loop_for(HWND top_level) const {
    const std::vector<HWND> running = modal_.running_windows();
    return std::any_of(running.begin(), running.end(),
                       [&](HWND h) { return tree_.top_level_of(h) == top_level; });
}

bool WindowManager::request_action(HWND hwnd, int part, int action) {
    const Window* w = find(hwnd);
    // A window that takes no input (its frame waits for a modal one) does
    // nothing for a reader either; and a reader cannot pile up more than a
    // person could click.
    if (!w || !w->cls || !w->cls->accessible || !w->cls->accessible->act || !tree_.accepts_input(hwnd) ||
        requested_actions_.size() >= kMaxRequestedActions)
        return false;
    const AccessibleDescription d = describe(hwnd);
    if (part < -1 || part >= static_cast<int>(d.parts.size()))
        return false;
    const AccessibleNode& node = part < 0 ? d.self : d.parts[static_cast<std::size_t>(part)];
    if (action < 0 || action >= static_cast<int>(node.actions.size()) ||
        !(node.states & accessible_state::Enabled))
        return false;
    requested_actions_.push_back(RequestedAction{hwnd, part, action});
    driver_->wake();
    return true;
}

bool WindowManager::run_requested_action() {
    if (requested_actions_.empty())
        return false;
    const RequestedAction a = requested_actions_.front();
    requested_actions_.erase(requested_actions_.begin());
    // Checked again: an earlier action may have opened a modal window.
    if (const Window* w = find(a.hwnd);
        w && w->cls && w->cls->accessible && w->cls->accessible->act && tree_.accepts_input(a.hwnd))
        w->cls->accessible->act(*this, a.hwnd, a.part, a.action);
    return true;
}

void WindowManager::tell_accessibility(HWND hwnd, std::uint32_t changes) {
    ++accessible_generation_;
    if (!observer_ || changes == 0)
        return;
    const Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return;
    observer_->accessible_changed(hwnd, w->parent, changes);
}

}  // namespace vwm
