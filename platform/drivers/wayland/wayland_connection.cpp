/*
 * Opens the connection to the compositor, binds the globals the registry announces and keeps track
 * of the outputs. open() waits for one roundtrip, during which on_global() fills the connection's
 * pointers; later announcements and removals arrive through the same listener. Output events
 * collect in an output's `next` and become its `state` on done, after which outputs_changed is
 * called if set. The last line libwayland logged is kept aside, because why() takes the text of a
 * protocol error from it.
 */
#include "drivers/wayland/wayland_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "drivers/wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "drivers/wayland/protocols/viewporter-client-protocol.h"
#include "drivers/wayland/protocols/xdg-activation-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-decoration-unstable-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-output-unstable-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"

namespace vwm {
namespace {

// libwayland has one client log handler for the whole process, so the kept line is shared by every
// connection and guarded by this mutex.
std::mutex log_mutex;
std::string log_text;

// Keeps only the latest message, cut to 511 characters. The trailing newline goes because why()
// puts the text at the end of its own sentence.
void keep_log(const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::lock_guard lock(log_mutex);
    log_text = text;
}

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    // Binding above the offered version is a protocol error, and binding above the wanted one
    // could bring events the listeners have no entry for. A compositor offering xdg_wm_base 6 is
    // thus bound at 2. The cast is unchecked: T must be the type that belongs to `interface`.
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);  // answered at once, whatever the application does
}
const xdg_wm_base_listener kWmBaseListener = {ping};

void output_geometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t, const char*, const char*, std::int32_t transform) {
    auto* o = static_cast<WaylandOutput*>(data);
    // Only quarter turns swap the sides; a half turn or a plain flip leaves width and height as
    // they are.
    o->next.rotated = transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
                      transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
                      transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}
