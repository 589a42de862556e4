// What we ask the compositor of a shown toplevel: maximised or not (a sync
// tells the configures sent before the request was read), its parent, and
// the activation, through a token that names the input that asked for it.
#include "drivers/wayland/protocols/xdg-activation-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_driver.h"

namespace vwm {

void WaylandDriver::ask_maximized(Window& w, bool maximized) {
    w.maximized = maximized;
    if (maximized) {
        xdg_toplevel_set_maximized(w.toplevel);
    } else {
        xdg_toplevel_unset_maximized(w.toplevel);
    }
    // Configures already on their way say nothing of this request.
    if (w.state_sync != nullptr)
        wl_callback_destroy(w.state_sync);
    w.state_sync = wl_display_sync(conn_->display());
    static const wl_callback_listener listener = {on_state_sync};
    wl_callback_add_listener(w.state_sync, &listener, &w);
}

void WaylandDriver::on_state_sync(void* data, wl_callback* callback, std::uint32_t) {
    auto* w = static_cast<Window*>(data);
    wl_callback_destroy(callback);
    if (w->state_sync == callback)
        w->state_sync = nullptr;
}

void WaylandDriver::write_parent(Window& w) {
    if (w.toplevel == nullptr)
        return;
    const Window* owner = w.role == TopLevelRole::Dialog ? find(w.owner) : nullptr;
    xdg_toplevel_set_parent(w.toplevel, owner != nullptr ? owner->toplevel : nullptr);
}

void WaylandDriver::ask_activation(Window& w) {
    if (conn_->activation == nullptr || w.surface == nullptr)
        return;
    // The token names the input that asked for it, so that the compositor
    // may tell a user's request from a window pushing itself forward.
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(conn_->activation);
    if (conn_->seat != nullptr && input_serial_ != 0)
        xdg_activation_token_v1_set_serial(token, input_serial_, conn_->seat);
    if (const Window* focused = find(keyboard_window_); focused != nullptr && focused->surface != nullptr)
        xdg_activation_token_v1_set_surface(token, focused->surface);
    xdg_activation_token_v1_set_app_id(token, kAppId);
    static const xdg_activation_token_v1_listener listener = {on_activation_token};
    xdg_activation_token_v1_add_listener(token, &listener, this);
    xdg_activation_token_v1_commit(token);
    tokens_[token] = w.hwnd;
}

void WaylandDriver::on_activation_token(void* data, xdg_activation_token_v1* token, const char* text) {
    auto* drv = static_cast<WaylandDriver*>(data);
    const auto it = drv->tokens_.find(token);
    const HWND hwnd = it != drv->tokens_.end() ? it->second : 0;
    if (it != drv->tokens_.end())
        drv->tokens_.erase(it);
    xdg_activation_token_v1_destroy(token);
    // The window may have gone while the compositor made the token.
    if (const Window* w = drv->find(hwnd); w != nullptr && w->xdg != nullptr && text != nullptr)
        xdg_activation_v1_activate(drv->conn_->activation, text, w->surface);
}

}  // namespace vwm
