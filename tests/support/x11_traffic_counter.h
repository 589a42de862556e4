// A display of our own in front of a real X server: the bytes between its
// clients and the server pass through it, and it counts what the clients
// ask for, by request, and how often a client waited for the server. A
// round trip is a reply to a request after which the client had sent
// nothing more by the time the reply came: the client was stalled on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vwm::testing {

class X11TrafficCounter {
  public:
    struct Counts {
        std::uint64_t requests = 0;
        std::uint64_t replies = 0;
        std::uint64_t round_trips = 0;
        // "CreateWindow", "MIT-SHM.PutImage", "SYNC.2", ...
        std::map<std::string, std::uint64_t> by_name;
        std::uint64_t of(const std::string& name) const {
            const auto it = by_name.find(name);
            return it != by_name.end() ? it->second : 0;
        }
        // What happened between `before` and this.
        Counts since(const Counts& before) const;
        // One line: requests, round trips, and the requests that matter for pixels and windows.
        std::string summary() const;
    };

    X11TrafficCounter() = default;
    ~X11TrafficCounter();
    X11TrafficCounter(const X11TrafficCounter&) = delete;
    X11TrafficCounter& operator=(const X11TrafficCounter&) = delete;

    // Listens on a free display number in front of `server_display` (":N").
    bool start(const std::string& server_display, std::string* error);
    // ":M", valid after start().
    const std::string& display() const { return display_; }
    // Everything counted so far, over all clients.
    Counts counts() const;

  private:
    struct Link;
    void run();
    void count_requests(Link& link);
    void count_replies(Link& link);

    int listen_fd_ = -1;
    int wake_fd_ = -1;
    std::string server_path_;
    std::string display_;
    std::thread thread_;
    mutable std::mutex mutex_;
    Counts counts_;
};

}  // namespace vwm::testing
