// A compositor of the tests' own, in a thread of the test, that offers too
// little or breaks the protocol on purpose: what no real compositor does on
// request. It has wl_compositor and wl_shm; the mode says what else.
#pragma once

#include <memory>
#include <string>
#include <thread>

struct wl_display;
struct wl_event_source;

namespace vwm::testing {

class FakeCompositor {
  public:
    enum class Mode {
        NoShell,          // no xdg_wm_base at all
        RefusesSurfaces,  // xdg_wm_base answers a window's first request with a protocol error
    };
    static constexpr const char* kRefusal = "this compositor takes no windows";

    explicit FakeCompositor(Mode mode);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // What wl_display_connect takes: an absolute socket path; empty if it
    // could not start.
    const std::string& socket() const { return socket_; }

  private:
    wl_display* display_ = nullptr;
    int stop_fd_ = -1;
    wl_event_source* stop_source_ = nullptr;
    std::string dir_;
    std::string socket_;
    std::thread thread_;
};

}  // namespace vwm::testing
