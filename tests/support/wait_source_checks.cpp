#include "support/wait_source_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace vwm::testing {
namespace {

// A pipe as another source of the wait, counting what it was asked and told.
class PipeSource final : public WaitSource {
  public:
    PipeSource() {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~PipeSource() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    void prepare() override { ++prepared; }
    int fd() const override { return fds_[0]; }
    short events() const override { return POLLIN; }
    int timeout_ms() const override { return timeout; }
    bool dispatch() override {
        char buffer[16];
        while (::read(fds_[0], buffer, sizeof buffer) > 0) {
        }
        ++dispatched;
        timeout = -1;
        if (on_dispatch)
            on_dispatch();
        return true;
    }
    void poke() {
        if (::write(fds_[1], "x", 1) != 1)
            ADD_FAILURE() << "cannot write to the pipe";
    }
    int prepared = 0;
    int dispatched = 0;
    int timeout = -1;
    std::function<void()> on_dispatch;

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace

void check_wait_sources(DisplayDriver& driver, HWND window, const std::function<bool()>& close_from_host) {
    PipeSource source;
    ASSERT_TRUE(driver.add_wait_source(&source));
    std::vector<InputEvent> events;

    // Ready: the wait ends, the source is told after it was asked.
    std::thread poker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.poke();
    });
    // Each wait blocks until something came: the display's last notices
    // first, then the pipe's byte.
    const auto wait_until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 50 && !done(); ++i) {
            events.clear();
            driver.wait_events(events);
        }
    };
    wait_until([&] { return source.dispatched > 0; });
    poker.join();
    EXPECT_EQ(source.dispatched, 1);
    EXPECT_GE(source.prepared, 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, InputKind::Wake);

    // Due: a timeout of its own ends the wait with nothing to read.
    source.timeout = 0;
    wait_until([&] { return source.dispatched > 1; });
    EXPECT_EQ(source.dispatched, 2);

    // Removed by the first source's work in the same wait, the second is not told.
    PipeSource second;
    ASSERT_TRUE(driver.add_wait_source(&second));
    source.on_dispatch = [&] { driver.remove_wait_source(&second); };
    source.poke();
    second.poke();
    wait_until([&] { return source.dispatched > 2; });
    EXPECT_EQ(source.dispatched, 3);
    EXPECT_EQ(second.dispatched, 0);

    // The display is read as before: the host's close reaches us (the
    // source's timeout bounds each wait).
    source.on_dispatch = nullptr;
    ASSERT_TRUE(close_from_host());
    bool closed = false;
    for (int i = 0; i < 300 && !closed; ++i) {
        source.timeout = 100;
        events.clear();
        driver.wait_events(events);
        closed = std::any_of(events.begin(), events.end(), [&](const InputEvent& e) {
            return e.kind == InputKind::HostClose && e.window == window;
        });
    }
    EXPECT_TRUE(closed);

    // Removed, it is neither asked nor told again.
    driver.remove_wait_source(&source);
    const int prepared = source.prepared;
    const int dispatched = source.dispatched;
    source.poke();
    driver.wake();
    events.clear();
    driver.wait_events(events);
    EXPECT_EQ(source.dispatched, dispatched);
    EXPECT_EQ(source.prepared, prepared);
}

}  // namespace vwm::testing
