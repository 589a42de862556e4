// X events to the platform's input: pointer and keys for the window they
// came to, and what the host did to our windows (moved, sized, focus,
// iconified, closed). Geometry the driver asked for itself is not reported.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"
#include "drivers/x11/x11_keyboard.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// A focus request of ours is answered within this time, or not at all.
constexpr auto kFocusRequestLifetime = std::chrono::milliseconds(500);

// The window manager's buttons: left, right, middle.
std::optional<int> wm_button(xcb_button_t button) {
    switch (button) {
        case 1:
            return 1;
        case 3:
            return 2;
        case 2:
            return 3;
        default:
            return std::nullopt;  // the wheel and extra buttons
    }
}

bool focus_detail_counts(std::uint8_t detail) {
    return detail != XCB_NOTIFY_DETAIL_INFERIOR && detail != XCB_NOTIFY_DETAIL_POINTER &&
           detail != XCB_NOTIFY_DETAIL_POINTER_ROOT && detail != XCB_NOTIFY_DETAIL_NONE;
}

}  // namespace

void X11Driver::drain(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    // What a previous batch left for the core to draw is answered now: the
    // core has had its chance.
    settle_all(/*waiting_ones_too=*/true);
    std::vector<xcb_generic_event_t*> batch(deferred_.begin(), deferred_.end());
    deferred_.clear();
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_->get())) {
        note_sequence(*e);
        batch.push_back(e);
    }
    // Of a run of notices for one window only the last real one and the
    // last synthetic one are acted on: a manager's resize is drawn once, at
    // the size it ends at.
    std::map<std::pair<xcb_window_t, bool>, std::size_t> last_configure;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if ((batch[i]->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(batch[i]);
            last_configure[{c->window, (c->response_type & 0x80) != 0}] = i;
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        xcb_generic_event_t* e = batch[i];
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        if (from_former_life(*e)) {
            // Nothing of it is true of the window now.
        } else if ((e->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY &&
                   last_configure[{c->window, (c->response_type & 0x80) != 0}] != i) {
            on_superseded_configure(*c, e->full_sequence);
        } else {
            handle(*e, out, first_new);
        }
        if ((e->response_type & 0x7F) != XCB_KEYMAP_NOTIFY)
            puts_.handled(e->full_sequence);
        std::free(e);
    }
    read_translations(out);
    check_grabs(out);
    if (screen_dirty_)
        follow_screen_changes(out);
    write_user_time();
    finish_batch(out);
    settle_all(/*waiting_ones_too=*/false);
}

void X11Driver::handle(const xcb_generic_event_t& e, std::vector<InputEvent>& out, std::size_t first_new) {
    const std::uint8_t type = e.response_type & 0x7F;
    if (type == 0) {
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(e);
        if (on_shm_error(error))
            return;
        if (!destroyed_from_outside(error))
            conn_->report_error(error);
        return;
    }
    if (keyboard_ && type == keyboard_->event_base()) {
        keyboard_->handle_xkb_event(e);
        return;
    }
    if (on_randr_event(e))
        return;
    switch (type) {
        case XCB_EXPOSE:
            on_expose(reinterpret_cast<const xcb_expose_event_t&>(e), e.full_sequence);
            return;
        case XCB_CONFIGURE_NOTIFY:
            on_configure(reinterpret_cast<const xcb_configure_notify_event_t&>(e), e.full_sequence, out);
            return;
        case XCB_REPARENT_NOTIFY: {
            const auto& r = reinterpret_cast<const xcb_reparent_notify_event_t&>(e);
            Window* w = find_x(r.window);
            if (w == nullptr)
                return;
            w->parent = r.parent;
            return;
        }
        case XCB_DESTROY_NOTIFY: {
            on_destroyed(reinterpret_cast<const xcb_destroy_notify_event_t&>(e), out);
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
            Window* w = find_x(m.window);
            if (w == nullptr || m.event != m.window)
                return;
            w->viewable = true;
            end_startup(*w);
            // Mapped while iconic: the host restored it (the core's own
            // restore clears both marks before it maps).
            host_restored(*w, out);
            if (w->focus_when_mapped) {
                w->focus_when_mapped = false;
                if (focus_request_ == w->hwnd && !manager_running_)
                    xcb_set_input_focus(conn_->get(), XCB_INPUT_FOCUS_PARENT, w->id, XCB_CURRENT_TIME);
            }
            return;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& u = reinterpret_cast<const xcb_unmap_notify_event_t&>(e);
            Window* w = find_x(u.window);
            if (w == nullptr || u.event != u.window)
                return;
            w->viewable = false;
            // Unmapped though we show it: the host iconified it.
            if (w->role != TopLevelRole::Popup && w->want_mapped && !w->want_iconic)
                host_minimized(*w, out);
            return;
        }
        case XCB_PROPERTY_NOTIFY:
            on_property(reinterpret_cast<const xcb_property_notify_event_t&>(e), out);
            return;
        case XCB_CLIENT_MESSAGE:
            on_client_message(reinterpret_cast<const xcb_client_message_event_t&>(e), out);
            return;
        case XCB_FOCUS_IN:
            on_focus_in(reinterpret_cast<const xcb_focus_in_event_t&>(e), out);
            return;
        case XCB_FOCUS_OUT:
            on_focus_out(reinterpret_cast<const xcb_focus_out_event_t&>(e));
            return;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            on_key(reinterpret_cast<const xcb_key_press_event_t&>(e), type == XCB_KEY_PRESS, out);
            return;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            on_button(reinterpret_cast<const xcb_button_press_event_t&>(e), type == XCB_BUTTON_PRESS, out);
            return;
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY: {
            // Both carry the pointer's root position at the same offsets.
            const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
            const Window* w = find_x(m.event);
            if (w == nullptr)
                return;
            last_time_ = m.time;
            // The theme's arrow from the pointer's first visit on, not at
            // start-up: loading the theme costs round trips.
            if (!cursor_set_)
                set_cursor(cursor_);
            InputEvent ev = event(InputKind::MouseMove, w->hwnd);
            ev.pos = geometry_.to_platform(m.root_x, m.root_y);
            // Only the latest position of a burst of motion matters.
            if (out.size() > first_new && out.back().kind == InputKind::MouseMove) {
                out.back() = ev;
            } else {
                out.push_back(ev);
            }
            return;
        }
        case XCB_MAPPING_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_mapping_notify_event_t&>(e);
            if (keyboard_ && m.request != XCB_MAPPING_POINTER)
                keyboard_->reload();
            return;
        }
        default:
            return;  // nothing we asked for, or nothing we need
    }
}

