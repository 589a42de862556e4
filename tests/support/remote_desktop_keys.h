// Keys typed on GNOME's compositor through its remote desktop interface
// (org.gnome.Mutter.RemoteDesktop), as a person's keyboard would: one
// session, made on a connection of our own to the compositor's session
// bus, which lives as long as this object (the compositor ends a session
// whose caller went).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sd_bus;

namespace vwm::testing {

class RemoteDesktopKeys {
  public:
    // Connects to the bus at `address` and starts a session; ok() says
    // whether it could, why() why not.
    explicit RemoteDesktopKeys(const std::string& address);
    ~RemoteDesktopKeys();
    RemoteDesktopKeys(const RemoteDesktopKeys&) = delete;
    RemoteDesktopKeys& operator=(const RemoteDesktopKeys&) = delete;

    bool ok() const { return !session_.empty(); }
    const std::string& why() const { return why_; }
    // Presses and releases keysyms in order: {keysym, pressed}.
    bool keys(const std::vector<std::pair<std::uint32_t, bool>>& steps);

  private:
    sd_bus* bus_ = nullptr;
    std::string session_;
    std::string why_;
};

}  // namespace vwm::testing
