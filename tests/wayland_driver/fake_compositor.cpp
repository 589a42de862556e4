/*
 * Runs a minimal Wayland server on its own thread, with a socket in a private temporary directory.
 * The bind functions attach request tables to each client's resources; those handlers either
 * ignore a request or, for xdg_wm_base, answer it with a fatal protocol error. The constructor
 * finishes all setup before the thread starts, since from then on the display belongs to that
 * thread. The destructor wakes the loop through an eventfd, joins the thread and only then takes
 * the display apart.
 */
#include "fake_compositor.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>

#include "xdg-shell-server-protocol.h"

namespace vwm::testing {
namespace {

void destroy_resource(wl_client*, wl_resource* r) {
    wl_resource_destroy(r);
}

// A surface that takes every request and does nothing with it.
void attach(wl_client*, wl_resource*, wl_resource*, int32_t, int32_t) {}
void damage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
// The callback is created because the client has already allocated its id, but its done event is
// never sent. A client that waits for it before drawing again gets no further frame.
void frame(wl_client* c, wl_resource* r, uint32_t id) {
    wl_resource_create(c, &wl_callback_interface, 1, id);
    (void)r;
}
void set_region(wl_client*, wl_resource*, wl_resource*) {}
void commit(wl_client*, wl_resource*) {}
void set_int(wl_client*, wl_resource*, int32_t) {}
// Entries follow the protocol's request order, so handlers with the same signature are shared:
// set_region serves the opaque and input regions, set_int the buffer transform and scale. The null
// last entry is out of reach while the global is offered at version 4.
const struct wl_surface_interface kSurface = {destroy_resource, attach,     damage, frame,
                                              set_region,       set_region, commit, set_int,
                                              set_int,          damage,     nullptr};  // offset: version 5

void region_rect(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
const struct wl_region_interface kRegion = {destroy_resource, region_rect, region_rect};

// The surface takes its parent's version, which holds it to the version the client bound.
void create_surface(wl_client* c, wl_resource* r, uint32_t id) {
    wl_resource* s = wl_resource_create(c, &wl_surface_interface, wl_resource_get_version(r), id);
    wl_resource_set_implementation(s, &kSurface, nullptr, nullptr);
}
void create_region(wl_client* c, wl_resource* r, uint32_t id) {
    wl_resource* s = wl_resource_create(c, &wl_region_interface, wl_resource_get_version(r), id);
    wl_resource_set_implementation(s, &kRegion, nullptr, nullptr);
}
const struct wl_compositor_interface kCompositor = {create_surface, create_region};

void bind_compositor(wl_client* c, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(c, &wl_compositor_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kCompositor, nullptr, nullptr);
}

// A posted error is fatal to the client's connection, so no resource is made for the new id.
void create_positioner(wl_client* c, wl_resource* r, uint32_t id) {
    (void)c;
    (void)id;
    wl_resource_post_error(r, XDG_WM_BASE_ERROR_INVALID_POSITIONER, "%s", FakeCompositor::kRefusal);
}
void get_xdg_surface(wl_client* c, wl_resource* r, uint32_t id, wl_resource*) {
    (void)c;
    (void)id;
    wl_resource_post_error(r, XDG_WM_BASE_ERROR_ROLE, "%s", FakeCompositor::kRefusal);
}
void pong(wl_client*, wl_resource*, uint32_t) {}
const struct xdg_wm_base_interface kWmBase = {destroy_resource, create_positioner, get_xdg_surface, pong};

void bind_wm_base(wl_client* c, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(c, &xdg_wm_base_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kWmBase, nullptr, nullptr);
}

// The server's own complaints are the test's business, not its output.
void quiet(const char*, va_list) {}

// Runs on the server's thread, from inside its loop. The eventfd is left unread because the loop
// ends here.
int stop(int, uint32_t, void* data) {
    wl_display_terminate(static_cast<wl_display*>(data));
    return 0;
}

}  // namespace

// An early return leaves the socket name empty and the thread unstarted; the destructor copes with
// each such partial state.
FakeCompositor::FakeCompositor(Mode mode) {
    char dir[] = "/tmp/vwm-fake-wl-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        return;
    dir_ = dir;
    wl_log_set_handler_server(quiet);
    display_ = wl_display_create();
    const std::string path = dir_ + "/wayland-fake";
    if (display_ == nullptr || wl_display_add_socket(display_, path.c_str()) != 0)
        return;
    wl_display_init_shm(display_);
    wl_global_create(display_, &wl_compositor_interface, 4, nullptr, bind_compositor);
    if (mode == Mode::RefusesSurfaces)
        wl_global_create(display_, &xdg_wm_base_interface, 2, nullptr, bind_wm_base);
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    stop_source_ = wl_event_loop_add_fd(wl_display_get_event_loop(display_), stop_fd_, WL_EVENT_READABLE,
                                        stop, display_);
    socket_ = path;
    thread_ = std::thread([d = display_] { wl_display_run(d); });
}

FakeCompositor::~FakeCompositor() {
    if (thread_.joinable()) {
        // An eventfd takes an eight-byte count. It stays readable until read, so a write made
        // before the thread has entered its loop is not lost.
        const std::uint64_t one = 1;
        if (::write(stop_fd_, &one, sizeof one) < 0) {
            // The thread is joined below either way.
        }
        thread_.join();
    }
    // The source belongs to the display's event loop, so it goes before the display does.
    if (stop_source_ != nullptr)
        wl_event_source_remove(stop_source_);
    if (display_ != nullptr) {
        // Destroying the display does not destroy its clients, so they are ended first.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    if (stop_fd_ >= 0)
        ::close(stop_fd_);
    // The error code overload reports failure without throwing, which matters in a destructor.
    std::error_code ec;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ec);
}

}  // namespace vwm::testing
