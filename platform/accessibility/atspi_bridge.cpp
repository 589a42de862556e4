/*
 * Offers the application's windows on the accessibility bus while the desktop has accessibility
 * switched on. The session bus tells whether it is on and gives the address of the accessibility
 * bus, which is a second connection with its own wait source. After open(), each step is taken in
 * the reply to the one before: status, address, connection, then embedding in the registry. The
 * BusContext exists from bring_up() on, and its presence keeps a second connection from being
 * started. take_down() ends the accessibility side from any stage and leaves the session bus
 * listening, so that it can come up again.
 */
#include "accessibility/atspi_bridge.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "accessibility/bus_context.h"
#include "accessibility/bus_wait_source.h"
#include "accessibility/change_tracker.h"
#include "accessibility/fault_log.h"
#include "accessibility/key_forwarder.h"

namespace vwm::a11y {
namespace {

constexpr const char* kBusName = "org.a11y.Bus";
constexpr const char* kBusPath = "/org/a11y/bus";
constexpr const char* kStatusInterface = "org.a11y.Status";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// Every call that waits for an answer gives up after this.
constexpr std::uint64_t kCallTimeoutUsec = 3'000'000;

// Prefers the name and message of the D-Bus error. Without one it uses the fallback errno, with
// either sign.
std::string error_text(const sd_bus_error* e, int fallback) {
    if (e && sd_bus_error_is_set(e))
        return std::string(e->name) + (e->message ? std::string(": ") + e->message : std::string());
    return std::strerror(fallback < 0 ? -fallback : fallback);
}

class Bridge final : public AccessibilityBridge {
  public:
    // Only the accessibility bus has work to do before a wait, which is sending out gathered
    // changes. The callbacks hold `this`, so the bridge must stay at one address.
    explicit Bridge(WindowManager& wm)
        : wm_(wm),
          session_([] {}, [this](int error) { session_failed(error); }),
          accessibility_([this] { before_wait(); }, [this](int error) { accessibility_failed(error); }) {}

    ~Bridge() override {
        // The wait sources are members whose addresses the driver was given, so they have to be
        // taken from it before they are destroyed.
        take_down();
        wm_.driver().remove_wait_source(&accessibility_);
        wm_.driver().remove_wait_source(&session_);
    }

    // The unique name is filled in by on_connected(), so a connection that is still being set up
    // does not count.
    bool serving() const override { return context_ && !context_->unique_name.empty(); }

    bool open() {
        if (!wm_.driver().add_wait_source(&session_))
            return false;
        // Registered without a bus; one is attached in bring_up(), and another after each later
        // take_down() and restart.
        wm_.driver().add_wait_source(&accessibility_);
        sd_bus* bus = nullptr;
        if (sd_bus_open_user(&bus) < 0)
            return false;
        session_.attach(bus);
        int r =
            sd_bus_add_match_async(bus, nullptr,
                                   "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop."
                                   "DBus',member='NameOwnerChanged',arg0='org.a11y.Bus'",
                                   on_owner_changed, nullptr, this);
        if (r >= 0)
            r = sd_bus_match_signal_async(bus, nullptr, nullptr, kBusPath, kPropertiesInterface,
                                          "PropertiesChanged", on_status_changed, nullptr, this);
        if (r < 0)
            return false;
        // Asked after both matches are requested, so that a change made while the answer is on its
        // way still arrives as a signal.
        ask_status();
        return true;
    }

  private:
    // ---- the session bus: is accessibility on? ----

    sd_bus_message* new_call(const char* interface, const char* member) {
        sd_bus_message* m = nullptr;
        if (sd_bus_message_new_method_call(session_.bus(), &m, kBusName, kBusPath, interface, member) < 0)
            return nullptr;
        // A desktop without the launcher running has accessibility off; it is not started for us.
        sd_bus_message_set_auto_start(m, 0);
        return m;
    }

    void ask_status() {
        sd_bus_message* m = new_call(kPropertiesInterface, "GetAll");
        // Without a slot the pending call belongs to the bus. sd-bus takes its own reference to
        // the message, so ours is dropped whether or not the call went out; dropping a null
        // message does nothing.
        if (m && sd_bus_message_append(m, "s", kStatusInterface) >= 0)
            sd_bus_call_async(session_.bus(), nullptr, m, on_status, this, kCallTimeoutUsec);
        sd_bus_message_unref(m);
    }