// The window's real place on the root: a manager's synthetic notice gives
// root coordinates; a real one gives them relative to the parent, which is
// the root unless a manager reparented the window. Then only its size is
// the event's own: where the frame stands now may already be a later
// request's place, so a size we asked for is taken as that request; any
// other size is reported at once where the window was, and its place is
// asked for without waiting (read_translations).
void X11Driver::on_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence,
                             std::vector<InputEvent>& out) {
    Window* w = find_x(e.window);
    if (w == nullptr || e.event != e.window)
        return;
    XRect at{e.x, e.y, e.width, e.height};
    const bool synthetic = (e.response_type & 0x80) != 0;
    if (synthetic) {
        // Anyone may send one: its size counts only where the server's
        // notices or our own requests back it (a manager's notice that
        // overtook the server's); otherwise it is a move alone.
        const bool backed = (at.width == w->server.width && at.height == w->server.height) ||
                            std::any_of(w->pending.begin(), w->pending.end(), [&](const PendingConfigure& p) {
                                return p.rect.width == at.width && p.rect.height == at.height;
                            });
        if (!backed) {
            at.width = w->server.width;
            at.height = w->server.height;
        }
    }
    if (!synthetic)
        on_superseded_configure(e, sequence);  // the server's size, and what it did to our puts
    else if (w->sync)
        w->sync->configured();
    if (!synthetic && w->parent != conn_->root()) {
        const auto same_size =
            std::find_if(w->pending.begin(), w->pending.end(), [&](const PendingConfigure& p) {
                return p.rect.width == at.width && p.rect.height == at.height;
            });
        if (same_size != w->pending.end()) {
            at = same_size->rect;
        } else {
            if (at.width == w->believed.width && at.height == w->believed.height)
                return;  // a move inside the manager's frame: its own notice tells where
            xcb_connection_t* c = conn_->get();
            if (w->translating)
                xcb_discard_reply(c, *w->translating);
            w->translating = xcb_translate_coordinates(c, w->id, conn_->root(), 0, 0).sequence;
            // The top-left corner stays until the answer says otherwise.
            at.x = w->believed.x;
            at.y = w->believed.y;
        }
    }
    report_configure(*w, at, out);
}

