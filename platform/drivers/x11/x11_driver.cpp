// Opening the display, the screen, surfaces and presenting, the pointer's
// capture and shape, and waiting for events. Top-level changes are in
// x11_top_level.cpp, event handling in x11_events.cpp.
#include "drivers/x11/x11_driver.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/sync.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_keyboard.h"
#include "drivers/x11/x11_resources.h"
#include "gfx/region.h"

namespace vwm {
namespace {

std::string headless_hint(const std::string& what, const std::string& why) {
    return "vantrel: " + what + " (" + why + "); set VWM_DRIVER=headless to run without one";
}

// The primary monitor (RandR 1.5 monitors: the primary one, else the
// first), else the whole root window.
XRect primary_monitor(const X11Connection& conn) {
    const xcb_screen_t& screen = conn.screen();
    const XRect root{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    xcb_connection_t* c = conn.get();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext == nullptr || !ext->present)
        return root;
    xcb_randr_query_version_reply_t* version =
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
    const bool has_monitors =
        version != nullptr &&
        (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
    std::free(version);
    if (!has_monitors)
        return root;
    xcb_randr_get_monitors_reply_t* monitors =
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, conn.root(), 1), nullptr);
    if (monitors == nullptr)
        return root;
    std::optional<XRect> found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width == 0 || m.height == 0)
            continue;  // a bad monitor is no screen
        const XRect r{m.x, m.y, m.width, m.height};
        if (m.primary || !found)
            found = r;
        if (m.primary)
            break;
    }
    std::free(monitors);
    return found.value_or(root);
}

std::optional<X11PixelFormat> pixel_format(const xcb_setup_t& setup, std::uint8_t depth,
                                           const xcb_visualtype_t& v) {
    std::uint8_t bits_per_pixel = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(&setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            bits_per_pixel = it.data->bits_per_pixel;
    }
    if (bits_per_pixel != 32)
        return std::nullopt;
    X11PixelFormat f;
    f.depth = depth;
    f.red_mask = v.red_mask;
    f.green_mask = v.green_mask;
    f.blue_mask = v.blue_mask;
    const bool host_lsb = std::endian::native == std::endian::little;
    f.swap_bytes = (setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != host_lsb;
    return f;
}

// The root visual when it is TrueColor of depth 24, 30 or 32 (pixels of
// other layouts are converted), else the first 24-bit TrueColor visual.
const xcb_visualtype_t* choose_visual(const xcb_screen_t& screen, std::uint8_t* depth) {
    const xcb_visualtype_t* fallback = nullptr;
    std::uint8_t fallback_depth = 0;
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
                continue;
            if (v.data->visual_id == screen.root_visual && d.data->depth >= 24 && d.data->depth <= 32) {
                *depth = d.data->depth;
                return v.data;
            }
            if (fallback == nullptr && d.data->depth == 24) {
                fallback = v.data;
                fallback_depth = d.data->depth;
            }
        }
    }
    *depth = fallback_depth;
    return fallback;
}

}  // namespace

X11Driver::X11Driver(std::unique_ptr<X11Connection> conn, DisplayLost on_lost)
    : conn_(std::move(conn)), on_lost_(std::move(on_lost)), start_(std::chrono::steady_clock::now()) {}

std::unique_ptr<X11Driver> X11Driver::open(const Options& options, DisplayLost on_display_lost,
                                           std::string* error) {
    std::string why;
    auto conn = X11Connection::open(options.display, &why);
    if (!conn) {
        *error = headless_hint("no display available", why);
        return nullptr;
    }
    // A write to a server that has gone away must not kill us: the broken
    // connection is noticed and reported instead.
    ::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<X11Driver> driver(new X11Driver(std::move(conn), std::move(on_display_lost)));
    if (!driver->init(options, &why)) {
        *error = headless_hint("cannot use the display", why);
        return nullptr;
    }
    return driver;
}

