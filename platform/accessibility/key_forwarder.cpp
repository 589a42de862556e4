/*
 * Keeps a count of registered key listeners and, while it is above zero, turns keys into
 * asynchronous bus calls. The constructor subscribes to changes before it first asks for the
 * count, so a change in between is not missed. When hear_key returns true, the verdict comes
 * later: on_answer hands the ticket to ctx_.wm with whether the key was consumed. Signals about
 * listeners or the registry's owner lead back to ask_listeners, which replaces the count with a
 * fresh one.
 */
#include "accessibility/key_forwarder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vwm::a11y {
namespace {

constexpr const char* kControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr const char* kControllerInterface = "org.a11y.atspi.DeviceEventController";
constexpr const char* kListenerInterface = "org.a11y.atspi.DeviceEventListener";
// AtspiEventType.
constexpr std::uint32_t kKeyPressed = 0;
constexpr std::uint32_t kKeyReleased = 1;
// Calls under way at once; past it a key goes on without asking (a registry
// that stopped answering while keys keep coming).
constexpr std::size_t kMaxPending = 256;

}  // namespace

KeyForwarder::KeyForwarder(BusContext& ctx) : ctx_(ctx) {
    for (const char* member : {"KeystrokeListenerRegistered", "KeystrokeListenerDeregistered"}) {
        ctx_.check(sd_bus_match_signal_async(ctx_.bus, nullptr, nullptr, kControllerPath, kListenerInterface,
                                             member, on_listener_signal, nullptr, this),
                   "cannot follow the screen reader's key listeners");
    }
    ctx_.check(
        sd_bus_add_match_async(ctx_.bus, nullptr,
                               "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                               "member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'",
                               on_registry_owner, nullptr, this),
        "cannot follow the registry");
    ask_listeners();
}

KeyForwarder::~KeyForwarder() {
    // Dropping a slot cancels its call, so no reply reaches on_answer with a pointer into a map
    // that is gone.
    for (auto& [ticket, pending] : pending_)
        sd_bus_slot_unref(pending.slot);
    sd_bus_slot_unref(asking_slot_);
}

void KeyForwarder::ask_listeners() {
    // One question is under way at a time. However many changes come in meanwhile, the flag makes
    // on_listeners ask just once more.
    if (asking_) {
        ask_again_ = true;
        return;
    }
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(ctx_.bus, &m, kRegistryName, kControllerPath, kControllerInterface,
                                           "GetKeystrokeListeners");
    if (r >= 0)
        r = sd_bus_call_async(ctx_.bus, &asking_slot_, m, on_listeners, this, 0);
    sd_bus_message_unref(m);
    // Set only when the call went out: with no reply to come, nothing would clear it and later
    // questions would be put off for good.
    asking_ = r >= 0;
    ctx_.check(r, "cannot ask for the screen reader's key listeners");
}

int KeyForwarder::on_listeners(sd_bus_message* reply, void* ud, sd_bus_error*) {
    auto* self = static_cast<KeyForwarder*>(ud);
    self->asking_ = false;
    self->asking_slot_ = sd_bus_slot_unref(self->asking_slot_);
    std::size_t count = 0;
    // a(souua(iisi)u(bbb)): only how many there are matters here.
    if (!sd_bus_message_is_method_error(reply, nullptr) &&
        sd_bus_message_enter_container(reply, 'a', "(souua(iisi)u(bbb))") > 0) {
        while (sd_bus_message_skip(reply, "(souua(iisi)u(bbb))") > 0)
            ++count;
    }
    // An error reply leaves the count at 0, so keys go on unasked until a signal or a later answer
    // raises it.
    self->listeners_ = count;
    if (std::exchange(self->ask_again_, false))
        self->ask_listeners();
    return 0;
}

int KeyForwarder::on_listener_signal(sd_bus_message* m, void* ud, sd_bus_error*) {
    auto* self = static_cast<KeyForwarder*>(ud);
    // A new listener hears the very next key; what is left after a removal the registry says.
    if (std::strcmp(sd_bus_message_get_member(m), "KeystrokeListenerRegistered") == 0)
        self->listeners_ = std::max<std::size_t>(self->listeners_, 1);
    self->ask_listeners();
    return 0;
}

int KeyForwarder::on_registry_owner(sd_bus_message* m, void* ud, sd_bus_error*) {
    auto* self = static_cast<KeyForwarder*>(ud);
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0 ||
        std::strcmp(name, kRegistryName) != 0)
        return 0;
    self->listeners_ = 0;
    // An empty new owner means the name has left the bus, so there is nobody to ask and the count
    // stays 0.
    if (new_owner && *new_owner)
        self->ask_listeners();
    return 0;
}

bool KeyForwarder::hear_key(std::uint64_t ticket, const NativeKey& key, std::uint32_t time) {
    // False tells the caller that no answer_key will follow for this ticket.
    if (listeners_ == 0 || pending_.size() >= kMaxPending)
        return false;
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(ctx_.bus, &m, kRegistryName, kControllerPath, kControllerInterface,
                                           "NotifyListenersSync");
    if (r >= 0)
        // The registry reads the code and the modifiers as 16-bit, as GTK sends them.
        r = sd_bus_message_append(
            m, "(uinnisb)", key.pressed ? kKeyPressed : kKeyReleased, static_cast<std::int32_t>(key.keysym),
            static_cast<std::int16_t>(key.keycode), static_cast<std::int16_t>(key.state),
            static_cast<std::int32_t>(time), key.text.c_str(), key.is_text ? 1 : 0);
    // The entry exists before the call because its address is the callback's userdata and its slot
    // field receives the call's slot. Nodes of a std::map stay put, so keys added later do not
    // move it.
    Pending& pending = pending_[ticket];
    pending.self = this;
    pending.ticket = ticket;
    // Past the bound, a tenth of a second, sd-bus delivers an error reply of its own, so on_answer
    // runs for a timeout too.
    if (r >= 0)
        r = sd_bus_call_async(ctx_.bus, &pending.slot, m, on_answer, &pending, kKeyBoundUsec);
    sd_bus_message_unref(m);
    if (r < 0) {
        pending_.erase(ticket);
        ctx_.check(r, "cannot tell the screen reader of a key");
        return false;
    }
    return true;
}

int KeyForwarder::on_answer(sd_bus_message* reply, void* ud, sd_bus_error*) {
    // A copy, because ud points into pending_ and the erase below destroys that entry while its
    // ticket is still needed.
    const Pending pending = *static_cast<Pending*>(ud);
    KeyForwarder* self = pending.self;
    // No answer in time, or an error: the key goes on to its window.
    int consumed = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "b", &consumed) < 0)
        consumed = 0;
    sd_bus_slot_unref(pending.slot);
    self->pending_.erase(pending.ticket);
    self->ctx_.wm.answer_key(pending.ticket, consumed != 0);
    return 0;
}

}  // namespace vwm::a11y