void X11Driver::report_configure(Window& w, XRect at, std::vector<InputEvent>& out) {
    if (at.width <= 0 || at.height <= 0)
        return;
    // A notice of a request of ours: that request and all before it are done.
    const auto match = std::find_if(w.pending.begin(), w.pending.end(),
                                    [&](const PendingConfigure& p) { return p.rect == at; });
    const bool ours = match != w.pending.end();
    if (ours)
        w.pending.erase(w.pending.begin(), match + 1);
    if (at == w.believed || (ours && !w.pending.empty()))
        return;  // already known, or a step on the way to a request still in flight
    const bool resized = at.width != w.believed.width || at.height != w.believed.height;
    w.believed = at;
    InputEvent ev = event(InputKind::HostConfigure, w.hwnd);
    ev.rect = geometry_.to_platform(at);
    resize_surface(w, Size{std::min(ev.rect.cx, gfx::Framebuffer::kMaxSide),
                           std::min(ev.rect.cy, gfx::Framebuffer::kMaxSide)});
    if (resized)
        w.awaiting_paint = true;  // the core draws the new size before we answer exposures
    out.push_back(ev);
}

void X11Driver::on_property(const xcb_property_notify_event_t& e, std::vector<InputEvent>& out) {
    const X11Atoms& a = conn_->atoms();
    if (e.window == conn_->root()) {
        if (e.atom == a._NET_SUPPORTING_WM_CHECK) {
            update_manager();
        } else if (e.atom == a._NET_WORKAREA || e.atom == a._NET_CURRENT_DESKTOP) {
            work_area_.reset();
            screen_dirty_ = true;  // maximised frames are fitted to it again
        }
        return;
    }
    Window* w = find_x(e.window);
    if (w == nullptr || w->role == TopLevelRole::Popup || e.state != XCB_PROPERTY_NEW_VALUE)
        return;
    if (e.atom == a.WM_STATE) {
        on_wm_state(*w, out);
    } else if (e.atom == a._NET_WM_STATE) {
        on_net_wm_state(*w, out);
    }
}

void X11Driver::host_minimized(Window& w, std::vector<InputEvent>& out) {
    if (w.host_iconic)
        return;
    w.host_iconic = true;
    out.push_back(event(InputKind::HostMinimize, w.hwnd));
}

void X11Driver::host_restored(Window& w, std::vector<InputEvent>& out) {
    if (!w.host_iconic && !w.want_iconic)
        return;
    w.host_iconic = false;
    w.want_iconic = false;
    // Still unmapped (WM_STATE changed with no manager running): the
    // core's restore maps it.
    w.want_mapped = w.viewable;
    out.push_back(event(InputKind::HostRestore, w.hwnd));
}

void X11Driver::on_client_message(const xcb_client_message_event_t& e, std::vector<InputEvent>& out) {
    const X11Atoms& a = conn_->atoms();
    if (e.type != a.WM_PROTOCOLS || e.format != 32)
        return;
    Window* w = find_x(e.window);
    if (w == nullptr)
        return;
    const xcb_atom_t protocol = e.data.data32[0];
    if (protocol == a._NET_WM_PING) {
        // Answered at once, whatever the application is doing.
        xcb_client_message_event_t reply = e;
        reply.response_type = XCB_CLIENT_MESSAGE;
        reply.window = conn_->root();
        send_to_root(reply);
        xcb_flush(conn_->get());
    } else if (protocol == a.WM_DELETE_WINDOW) {
        out.push_back(event(InputKind::HostClose, w->hwnd));
    } else if (protocol == a.WM_TAKE_FOCUS) {
        on_take_focus(*w, e.data.data32[1]);
    } else if (protocol == a._NET_WM_SYNC_REQUEST && w->sync) {
        w->sync->requested(e.data.data32[2], e.data.data32[3]);
    }
}