void output_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                 std::int32_t) {
    auto* o = static_cast<WaylandOutput*>(data);
    // An output may list modes it is not using; those are skipped, and so is an empty size,
    // leaving the last good mode in place.
    if ((flags & WL_OUTPUT_MODE_CURRENT) && width > 0 && height > 0)
        o->next.mode = Size{width, height};
}
// An output's events come as one change, ended by its done; xdg-output's
// logical size comes before it (or, from xdg-output 3 on, with it).
void output_done(void* data, wl_output*) {
    auto* o = static_cast<WaylandOutput*>(data);
    // Copied, not moved or reset: a later batch that brings only a new scale still has the mode
    // and logical size told before.
    o->state = o->next;
    if (o->connection->outputs_changed)
        o->connection->outputs_changed();
}
void output_scale(void* data, wl_output*, std::int32_t factor) {
    static_cast<WaylandOutput*>(data)->next.integer_scale = factor >= 1 && factor <= 8 ? factor : 1;
}
// Outputs are bound at version 2 at most, which sends neither of these events; the functions fill
// the listener's last entries.
void output_name(void*, wl_output*, const char*) {}
void output_description(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {output_geometry, output_mode, output_done,
                                            output_scale,    output_name, output_description};

// Not needed, but the entry must not be null: libwayland aborts when an event finds an empty
// listener slot.
void logical_position(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void logical_size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    if (width > 0 && height > 0)
        static_cast<WaylandOutput*>(data)->next.logical = Size{width, height};
}
void xdg_output_done(void* data, zxdg_output_v1*) {
    // output_done() does not use its second argument, so null will do.
    output_done(data, nullptr);  // before version 3 its own done ends its part
}
void xdg_output_name(void*, zxdg_output_v1*, const char*) {}
void xdg_output_description(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {logical_position, logical_size, xdg_output_done,
                                                    xdg_output_name, xdg_output_description};

}  // namespace

void capture_wayland_log() {
    wl_log_set_handler_client(keep_log);
}

// Returns a copy made under the lock, so a message logged later cannot change the caller's string.
std::string last_wayland_log() {
    const std::lock_guard lock(log_mutex);
    return log_text;
}

// On failure this returns nullptr with the reason in *error, which must not be null. Whatever was
// already bound is released by the destructor as `conn` goes out of scope.
std::unique_ptr<WaylandConnection> WaylandConnection::open(const char* display, std::string* error) {
    capture_wayland_log();
    std::unique_ptr<WaylandConnection> conn(new WaylandConnection());
    conn->display_ = wl_display_connect(display);
    if (conn->display_ == nullptr) {
        // The same fallback libwayland uses for a null name, so the message tells which socket was
        // tried.
        const char* name = display != nullptr ? display : std::getenv("WAYLAND_DISPLAY");
        *error = std::string("cannot connect to the Wayland compositor ") +
                 (name != nullptr ? name : "wayland-0") + ": " + std::strerror(errno);
        return nullptr;
    }
    conn->registry_ = wl_display_get_registry(conn->display_);
    static const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry_add_listener(conn->registry_, &listener, conn.get());
    // The registry announces the existing globals before it answers the roundtrip, so on_global()
    // has seen them all when this returns. Outputs bound along the way reply only afterwards:
    // their state needs a further roundtrip.
    if (wl_display_roundtrip(conn->display_) < 0) {
        *error = conn->why();
        return nullptr;
    }
    // No window can be shown without these three. The other globals may stay null, and their users
    // have to check, as ask_activation() does for activation.
    if (conn->wm_base == nullptr || conn->shm == nullptr || conn->compositor == nullptr) {
        *error = std::string("the compositor offers no ") +
                 (conn->compositor == nullptr ? "wl_compositor"
                  : conn->wm_base == nullptr  ? "xdg_wm_base (xdg-shell)"
                                              : "wl_shm (shared-memory buffers)") +
                 ", which every window needs";
        return nullptr;
    }
    return conn;
}

// Also runs for a connection that open() gave up halfway, hence the null checks. Objects go before
// the managers they came from, and the registry and display last, since a proxy cannot be used
// once its display is gone.
WaylandConnection::~WaylandConnection() {
    for (auto& o : outputs) {
        if (o->xdg_output != nullptr)
            zxdg_output_v1_destroy(o->xdg_output);
        wl_output_destroy(o->output);
    }
    if (output_manager != nullptr)
        zxdg_output_manager_v1_destroy(output_manager);
    if (activation != nullptr)
        xdg_activation_v1_destroy(activation);
    if (viewporter != nullptr)
        wp_viewporter_destroy(viewporter);
    if (fractional_scale != nullptr)
        wp_fractional_scale_manager_v1_destroy(fractional_scale);
    if (decorations != nullptr)
        zxdg_decoration_manager_v1_destroy(decorations);
    if (wm_base != nullptr)
        xdg_wm_base_destroy(wm_base);
    if (seat != nullptr)
        wl_seat_destroy(seat);
    if (shm != nullptr)
        wl_shm_destroy(shm);
    if (compositor != nullptr)
        wl_compositor_destroy(compositor);
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (display_ != nullptr) {
        // The destroy requests above are only queued; this sends them before the socket closes.
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
}

// The first global of a kind is taken and further ones are ignored, except for outputs, where each
// gets its own entry.
void WaylandConnection::on_global(void* data, wl_registry* registry, std::uint32_t name,
                                  const char* interface, std::uint32_t version) {
    auto* c = static_cast<WaylandConnection*>(data);
    const std::string_view i(interface);
    if (i == wl_compositor_interface.name && c->compositor == nullptr) {
        // Kept because requests depend on it: commit() uses wl_surface_damage_buffer only from
        // version 4.
        c->compositor_version = std::min<std::uint32_t>(version, 4);
        c->compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (i == wl_shm_interface.name && c->shm == nullptr) {
        c->shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (i == wl_seat_interface.name && c->seat_name_ == 0) {
        // The seat is only noted here and bound by bind_seat(). A seat announces its capabilities
        // as soon as it is bound, and libwayland drops events for a proxy without a listener, so
        // the listener has to be added before the next dispatch.
        c->seat_version = std::min<std::uint32_t>(version, 5);
        c->seat_name_ = name;
    } else if (i == xdg_wm_base_interface.name && c->wm_base == nullptr) {
        c->wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(c->wm_base, &kWmBaseListener, nullptr);
    } else if (i == zxdg_decoration_manager_v1_interface.name && c->decorations == nullptr) {
        c->decorations = bind<zxdg_decoration_manager_v1>(registry, name,
                                                          &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (i == wp_fractional_scale_manager_v1_interface.name && c->fractional_scale == nullptr) {
        c->fractional_scale = bind<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (i == wp_viewporter_interface.name && c->viewporter == nullptr) {
        c->viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (i == xdg_activation_v1_interface.name && c->activation == nullptr) {
        c->activation = bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (i == zxdg_output_manager_v1_interface.name && c->output_manager == nullptr) {
        c->output_manager =
            bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
        // Globals come in no fixed order. Outputs announced before the manager are caught up with
        // here; those after it get their xdg_output in add_output().
        for (auto& o : c->outputs)
            c->watch_output(*o);
    } else if (i == wl_output_interface.name) {
        c->add_output(name, version);
    }
}

void WaylandConnection::on_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto* c = static_cast<WaylandConnection*>(data);
    // An output unplugged; the screen stays what it was at the start.
    for (auto it = c->outputs.begin(); it != c->outputs.end(); ++it) {
        // Only outputs are looked up, so the removal of any other global has no effect here.
        if ((*it)->name != name)
            continue;
        if ((*it)->xdg_output != nullptr)
            zxdg_output_v1_destroy((*it)->xdg_output);
        wl_output_destroy((*it)->output);
        // This frees the WaylandOutput, so a pointer obtained from output_of() is dead from here
        // on. The callback comes after it and sees the shortened list; returning at once avoids
        // using the invalidated iterator.
        c->outputs.erase(it);
        if (c->outputs_changed)
            c->outputs_changed();
        return;
    }
}

void WaylandConnection::add_output(std::uint32_t name, std::uint32_t version) {
    auto o = std::make_unique<WaylandOutput>();
    o->connection = this;
    o->name = name;
    o->output = bind<wl_output>(registry_, name, &wl_output_interface, version, 2);
    // The listeners keep this raw address, so the object must not move. Growing the vector moves
    // only the unique_ptr, never the output itself.
    wl_output_add_listener(o->output, &kOutputListener, o.get());
    watch_output(*o);
    outputs.push_back(std::move(o));
}

void WaylandConnection::watch_output(WaylandOutput& o) {
    // Called from both add_output() and on_global(), so it does nothing while the manager is
    // unknown or when the output is already watched.
    if (output_manager == nullptr || o.xdg_output != nullptr)
        return;
    o.xdg_output = zxdg_output_manager_v1_get_xdg_output(output_manager, o.output);
    zxdg_output_v1_add_listener(o.xdg_output, &kXdgOutputListener, &o);
}

// Repeated calls return the same seat; the result is nullptr when none was announced.
wl_seat* WaylandConnection::bind_seat() {
    if (seat == nullptr && seat_name_ != 0)
        seat = bind<wl_seat>(registry_, seat_name_, &wl_seat_interface, seat_version, 5);
    return seat;
}

// Matches by proxy address. A null or since removed output gives nullptr, so callers must check.
const WaylandOutput* WaylandConnection::output_of(const wl_output* output) const {
    for (const auto& o : outputs) {
        if (o->output == output)
            return o.get();
    }
    return nullptr;
}

// Needs a display that did connect. The error libwayland recorded decides the wording, and only
// EPROTO has protocol details to ask for.
std::string WaylandConnection::why() const {
    const int code = wl_display_get_error(display_);
    if (code == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t error = wl_display_get_protocol_error(display_, &interface, &id);
        std::string text = std::string("the compositor reported a protocol error on ") +
                           (interface ? interface->name : "an unknown object") + " (error " +
                           std::to_string(error) + ")";
        // libwayland said "interface@id: error N: message"; the message is the compositor's.
        std::string said = last_wayland_log();
        // From "wl_surface@12: error 3: bad size" with error 3, what follows the marker is "bad
        // size". If the marker is absent, the whole kept line is appended.
        const std::string marker = "error " + std::to_string(error) + ": ";
        if (const std::size_t at = said.find(marker); at != std::string::npos)
            said = said.substr(at + marker.size());
        if (!said.empty())
            text += ": " + said;
        return text;
    }
    if (code == 0)
        return "the compositor did not answer";
    // Our own descriptors ran out (a message's file descriptor could not be
    // taken in): not the compositor's doing.
    if (code == EMFILE || code == ENFILE)
        return std::string("the connection broke: ") + std::strerror(code);
    return std::string("the compositor closed the connection: ") + std::strerror(code);
}

}  // namespace vwm
