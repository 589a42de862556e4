// The descriptor a hosting driver's one poll() watches besides its display,
// so that wake() ends the wait from any thread: an eventfd that only counts.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vwm {

class WakeDescriptor {
  public:
    WakeDescriptor() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    // False when the system gave no descriptor: the driver cannot wait.
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Safe from any thread.
    void wake() const {
        const std::uint64_t one = 1;
        if (::write(fd_, &one, sizeof one) < 0) {
            // A full counter already wakes the waiter.
        }
    }
    // After the poll found it readable: the wakes so far are taken.
    void clear() const {
        std::uint64_t count = 0;
        if (::read(fd_, &count, sizeof count) < 0) {
            // Nothing to do: the descriptor is non-blocking and only counts.
        }
    }

  private:
    int fd_;
};

}  // namespace vwm
