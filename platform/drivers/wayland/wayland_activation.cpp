// Activation: the launcher's token (XDG_ACTIVATION_TOKEN) activates the
// first window and is not handed down to what we start; after it, a window
// is activated only with a token that names the input that asked for it
// (the key or click that opened a dialog), so that the compositor can tell
// a user's request from a window pushing itself forward. Without either a
// window takes the focus the compositor gives it.
#include <cstdlib>

#include "drivers/wayland/protocols/xdg-activation-v1-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_driver.h"
#include "drivers/wayland/wayland_toplevel.h"

namespace vwm {

void WaylandDriver::take_launch_token() {
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token != nullptr && *token != '\0')
        launch_token_ = token;
    ::unsetenv("XDG_ACTIVATION_TOKEN");
}

void WaylandDriver::ask_activation(WaylandToplevel& w, wl_surface* asking) {
    if (conn_->activation == nullptr || w.surface() == nullptr)
        return;
    if (!launch_token_.empty()) {
        xdg_activation_v1_activate(conn_->activation, launch_token_.c_str(), w.surface());
        launch_token_.clear();
        return;
    }
    if (handed_focus_to_ == w.hwnd()) {
        handed_focus_to_ = 0;  // asked for already, while the dialog still showed
        return;
    }
    if (conn_->seat == nullptr || input_serial_ == 0)
        return;
    if (asking == nullptr) {
        // The surface the input came on, else the one with the keyboard.
        const WaylandSurface* from = find(input_window_);
        if (from == nullptr || !from->mapped())
            from = find(keyboard_window_);
        asking = from != nullptr && from->mapped() ? from->surface() : nullptr;
    }
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(conn_->activation);
    xdg_activation_token_v1_set_serial(token, input_serial_, conn_->seat);
    if (asking != nullptr)
        xdg_activation_token_v1_set_surface(token, asking);
    xdg_activation_token_v1_set_app_id(token, WaylandToplevel::kAppId);
    static const xdg_activation_token_v1_listener listener = {on_activation_token};
    xdg_activation_token_v1_add_listener(token, &listener, this);
    xdg_activation_token_v1_commit(token);
    tokens_[token] = w.hwnd();
}

void WaylandDriver::on_activation_token(void* data, xdg_activation_token_v1* token, const char* text) {
    auto* drv = static_cast<WaylandDriver*>(data);
    const auto it = drv->tokens_.find(token);
    const HWND hwnd = it != drv->tokens_.end() ? it->second : 0;
    if (it != drv->tokens_.end())
        drv->tokens_.erase(it);
    xdg_activation_token_v1_destroy(token);
    // The window may have gone while the compositor made the token.
    if (const WaylandSurface* w = drv->find(hwnd); w != nullptr && w->mapped() && text != nullptr)
        xdg_activation_v1_activate(drv->conn_->activation, text, w->surface());
}

}  // namespace vwm
