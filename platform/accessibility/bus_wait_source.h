// One sd-bus connection as a source of the display driver's wait: its
// descriptor, what it waits for and its next timeout join the driver's one
// poll(); when it is ready, everything that arrived is processed, unless
// the answers pile up faster than the bus takes them: then it waits for the
// bus to take them before it reads more. A
// connection that fails is closed here, outside sd-bus's own callbacks, and
// the owner is told once; the source then waits on nothing.
#pragma once

#include <systemd/sd-bus.h>

#include <functional>

#include "display/display_driver.h"

namespace vwm::a11y {

class BusWaitSource final : public WaitSource {
  public:
    // `before_wait` runs in prepare(); `on_failure` after the connection
    // failed and was closed, with the error.
    BusWaitSource(std::function<void()> before_wait, std::function<void(int)> on_failure)
        : before_wait_(std::move(before_wait)), on_failure_(std::move(on_failure)) {}
    ~BusWaitSource() override { close(); }
    BusWaitSource(const BusWaitSource&) = delete;
    BusWaitSource& operator=(const BusWaitSource&) = delete;

    // Takes the connection over (closing the one it had).
    void attach(sd_bus* bus);
    // Closes it without flushing: nothing waits on a peer that is stuck.
    void close();
    sd_bus* bus() const { return bus_; }

    void prepare() override;
    int fd() const override;
    short events() const override;
    int timeout_ms() const override;
    bool dispatch() override;

  private:
    sd_bus* bus_ = nullptr;
    std::function<void()> before_wait_;
    std::function<void(int)> on_failure_;
};

}  // namespace vwm::a11y
