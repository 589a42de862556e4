// A started window manager with one frame around a logging, painting client
// of class "TestClient": the main window most window-manager tests act on.
// The frame is placed, shown and painted, and the log cleared, before a test
// acts, so that the log holds only what the test caused.
#pragma once

#include <string>
#include <vector>

#include "support/wm_fixture.h"

namespace vwm::test {

// What the frame is: its frame flags, place and title, and a handler that
// sees the client's messages first (see WmFixture::register_test_client).
struct FramedClient {
    ULONG frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    Rect rect{100, 100, 400, 300};
    std::string title = "Test";
    MessageHandler client_handler;
};

class FramedClientTest : public WmFixture {
  protected:
    // Starts the window manager on `screen` (over the test executable's own
    // resources, or `resources`) and opens the frame.
    void start_framed(const FramedClient& framed, Size screen = Size{1024, 768});
    void start_framed(const FramedClient& framed, Size screen, res::ResourceTable resources);

    // Opens another frame on the window manager already started; frame()
    // and client() are the new one's from then on, and its handler is every
    // logging client's.
    void open_frame(const FramedClient& framed);

    HWND frame() const { return frame_; }
    HWND client() const { return client_; }

    // The messages `msg` the logging clients received, in log order.
    std::vector<Entry> messages(USHORT msg) const { return with_message(log().only({"msg"}), msg); }
    // Every message the logging clients' procedure received for `hwnd`.
    std::vector<Entry> messages_to(HWND hwnd) const;

  private:
    HWND frame_ = 0;
    HWND client_ = 0;
};

}  // namespace vwm::test
