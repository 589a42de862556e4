// Waiting for events: one poll() on the connection, the wake descriptor
// and the wait sources (the accessibility bus), bounded by a refused
// grab's next try and the sources' own timeouts; nothing is sent while
// idle. A broken connection is reported once.
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

bool X11Driver::check_connection() {
    if (!lost_ && conn_->broken())
        report_lost(connection_error_text(xcb_connection_has_error(conn_->get())));
    return !lost_;
}

void X11Driver::poll_events(std::vector<InputEvent>& out) {
    if (!check_connection())
        return;
    drain(out);
    xcb_flush(conn_->get());
    check_connection();
    wait_sources_.dispatch_ready();
}

int X11Driver::next_timeout() const {
    int timeout = grab_retry_timeout();
    if (manager_ended_ && !manager_running_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              *manager_ended_ + kManagerChangeTime - std::chrono::steady_clock::now())
                              .count();
        const int change = static_cast<int>(std::clamp<long long>(left + 1, 0, 60000));
        timeout = timeout < 0 ? change : std::min(timeout, change);
    }
    return timeout;
}

void X11Driver::wait_events(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    while (out.size() == first_new) {
        if (!check_connection()) {
            out.push_back(event(InputKind::Wake, 0));  // nothing more will come: let the caller look around
            return;
        }
        drain(out);
        if (out.size() != first_new)
            break;
        if (!deferred_.empty())
            continue;  // read while waiting on the server during the drain
        // Events read from the socket while the drain waited for a reply
        // (a manager's check window, a grab's answer) sit in xcb's queue,
        // where the poll below would not see them.
        if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(conn_->get())) {
            note_sequence(*queued);
            deferred_.emplace_back(queued);
            continue;
        }
        xcb_flush(conn_->get());
        if (!check_connection())
            continue;
        // The sources join the same poll; the nearest of their timeouts bounds it.
        std::vector<pollfd> fds = {{conn_->fd(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        // A refused grab is tried again when its time comes, and what a
        // manager's change put off is done when it is over.
        int timeout = next_timeout();
        wait_sources_.prepare();
        xcb_flush(conn_->get());
        wait_sources_.add_to_poll(fds, timeout);
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            out.push_back(event(InputKind::Wake, 0));
            return;
        }
        if (wait_sources_.dispatch(fds)) {
            drain(out);
            out.push_back(event(InputKind::Wake, 0));
            return;
        }
        if (fds[1].revents & POLLIN) {
            wake_.clear();
            drain(out);
            out.push_back(event(InputKind::Wake, 0));
        }
    }
}

}  // namespace vwm
