// Every key to the screen reader, as GTK and Qt programs send them: while a
// keystroke listener is registered with the AT-SPI registry, each key press
// and release goes to its device event controller (NotifyListenersSync),
// asked without waiting; the window manager holds the key, and the input
// behind it (core/key_listener.h), until the answer comes or kKeyBoundUsec
// passes; a key a listener consumed (the reader's own command) reaches no
// window. Whether anyone listens the registry says: GetKeystrokeListeners,
// asked again on its KeystrokeListenerRegistered and ...Deregistered
// signals and when the registry comes or goes. With no listener: no call
// and no delay.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <map>

#include "accessibility/bus_context.h"
#include "core/key_listener.h"

namespace vwm::a11y {

// How long a key waits for the registry's answer before it goes on.
inline constexpr std::uint64_t kKeyBoundUsec = 100'000;

class KeyForwarder final : public KeyListener {
  public:
    // Follows the registry's listeners from now on (BusContext::bus is up).
    explicit KeyForwarder(BusContext& ctx);
    // Cancels the calls under way; whoever set this as the window manager's
    // listener takes it away first, which lets the held keys go.
    ~KeyForwarder() override;
    KeyForwarder(const KeyForwarder&) = delete;
    KeyForwarder& operator=(const KeyForwarder&) = delete;

    bool hear_key(std::uint64_t ticket, const NativeKey& key, std::uint32_t time) override;
    bool listening() const { return listeners_ > 0; }

  private:
    struct Pending {
        KeyForwarder* self = nullptr;
        std::uint64_t ticket = 0;
        sd_bus_slot* slot = nullptr;
    };
    void ask_listeners();
    static int on_listeners(sd_bus_message* reply, void* ud, sd_bus_error*);
    static int on_listener_signal(sd_bus_message* m, void* ud, sd_bus_error*);
    static int on_registry_owner(sd_bus_message* m, void* ud, sd_bus_error*);
    static int on_answer(sd_bus_message* reply, void* ud, sd_bus_error*);

    BusContext& ctx_;
    std::size_t listeners_ = 0;
    bool asking_ = false;
    bool ask_again_ = false;  // the listeners changed while an answer was on its way
    sd_bus_slot* asking_slot_ = nullptr;
    std::map<std::uint64_t, Pending> pending_;  // by ticket
};

}  // namespace vwm::a11y