    // Reads IsEnabled and ScreenReaderEnabled from an a{sv}, skipping the
    // others; a malformed dictionary changes nothing.
    int read_status(sd_bus_message* m) {
        // Starts from the present values because a change signal may carry just one of the two: a
        // dictionary with only ScreenReaderEnabled leaves IsEnabled as it was.
        bool enabled = is_enabled_;
        bool screen_reader = screen_reader_;
        int r = sd_bus_message_enter_container(m, 'a', "{sv}");
        if (r < 0)
            return r;
        // Gives 0 at the end of the array and a negative value on an error. Both end the loop, and
        // the test after it tells them apart.
        while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
            const char* name = nullptr;
            if ((r = sd_bus_message_read(m, "s", &name)) < 0)
                return r;
            bool* flag = std::strcmp(name, "IsEnabled") == 0             ? &enabled
                         : std::strcmp(name, "ScreenReaderEnabled") == 0 ? &screen_reader
                                                                         : nullptr;
            if (flag) {
                // sd-bus writes a D-Bus boolean into an int; a bool here would be too small.
                int value = 0;
                if ((r = sd_bus_message_read(m, "v", "b", &value)) < 0)
                    return r;
                *flag = value != 0;
            } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
                return r;
            }
            // sd-bus will not leave a container with something unread in it, which is why values
            // of other names are skipped above.
            if ((r = sd_bus_message_exit_container(m)) < 0)
                return r;
        }
        if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0)
            return r;
        is_enabled_ = enabled;
        screen_reader_ = screen_reader;
        return 0;
    }

    static int on_status(sd_bus_message* reply, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        // No launcher, or no status: accessibility is off until one appears.
        if (sd_bus_message_is_method_error(reply, nullptr))
            return 0;
        if (self->read_status(reply) < 0)
            return 0;
        self->apply_status();
        return 0;
    }

    static int on_status_changed(sd_bus_message* m, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        const char* interface = nullptr;
        // The match is on the path and the properties interface, so changes to other interfaces of
        // the same object come here too.
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::strcmp(interface, kStatusInterface) != 0)
            return 0;
        if (self->read_status(m) < 0)
            return 0;
        self->apply_status();
        return 0;
    }

    static int on_owner_changed(sd_bus_message* m, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0)
            return 0;
        // The flags were the word of the launcher that went. A new one is asked afresh, and its
        // answer sets them.
        self->is_enabled_ = self->screen_reader_ = false;
        if (new_owner && *new_owner) {
            self->ask_status();
        } else {
            // The launcher went, and the bus with it. A bus that died first
            // is reported: its hang-up may wait behind this notice in the
            // same wake, and closing it here would lose it.
            self->accessibility_.dispatch();
            self->take_down();
        }
        return 0;
    }

    void apply_status() {
        const bool on = is_enabled_ || screen_reader_;
        // Status may be told several times over; with a connection or a pending question there is
        // nothing more to do.
        if (on && !context_ && !asking_address_) {
            sd_bus_message* m = new_call(kBusName, "GetAddress");
            // Set only when the call went out, since nothing but its reply clears the flag.
            if (m && sd_bus_call_async(session_.bus(), nullptr, m, on_address, this, kCallTimeoutUsec) >= 0)
                asking_address_ = true;
            sd_bus_message_unref(m);
        } else if (!on) {
            take_down();
        }
    }

    static int on_address(sd_bus_message* reply, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        // Cleared before the reply is looked at, so that after a failure the next status change
        // can ask again.
        self->asking_address_ = false;
        const char* address = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "s", &address) < 0) {
            // A reply of the wrong form carries no D-Bus error, and is then reported with the text
            // of EBADMSG.
            self->faults_.report(Fault::AccessibilityBus,
                                 "no accessibility bus address (" +
                                     error_text(sd_bus_message_get_error(reply), EBADMSG) + ")");
            return 0;
        }
        // Accessibility may have been switched off while the address was on its way.
        if (self->is_enabled_ || self->screen_reader_)
            self->bring_up(address);
        return 0;
    }

    void session_failed(int error) {
        faults_.report(Fault::SessionBus, std::string("lost the session bus (") + std::strerror(-error) +
                                              "); accessibility stays off");
        // Without the session bus nobody could tell us to stop, so the accessibility side ends
        // with it.
        take_down();
    }

    // ---- the accessibility bus ----

    void bring_up(const char* address) {
        sd_bus* bus = nullptr;
        int r = sd_bus_new(&bus);
        if (r >= 0)
            r = sd_bus_set_address(bus, address);
        // Both settings have to be made before the start: the first makes sd-bus greet the bus
        // daemon and get a unique name, the second asks for a local signal once that is done.
        // sd_bus_start() does not wait for it.
        if (r >= 0)
            r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0)
            r = sd_bus_set_connected_signal(bus, 1);
        if (r >= 0)
            r = sd_bus_start(bus);
        if (r < 0) {
            // Until attach() the bus is ours to free, and it may still be null if sd_bus_new()
            // failed. From then on it goes through accessibility_ in take_down().
            sd_bus_close_unref(bus);
            faults_.report(Fault::AccessibilityBus, std::string("cannot connect to the accessibility bus (") +
                                                        std::strerror(-r) + ")");
            return;
        }
        accessibility_.attach(bus);
        // Comes before everything that is given a reference to it: the tracker, the objects and
        // later the key forwarder.
        context_ = std::make_unique<BusContext>(wm_, faults_);
        context_->bus = bus;
        tracker_ = std::make_unique<ChangeTracker>(*context_);
        r = add_accessible_objects(*context_);
        if (r >= 0)
            r = add_cache_object(*context_);
        // The signal is handed out when the bus is processed, not from within sd_bus_start(), so
        // asking for it here is early enough.
        if (r >= 0)
            r = sd_bus_match_signal_async(bus, nullptr, "org.freedesktop.DBus.Local",
                                          "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                                          "Connected", on_connected, nullptr, this);
        if (r < 0) {
            faults_.report(Fault::AccessibilityBus,
                           std::string("cannot offer the objects (") + std::strerror(-r) + ")");
            take_down();
        }
    }

    static int on_connected(sd_bus_message*, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        BusContext* ctx = self->context_.get();
        const char* unique = nullptr;
        if (!ctx || sd_bus_get_unique_name(ctx->bus, &unique) < 0)
            return 0;
        ctx->unique_name = unique;
        // The tracker takes in what is there before it becomes the observer, so no change reaches
        // it ahead of that.
        self->tracker_->remember_all();
        self->wm_.set_accessibility_observer(self->tracker_.get());
        self->keys_ = std::make_unique<KeyForwarder>(*ctx);
        self->wm_.set_key_listener(self->keys_.get());
        sd_bus_message* m = nullptr;
        // Gives the registry our bus name and root path. The answer names the desktop object the
        // application was placed under, and is awaited in on_embedded() so that windows go on
        // working meanwhile.
        int r = sd_bus_message_new_method_call(ctx->bus, &m, kRegistryName, kRootPath,
                                               "org.a11y.atspi.Socket", "Embed");
        if (r >= 0)
            r = sd_bus_message_append(m, "(so)", unique, kRootPath);
        if (r >= 0)
            r = sd_bus_call_async(ctx->bus, nullptr, m, on_embedded, self, kCallTimeoutUsec);
        sd_bus_message_unref(m);
        // A failure here is only reported: the objects stay on the bus and the observer stays set.
        if (r < 0)
            self->faults_.report(
                Fault::Registry,
                std::string("cannot ask the registry to embed the application (") + std::strerror(-r) + ")");
        return 0;
    }

    static int on_embedded(sd_bus_message* reply, void* ud, sd_bus_error*) {
        auto* self = static_cast<Bridge*>(ud);
        BusContext* ctx = self->context_.get();
        const char *name = nullptr, *path = nullptr;
        if (!ctx)
            return 0;
        if (sd_bus_message_is_method_error(reply, nullptr) ||
            sd_bus_message_read(reply, "(so)", &name, &path) < 0) {
            // The objects still answer whoever finds them; a registry that comes later re-reads the bus.
            self->faults_.report(Fault::Registry,
                                 "the accessibility registry did not embed the application (" +
                                     error_text(sd_bus_message_get_error(reply), EBADMSG) + ")");
            return 0;
        }
        ctx->desktop_name = name;
        ctx->desktop_path = path;
        return 0;
    }

    void before_wait() {
        // There is no tracker while accessibility is off, and the hook has nothing to send then.
        if (tracker_)
            tracker_->flush();
    }

    void accessibility_failed(int error) {
        faults_.report(Fault::AccessibilityBus, std::string("lost the accessibility bus (") +
                                                    std::strerror(-error) + "); VANTREL goes on without it");
        take_down();
    }

    // Has to be fit to run twice and at any stage: a lost bus calls it, then perhaps the
    // launcher's going, then the destructor. The window manager's pointers are cleared before the
    // objects they point to are destroyed, and the context goes last because the others refer to
    // it. A pending address question is left alone; its reply finds the flags off.
    void take_down() {
        if (wm_.find(HWND_DESKTOP)) {
            wm_.set_accessibility_observer(nullptr);
            wm_.set_key_listener(nullptr);  // the keys it holds go on
        }
        keys_.reset();
        tracker_.reset();
        accessibility_.close();
        context_.reset();
    }

    WindowManager& wm_;
    FaultLog faults_;
    BusWaitSource session_;
    BusWaitSource accessibility_;
    // Declared in the order they are built, so that destruction, which runs backwards, also drops
    // the context after the two that refer to it.
    std::unique_ptr<BusContext> context_;
    std::unique_ptr<ChangeTracker> tracker_;
    std::unique_ptr<KeyForwarder> keys_;
    bool is_enabled_ = false;
    bool screen_reader_ = false;
    // True from sending GetAddress until its reply, whatever that reply says.
    bool asking_address_ = false;
};

}  // namespace

std::unique_ptr<AccessibilityBridge> start_atspi_bridge(WindowManager& wm) {
    auto bridge = std::make_unique<Bridge>(wm);
    // Success means only that the session bus was reached and the questions were sent; serving()
    // stays false until the accessibility bus has connected.
    if (!bridge->open())
        return nullptr;
    return bridge;
}

}  // namespace vwm::a11y
