/*
 * Chains the steps of WmFixture into one call; each open_frame() replaces the frame and client
 * that the accessors return.
 */
#include "support/framed_client_fixture.h"

namespace vwm::test {

void FramedClientTest::start_framed(const FramedClient& framed, Size screen) {
    start(screen);
    // A fatal assertion inside start() returns only from start(), so without this check a frame
    // would be opened on a failed start.
    if (!HasFatalFailure())
        open_frame(framed);
}

void FramedClientTest::start_framed(const FramedClient& framed, Size screen, res::ResourceTable resources) {
    start(screen, std::move(resources));
    if (!HasFatalFailure())
        open_frame(framed);
}

void FramedClientTest::open_frame(const FramedClient& framed) {
    register_test_client(framed.client_handler);
    frame_ = create_frame(framed.frame_flags, framed.rect, &client_, framed.title);
    ASSERT_NE(frame_, 0u) << "no frame \"" << framed.title << "\"";
    // Pumped before the clear, so that messages queued by the creation do not reach the test's
    // log.
    pump();
    log().clear();
}

std::vector<Entry> FramedClientTest::messages_to(HWND hwnd) const {
    std::vector<Entry> out;
    for (const Entry& e : log().only({"msg"})) {
        if (e.fields.at(0) == Value(hwnd))
            out.push_back(e);
    }
    return out;
}

}  // namespace vwm::test