void X11Driver::on_focus_in(const xcb_focus_in_event_t& e, std::vector<InputEvent>& out) {
    if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB || !focus_detail_counts(e.detail))
        return;
    Window* w = find_x(e.event);
    if (w == nullptr || w->role == TopLevelRole::Popup)
        return;
    focused_ = w->id;
    pending_deactivate_.reset();
    if (focus_request_ != 0) {
        const bool fresh = std::chrono::steady_clock::now() - focus_request_time_ < kFocusRequestLifetime;
        if (focus_request_ == w->hwnd) {
            focus_request_ = 0;
        } else if (fresh) {
            return;  // a step on the way to the window we asked for
        } else {
            focus_request_ = 0;
        }
    }
    if (active_ == w->hwnd)
        return;
    active_ = w->hwnd;
    out.push_back(event(InputKind::HostActivate, w->hwnd));
}

void X11Driver::on_focus_out(const xcb_focus_out_event_t& e) {
    if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB || !focus_detail_counts(e.detail))
        return;
    const Window* w = find_x(e.event);
    if (w == nullptr)
        return;
    modifier_keys_.focus_lost();
    if (focused_ == w->id)
        focused_ = 0;
    // Reported when the batch ends, unless the focus came to another of ours.
    pending_deactivate_ = w->hwnd;
}

void X11Driver::finish_batch(std::vector<InputEvent>& out) {
    if (!pending_deactivate_)
        return;
    const HWND hwnd = *pending_deactivate_;
    pending_deactivate_.reset();
    const bool moving_on = focus_request_ != 0 && focus_request_ != hwnd &&
                           std::chrono::steady_clock::now() - focus_request_time_ < kFocusRequestLifetime;
    if (focused_ != 0 || moving_on || active_ == 0)
        return;
    active_ = 0;
    out.push_back(event(InputKind::HostDeactivate, hwnd));
}

void X11Driver::on_key(const xcb_key_press_event_t& e, bool press, std::vector<InputEvent>& out) {
    if (!keyboard_)
        return;
    last_time_ = e.time;
    const Window* w = find_x(e.event);
    if (w == nullptr)
        w = find_x(focused_);
    const HWND hwnd = w != nullptr ? w->hwnd : active_;
    if (press && w != nullptr)
        note_user_input(*w, e.time);
    switch (modifier_keys_.on_key(keyboard_->sym(e.detail), press)) {
        case XkbModifierKeys::Step::AltTap: {
            InputEvent ev = event(InputKind::Key, hwnd);
            ev.vk = VK_ALT;
            out.push_back(ev);
            return;
        }
        case XkbModifierKeys::Step::Nothing:
            return;
        case XkbModifierKeys::Step::Translate:
            break;
    }
    clicks_.reset();
    if (auto key = translate_x11_key(keyboard_->press(e.detail))) {
        const InputEvent stamp = event(InputKind::Key, hwnd);
        key->window = stamp.window;
        key->time = stamp.time;
        key->pos = geometry_.to_platform(e.root_x, e.root_y);
        out.push_back(*key);
    }
}

void X11Driver::on_button(const xcb_button_press_event_t& e, bool press, std::vector<InputEvent>& out) {
    const Window* w = find_x(e.event);
    if (w == nullptr)
        return;
    last_time_ = e.time;
    if (press)
        note_user_input(*w, e.time);
    const auto button = wm_button(e.detail);
    if (!button)
        return;
    InputEvent ev = event(press ? InputKind::ButtonDown : InputKind::ButtonUp, w->hwnd);
    ev.button = *button;
    ev.pos = geometry_.to_platform(e.root_x, e.root_y);
    if (press) {
        modifier_keys_.other_input();
        ev.clicks = clicks_.press(*button, ev.pos, e.time);
    }
    out.push_back(ev);
}

}  // namespace vwm
