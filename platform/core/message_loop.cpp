// Sent and posted messages, the wait for the next message, and modal loops.
#include "core/tracer.h"
#include "core/window_manager.h"

namespace vwm {

MRESULT WindowManager::call_procedure(const Window& w, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const PFNWP proc = w.proc;
    const HWND hwnd = w.handle;
    if (!proc)
        return 0;
    const struct Depth {
        int& d;
        explicit Depth(int& depth) : d(++depth) {}
        ~Depth() { --d; }
    } depth(procedure_depth_);
    if (!w.traced_proc)
        return proc(hwnd, msg, mp1, mp2);
    Tracer& tracer = Tracer::instance();
    tracer.enter_procedure();
    const MRESULT result = proc(hwnd, msg, mp1, mp2);
    tracer.leave_procedure();
    if (tracer.enabled()) {
        tracer.write(trace_procedure_name(proc) + "(" + trace_hex32(hwnd) + ", " + trace_hex16(msg) + ", " +
                     trace_hex32(mp1) + ", " + trace_hex32(mp2) + ") = " + trace_hex32(result));
    }
    return result;
}

MRESULT WindowManager::send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const Window* w = find(hwnd);
    return w ? call_procedure(*w, msg, mp1, mp2) : 0;
}

QMSG WindowManager::stamped(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) const {
    const Point at = input_.mouse_position();
    return QMSG{hwnd, msg, mp1, mp2, input_.time(), POINTL{at.x, at.y}};
}

bool WindowManager::post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (!find(hwnd))
        return false;
    queue_.post(stamped(hwnd, msg, mp1, mp2));
    driver_->wake();
    return true;
}

bool WindowManager::get_message(QMSG& out) {
    for (;;) {
        // A modal loop ended from outside any window procedure (by an input
        // script, say) must get the chance to see it.
        if (modal_.innermost_ended()) {
            out = stamped(0, WM_NULL, 0, 0);
            return true;
        }
        if (auto m = queue_.take()) {
            out = *m;
            return out.msg != WM_QUIT;
        }
        if (const HWND h = painting_.find_paint_candidate()) {
            out = stamped(h, WM_PAINT, 0, 0);
            return true;
        }
        if (!idle()) {
            // Nothing can ever arrive: end the loop rather than hang.
            out = stamped(0, WM_QUIT, 0, 0);
            return false;
        }
    }
}

bool WindowManager::idle() {
    painting_.flush();
    // What a screen reader asked for runs as input does: one at a time, once
    // everything the one before it caused has been handled (the About box it
    // opened is up and waits), so a burst can do no more than clicks could.
    if (run_requested_action())
        return true;
    pending_input_.clear();
    driver_->poll_events(pending_input_);
    // A key listener's answer may have come in while polling: what waited goes first.
    if (pending_input_.empty() && held_input_.ready()) {
        route_input({});
        return true;
    }
    if (pending_input_.empty() && idle_handler_ && idle_handler_())
        return true;
    if (pending_input_.empty()) {
        if (!driver_->blocks())
            return false;
        painting_.flush();
        driver_->wait_events(pending_input_);
    }
    const std::vector<InputEvent> events = std::move(pending_input_);
    pending_input_.clear();
    route_input(events);
    return true;
}

void WindowManager::route_input(const std::vector<InputEvent>& events) {
    // Past this many held events the listener is taken to be stuck, and everything goes.
    constexpr std::size_t kMaxHeld = 4096;
    for (const InputEvent& e : events) {
        const bool native_key =
            (e.kind == InputKind::Key || e.kind == InputKind::RawKey) && e.native.keysym != 0;
        if (native_key && key_listener_) {
            const std::uint64_t ticket = ++next_key_ticket_;
            if (key_listener_->hear_key(ticket, e.native, e.time)) {
                held_input_.hold(e, ticket);
                continue;
            }
        }
        if (!held_input_.empty()) {
            held_input_.hold(e, 0);  // in order, behind the key that waits
        } else {
            input_.handle(e);
        }
    }
    if (held_input_.size() > kMaxHeld)
        held_input_.answer_all();
    while (const std::optional<InputEvent> e = held_input_.take_next())
        input_.handle(*e);
}

void WindowManager::set_key_listener(KeyListener* listener) {
    key_listener_ = listener;
    if (!listener) {
        held_input_.answer_all();
        driver_->wake();  // routed at the next look for input
    }
}

void WindowManager::answer_key(std::uint64_t ticket, bool taken) {
    held_input_.answer(ticket, taken);
}

MRESULT WindowManager::dispatch(const QMSG& msg) {
    Window* w = find(msg.hwnd);
    if (!w)
        return 0;
    if (msg.msg != WM_PAINT)
        return call_procedure(*w, msg.msg, msg.mp1, msg.mp2);
    // A window that ignores WM_PAINT must not be asked again for the same
    // area, or the loop would never become idle.
    const gfx::Region pending = w->update;
    const MRESULT result = call_procedure(*w, msg.msg, msg.mp1, msg.mp2);
    if (Window* after = find(msg.hwnd))
        after->update.subtract(pending);
    return result;
}

MRESULT WindowManager::default_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
        case WM_CLOSE:
            post(hwnd, WM_QUIT, 0, 0);
            return 0;
        case WM_PAINT: {
            RECTL unused{};
            painting_.end_paint(painting_.begin_paint(hwnd, &unused));
            return 0;
        }
        case WM_CHAR:
        case WM_SYSCOMMAND:
            // Keys and system commands nobody handled travel up to the frame.
            if (w->parent != HWND_DESKTOP && w->parent != 0)
                return send(w->parent, msg, mp1, mp2);
            return 0;
        case WM_ACTIVATE:
            if (SHORT1FROMMP(mp1) && !(activation_.focus() && tree_.is_ancestor(hwnd, activation_.focus())))
                activation_.set_focus(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            // A window with no pointer of its own shows the arrow (after a frame's sizing shapes).
            set_cursor(CursorShape::Arrow);
            return 0;
        default:
            return 0;
    }
}

USHORT WindowManager::run_modal(HWND window) {
    if (!find(window))
        return DID_ERROR;
    const std::size_t depth = modal_.push(window);
    tell_driver(tree_.top_level_of(window), top_level_change::State);
    tell_accessibility(tree_.top_level_of(window), accessible_change::State);
    std::optional<QMSG> quit;
    while (!modal_.ended(depth)) {
        QMSG msg{};
        if (!get_message(msg)) {
            quit = msg;
            modal_.end_at(depth, DID_ERROR);
            break;
        }
        dispatch(msg);
        if (!find(window) && !modal_.ended(depth))
            modal_.end_at(depth, DID_ERROR);
    }
    const USHORT result = modal_.pop(depth);
    tell_driver(tree_.top_level_of(window), top_level_change::State);
    tell_accessibility(tree_.top_level_of(window), accessible_change::State);
    // A quit request seen inside the dialog belongs to the loop outside.
    if (quit)
        queue_.post(*quit);
    return result;
}

bool WindowManager::end_modal(HWND window, USHORT result) {
    if (!modal_.end(window, result))
        return false;
    driver_->wake();
    return true;
}

}  // namespace vwm
