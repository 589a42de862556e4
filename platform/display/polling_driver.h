// What a hosting driver with a display connection of its own shares with
// the others: one poll() it waits in, with the wake descriptor that ends the
// wait from any thread and the wait sources (the accessibility bus) that
// join it; the display-lost handler, called once; and the time its own
// events carry. The X11 and Wayland drivers are two.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "display/display_driver.h"
#include "display/wait_sources.h"
#include "display/wake_descriptor.h"

namespace vwm {

class PollingDriver : public DisplayDriver {
  public:
    using DisplayLost = std::function<void(const std::string& why)>;

    void wake() final { wake_.wake(); }  // safe from any thread
    bool blocks() const final { return true; }
    bool add_wait_source(WaitSource* source) final { return wait_sources_.add(source); }
    void remove_wait_source(WaitSource* source) final { wait_sources_.remove(source); }

  protected:
    explicit PollingDriver(DisplayLost on_lost)
        : on_lost_(std::move(on_lost)), start_(std::chrono::steady_clock::now()) {}

    // The connection broke: nothing more is asked of it, and the handler
    // hears why. The caller makes sure this happens once (lost_).
    void report_lost(const std::string& why) {
        lost_ = true;
        if (on_lost_)
            on_lost_(why);
    }
    // An event of the driver's own, stamped in milliseconds since it opened.
    InputEvent event(InputKind kind, HWND window) const {
        InputEvent ev;
        ev.kind = kind;
        ev.window = window;
        ev.time = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
                .count());
        return ev;
    }

    WakeDescriptor wake_;
    WaitSources wait_sources_;
    bool lost_ = false;

  private:
    DisplayLost on_lost_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vwm