bool X11Driver::init(const Options& options, std::string* error) {
    xcb_connection_t* c = conn_->get();
    const xcb_screen_t& screen = conn_->screen();
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = choose_visual(screen, &depth);
    const auto format = visual ? pixel_format(*xcb_get_setup(c), depth, *visual) : std::nullopt;
    if (!format) {
        *error = "the X screen has no 24-bit TrueColor visual";
        return false;
    }
    visual_ = visual->visual_id;
    if (visual_ != screen.root_visual) {
        colormap_ = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen.root, visual_);
    }
    target_.conn = conn_.get();
    target_.format = *format;
    target_.max_request_bytes = options.max_request_bytes != 0
                                    ? options.max_request_bytes
                                    : static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    if (options.shared_memory) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        target_.shm = shm != nullptr && shm->present;
        shm_major_ = target_.shm ? shm->major_opcode : 0;
    }
    // SYNC lets a resizing manager wait for our frames; its version is
    // asked as the extension wants, without waiting for the answer.
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(c, &xcb_sync_id);
    sync_extension_ = sync != nullptr && sync->present;
    if (sync_extension_)
        xcb_discard_reply(c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION).sequence);
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        *error = "no event descriptor for waking up";
        return false;
    }
    std::string why;
    keyboard_ = X11Keyboard::open(c, &why);
    if (!keyboard_) {
        *error = why;
        return false;
    }
    // The root tells us when a window manager starts or stops and when the
    // work area changes.
    const std::uint32_t root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, screen.root, XCB_CW_EVENT_MASK, &root_events);
    geometry_ = X11Geometry(primary_monitor(*conn_));
    update_manager();
    if (conn_->broken()) {
        *error = connection_error_text(xcb_connection_has_error(c));
        return false;
    }
    xcb_flush(c);
    return true;
}

X11Driver::~X11Driver() {
    while (!windows_.empty())
        destroy_window(windows_.begin()->first);
    for (X11PopupPool::Entry& e : popups_.release_all()) {
        e.surface.reset();
        xcb_free_gc(conn_->get(), e.gc);
        xcb_destroy_window(conn_->get(), e.id);
    }
    for (xcb_generic_event_t* e : deferred_)
        std::free(e);
    if (conn_ && !conn_->broken()) {
        xcb_connection_t* c = conn_->get();
        for (xcb_cursor_t cursor : cursors_) {
            if (cursor != 0)
                xcb_free_cursor(c, cursor);
        }
        if (cursor_font_ != 0)
            xcb_close_font(c, cursor_font_);
        if (colormap_ != 0)
            xcb_free_colormap(c, colormap_);
        xcb_flush(c);
    }
    if (wake_fd_ >= 0)
        ::close(wake_fd_);
}

void X11Driver::update_manager() {
    xcb_connection_t* c = conn_->get();
    const xcb_atom_t check = conn_->atoms()._NET_SUPPORTING_WM_CHECK;
    auto read_window = [&](xcb_window_t w) -> xcb_window_t {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t out = 0;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            out = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return out;
    };
    const xcb_window_t child = read_window(conn_->root());
    // The manager's own window names itself; a stale property names a
    // window that is gone or names something else. Its destruction tells
    // us when the manager ends, which may leave the root's property behind.
    bool running = child != 0 && read_window(child) == child;
    if (running && child != manager_window_) {
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        running = conn_->check(xcb_change_window_attributes_checked(c, child, XCB_CW_EVENT_MASK, &events),
                               /*report=*/false);
    }
    manager_window_ = running ? child : 0;
    manager_running_ = running;
    work_area_.reset();
}

Rect X11Driver::read_work_area() const {
    const Rect screen{0, 0, geometry_.screen().cx, geometry_.screen().cy};
    if (!manager_running_)
        return screen;
    xcb_connection_t* c = conn_->get();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, conn_->root(), conn_->atoms()._NET_WORKAREA, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    Rect out = screen;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const XRect desktop0{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                             static_cast<std::int32_t>(std::min<std::uint32_t>(v[2], 65535)),
                             static_cast<std::int32_t>(std::min<std::uint32_t>(v[3], 65535))};
        const Rect area = geometry_.to_platform(desktop0).intersect(screen);
        if (!area.empty())
            out = area;
    }
    std::free(reply);
    return out;
}

int X11Driver::dpi() const {
    // The desktop's resources (what xrdb loads) name the resolution for text.
    xcb_connection_t* c = conn_->get();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, conn_->root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 16),
        nullptr);
    std::optional<int> dpi;
    if (reply != nullptr && reply->format == 8) {
        dpi = xft_dpi(
            std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<std::size_t>(std::max(0, xcb_get_property_value_length(reply)))));
    }
    std::free(reply);
    return dpi.value_or(96);
}

