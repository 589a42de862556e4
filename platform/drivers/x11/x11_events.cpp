// X events to the platform's input, a batch at a time: each event goes to
// the handler of its kind, for the window it came to. Configure notices are
// in x11_configure_events.cpp, properties and client messages in
// x11_property_events.cpp, focus in x11_focus_events.cpp, pointer and keys
// in x11_input_events.cpp, mapping and destruction in x11_window_state.cpp.
#include <map>
#include <utility>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"
#include "drivers/x11/x11_keyboard.h"

namespace vwm {

void X11Driver::drain(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    // What a previous batch left for the core to draw is answered now: the
    // core has had its chance.
    settle_all(/*waiting_ones_too=*/true);
    std::vector<Event> batch;
    batch.reserve(deferred_.size());
    for (Event& e : deferred_)
        batch.push_back(std::move(e));
    deferred_.clear();
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_->get())) {
        note_sequence(*e);
        batch.emplace_back(e);
    }
    // Of a run of notices for one window only the last real one and the
    // last synthetic one are acted on: a manager's resize is drawn once, at
    // the size it ends at.
    std::map<std::pair<xcb_window_t, bool>, std::size_t> last_configure;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if ((batch[i]->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(batch[i].get());
            last_configure[{c->window, (c->response_type & 0x80) != 0}] = i;
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const xcb_generic_event_t& e = *batch[i];
        const auto& c = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
        if (from_former_life(e)) {
            // Nothing of it is true of the window now.
        } else if ((e.response_type & 0x7F) == XCB_CONFIGURE_NOTIFY &&
                   last_configure[{c.window, (c.response_type & 0x80) != 0}] != i) {
            if (X11TopLevel* tl = find_x(c.window); tl != nullptr && c.event == c.window)
                tl->on_superseded_configure(c, e.full_sequence);
        } else {
            handle(e, out, first_new);
        }
        if ((e.response_type & 0x7F) != XCB_KEYMAP_NOTIFY)
            puts_.handled(e.full_sequence);
    }
    for (auto& [hwnd, tl] : windows_)
        tl->read_translation(out);
    if (manager_ended_ && !manager_running_ && !managers_changing_hands())
        settle_manager_change();  // no manager came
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
        // A focus asked for a window that stopped being viewable on the
        // way (a manager took it in meanwhile): nothing to tell.
        constexpr std::uint8_t kBadMatch = 8;
        if (error.error_code == kBadMatch && error.major_code == XCB_SET_INPUT_FOCUS)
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
        case XCB_EXPOSE: {
            const auto& x = reinterpret_cast<const xcb_expose_event_t&>(e);
            if (X11TopLevel* tl = find_x(x.window))
                tl->on_expose(x, e.full_sequence);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& c = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
            if (X11TopLevel* tl = find_x(c.window); tl != nullptr && c.event == c.window)
                tl->on_configure(c, e.full_sequence, out);
            return;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& r = reinterpret_cast<const xcb_reparent_notify_event_t&>(e);
            if (X11TopLevel* tl = find_x(r.window))
                tl->on_reparent(r.parent);
            return;
        }
        case XCB_DESTROY_NOTIFY:
            on_destroyed(reinterpret_cast<const xcb_destroy_notify_event_t&>(e), out);
            return;
        case XCB_MAP_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
            X11TopLevel* tl = find_x(m.window);
            if (tl == nullptr || m.event != m.window)
                return;
            end_startup(*tl);
            const auto focus_time = tl->on_map(out);
            if (focus_time && focus_request_ == tl->hwnd() && !manager_running_)
                xcb_set_input_focus(conn_->get(), XCB_INPUT_FOCUS_PARENT, tl->id(), *focus_time);
            return;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& u = reinterpret_cast<const xcb_unmap_notify_event_t&>(e);
            if (X11TopLevel* tl = find_x(u.window); tl != nullptr && u.event == u.window)
                tl->on_unmap(out);
            return;
        }
        case XCB_PROPERTY_NOTIFY:
            on_property(reinterpret_cast<const xcb_property_notify_event_t&>(e), e.full_sequence, out);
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
        case XCB_ENTER_NOTIFY:
            // Both carry the pointer's root position at the same offsets.
            on_motion(reinterpret_cast<const xcb_motion_notify_event_t&>(e), out, first_new);
            return;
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

}  // namespace vwm
