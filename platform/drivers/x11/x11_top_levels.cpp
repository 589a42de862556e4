// The display's top-levels: what the core tells of each (the one entry for
// every change) handed to its X11TopLevel, which is made when the core first
// names it and ended when the core destroys it; and the windows other
// clients destroy, which stay known to the core and are made again if it
// shows them again.
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

namespace change = top_level_change;

}  // namespace

void X11Driver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    if (lost_)
        return;
    if (changes & change::Destroyed) {
        destroy_top_level(state.hwnd);
        xcb_flush(conn_->get());
        return;
    }
    X11TopLevel* tl = find(state.hwnd);
    if (tl != nullptr && tl->is_gone()) {
        // Destroyed by another client: nothing to change until it is shown again.
        if (!state.visible || (changes & (change::Shown | change::Created)) == 0)
            return;
        tl->make_again(state);
        changes |= change::Shown;
    }
    if (tl == nullptr) {
        // A window we were never told of is created now, whatever the change.
        tl = create_top_level(state);
        changes |= change::Shown | change::Hidden;  // settle its visibility below
    } else {
        if (changes & (change::Moved | change::Sized))
            tl->move_and_size(state.rect);
        if (changes & change::Text)
            tl->retitle(state.title);
        if (changes & change::Icon)
            tl->set_icon(state.icon);
        if (changes & change::Owner)
            tl->set_owner(state);
        if (changes & (change::State | change::Owner))
            tl->set_state(state);
    }
    if ((changes & (change::Shown | change::Hidden)) != 0) {
        if (state.visible) {
            if (tl->show(state)) {
                index(*tl);
                if (tl->is_popup())
                    update_keyboard_grab();
            }
        } else if (tl->shown()) {
            tl->hide(state);
            if (tl->is_popup())
                update_keyboard_grab();
        }
    }
    if ((changes & change::Restacked) && tl->is_popup() && state.visible)
        tl->raise();
    if (changes & change::Activated) {
        if (state.active && !tl->is_popup()) {
            active_ = state.hwnd;
            activate(*tl);
        } else if (!state.active && active_ == state.hwnd) {
            active_ = 0;
        }
    }
    xcb_flush(conn_->get());
}

X11TopLevel* X11Driver::create_top_level(const TopLevelState& state) {
    X11TopLevel::Display& display = *this;
    std::unique_ptr<X11TopLevel> tl;
    if (state.role == TopLevelRole::Popup) {
        if (auto kept = popups_.take(surface_size_for(state.rect)))
            tl = std::make_unique<X11TopLevel>(display, state, std::move(*kept));
    }
    if (!tl)
        tl = std::make_unique<X11TopLevel>(display, state);
    X11TopLevel* out = tl.get();
    windows_[state.hwnd] = std::move(tl);
    index(*out);
    return out;
}

void X11Driver::index(const X11TopLevel& tl) {
    if (tl.id() != 0)
        by_id_[tl.id()] = tl.hwnd();
}

void X11Driver::destroy_top_level(HWND hwnd) {
    X11TopLevel* tl = find(hwnd);
    if (tl == nullptr)
        return;
    if (capture_ == hwnd) {
        xcb_ungrab_pointer(conn_->get(), XCB_CURRENT_TIME);
        capture_ = 0;
        drop_pointer_grab();
    }
    if (active_ == hwnd)
        active_ = 0;
    if (focus_request_ == hwnd)
        focus_request_ = 0;
    if (pending_deactivate_ == hwnd)
        pending_deactivate_.reset();
    if (focused_ != 0 && focused_ == tl->id())
        focused_ = 0;
    if (!tl->is_gone())
        by_id_.erase(tl->id());
    tl->end(popups_);
    windows_.erase(hwnd);
    update_keyboard_grab();
}

void X11Driver::on_destroyed(const xcb_destroy_notify_event_t& e, std::vector<InputEvent>& out) {
    if (e.window == manager_window_ && manager_window_ != 0) {
        update_manager();  // the manager has ended
        return;
    }
    // A kept popup window another client destroyed is not used again.
    popups_.forget(conn_->get(), e.window);
    X11TopLevel* tl = find_x(e.window);
    if (tl == nullptr)
        return;
    // Nothing may be asked of the dead window from now on; the window
    // stays known to the core and is made again if it is shown again.
    by_id_.erase(tl->id());
    destroyed_ids_.insert(tl->id());
    if (focused_ == tl->id())
        focused_ = 0;
    if (capture_ == tl->hwnd()) {
        capture_ = 0;  // the server ended the grab with the window
        drop_pointer_grab();
    }
    tl->gone();
    if (keyboard_grabbed_) {
        ungrab_keyboard();  // a grab on it ended too; taken again on a live window
        keyboard_grabbed_ = false;
    }
    update_keyboard_grab();
    if (tl->is_popup())
        return;
    if (tl->role() == TopLevelRole::Frame && tl->owner() == 0 && on_frame_destroyed_) {
        on_frame_destroyed_();
        return;
    }
    // A dialog goes as by its own Close.
    out.push_back(event(InputKind::HostClose, tl->hwnd()));
}

bool X11Driver::destroyed_from_outside(const xcb_generic_error_t& error) const {
    constexpr std::uint8_t kBadWindow = 3;
    constexpr std::uint8_t kBadDrawable = 9;
    return (error.error_code == kBadWindow || error.error_code == kBadDrawable) &&
           destroyed_ids_.count(error.resource_id) != 0;
}

void X11Driver::send_to_root(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        m.data.data32[i] = data[i];
    send_to_root(m);
}

void X11Driver::send_to_root(const xcb_client_message_event_t& message) {
    xcb_send_event(conn_->get(), 0, conn_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace vwm