Rect X11Driver::work_area() const {
    if (!work_area_)
        work_area_ = read_work_area();
    return *work_area_;
}

void X11Driver::set_capture(HWND top_level) {
    xcb_connection_t* c = conn_->get();
    const Window* w = find(top_level);
    if (w == nullptr) {
        if (capture_ != 0) {
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        capture_ = 0;
        return;
    }
    capture_ = top_level;
    // Owner events: presses on our other windows still go to them; presses
    // anywhere else come to the capturing window. A refused grab (another
    // client holds one) only means clicks outside are not seen.
    constexpr std::uint16_t mask =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    xcb_discard_reply(c, xcb_grab_pointer(c, 1, w->id, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                          XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
                             .sequence);
    xcb_flush(c);
}

void X11Driver::set_cursor(CursorShape shape) {
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size() || (shape == cursor_ && cursors_[index] != 0))
        return;
    cursor_ = shape;
    xcb_connection_t* c = conn_->get();
    if (cursors_[index] == 0) {
        // Glyphs of the standard cursor font; each glyph's mask is the next one.
        static constexpr std::array<std::uint16_t, 6> glyphs = {68, 52, 116, 108, 134, 136};
        if (cursor_font_ == 0) {
            cursor_font_ = xcb_generate_id(c);
            xcb_open_font(c, cursor_font_, 6, "cursor");
        }
        cursors_[index] = xcb_generate_id(c);
        xcb_create_glyph_cursor(c, cursors_[index], cursor_font_, cursor_font_, glyphs[index],
                                glyphs[index] + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    }
    for (const auto& [hwnd, w] : windows_)
        xcb_change_window_attributes(c, w.id, XCB_CW_CURSOR, &cursors_[index]);
    xcb_flush(c);
}

bool X11Driver::check_connection() {
    if (lost_)
        return false;
    if (!conn_->broken())
        return true;
    lost_ = true;
    if (on_lost_)
        on_lost_(connection_error_text(xcb_connection_has_error(conn_->get())));
    return false;
}

void X11Driver::poll_events(std::vector<InputEvent>& out) {
    if (!check_connection())
        return;
    drain(out);
    xcb_flush(conn_->get());
    check_connection();
}

void X11Driver::wait_events(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    while (out.size() == first_new) {
        if (!check_connection()) {
            out.push_back(event(InputKind::Wake, 0));  // nothing more will come: let the caller look around
            return;
        }
        drain(out);
        if (out.size() != first_new)
            break;
        if (!deferred_.empty())
            continue;  // read while waiting on the server during the drain
        xcb_flush(conn_->get());
        if (!check_connection())
            continue;
        pollfd fds[2] = {{conn_->fd(), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            out.push_back(event(InputKind::Wake, 0));
            return;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            if (::read(wake_fd_, &count, sizeof count) < 0) {
                // Nothing to do: the descriptor is non-blocking and only counts.
            }
            drain(out);
            out.push_back(event(InputKind::Wake, 0));
        }
    }
}

void X11Driver::wake() {
    const std::uint64_t one = 1;
    if (::write(wake_fd_, &one, sizeof one) < 0) {
        // A full counter already wakes the waiter.
    }
}

void X11Driver::sync() {
    xcb_connection_t* c = conn_->get();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    if (xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, cookie, nullptr)) {
        std::free(reply);
        puts_.carried_out(cookie.sequence);
    }
}

xcb_window_t X11Driver::x_window(HWND top_level) const {
    const Window* w = find(top_level);
    return w != nullptr ? w->id : 0;
}

bool X11Driver::uses_shared_memory(HWND top_level) const {
    const Window* w = find(top_level);
    return w != nullptr && w->surface && w->surface->shared();
}

X11Driver::Window* X11Driver::find(HWND hwnd) {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? &it->second : nullptr;
}

const X11Driver::Window* X11Driver::find(HWND hwnd) const {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? &it->second : nullptr;
}

X11Driver::Window* X11Driver::find_x(xcb_window_t id) {
    const auto it = by_id_.find(id);
    return it != by_id_.end() ? find(it->second) : nullptr;
}

InputEvent X11Driver::event(InputKind kind, HWND window) const {
    InputEvent ev;
    ev.kind = kind;
    ev.window = window;
    ev.time = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count());
    return ev;
}

}  // namespace vwm
