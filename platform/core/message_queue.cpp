/*
 * A first-in, first-out queue: posts append at the back, take() removes from the front, and a
 * mouse move can overwrite only the last entry, so message order is kept.
 */
#include "core/message_queue.h"

namespace vwm {

void MessageQueue::post(const QMSG& msg) {
    messages_.push_back(msg);
}

void MessageQueue::post_coalescing_move(const QMSG& msg) {
    if (!messages_.empty() && messages_.back().msg == WM_MOUSEMOVE && messages_.back().hwnd == msg.hwnd) {
        messages_.back() = msg;
        return;
    }
    messages_.push_back(msg);
}

std::optional<QMSG> MessageQueue::take() {
    if (messages_.empty())
        return std::nullopt;
    QMSG msg = messages_.front();
    messages_.pop_front();
    return msg;
}

}  // namespace vwm
