// Opening the display: the visual our windows use, the extensions, the
// keyboard and whether a window manager runs; closing it; the resolution
// for text, the pointer's shape, root coordinates for the screen reader,
// and finding our windows. Waiting for events is in x11_event_wait.cpp,
// top-level changes in x11_top_level.cpp, event handling in x11_events.cpp.
#include "drivers/x11/x11_driver.h"

#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/sync.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/pure/x11_resources.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_keyboard.h"
#include "gfx/region.h"

namespace vwm {
namespace {

std::string headless_hint(const std::string& what, const std::string& why) {
    return what + " (" + why + "); set VWM_DRIVER=headless to run without one";
}

// The layout of pixels sent to the server, or nullopt unless it stores this depth in 32 bits per
// pixel. A depth the server does not list leaves bits_per_pixel at 0 and is refused the same way.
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
    // Bytes are swapped only when server and host differ: a little-endian host with an LSB-first
    // server compares true with true and swaps nothing, with an MSB-first server it swaps.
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
            // Only the first candidate is kept, and the search goes on because the root visual may
            // be listed later. With neither found the result is nullptr and the depth 0.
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
    : PollingDriver(std::move(on_lost)), conn_(std::move(conn)) {}

std::unique_ptr<X11Driver> X11Driver::open(const Options& options, DisplayLost on_display_lost,
                                           std::string* error) {
    std::string why;
    auto conn = X11Connection::open(options.display, &why);
    if (!conn) {
        *error = headless_hint("no display available", why);
        return nullptr;
    }
    std::unique_ptr<X11Driver> driver(new X11Driver(std::move(conn), std::move(on_display_lost)));
    // When init fails, the half-opened driver is destroyed on return, so the destructor must cope
    // with whatever init had not yet made.
    if (!driver->init(options, &why)) {
        *error = headless_hint("cannot use the display", why);
        return nullptr;
    }
    return driver;
}

// Sets up the driver in the order its parts depend on each other: the visual and pixel format, the
// limits and extensions for drawing, the keyboard, then the state of the desktop. On false, *error
// holds the reason and the driver must not be used.
bool X11Driver::init(const Options& options, std::string* error) {
    on_frame_destroyed_ = options.on_frame_destroyed;
    read_startup_id();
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
    // A window whose visual differs from its parent's cannot inherit the parent's colormap; the
    // server would answer its creation with BadMatch. With the root visual no colormap of our own
    // is needed.
    if (visual_ != screen.root_visual) {
        colormap_ = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen.root, visual_);
    }
    target_.conn = conn_.get();
    target_.format = *format;
    // xcb gives the limit in units of four bytes, hence the factor: 65535 units are 262140 bytes.
    // A nonzero option takes its place.
    target_.max_request_bytes = options.max_request_bytes != 0
                                    ? options.max_request_bytes
                                    : static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    if (options.shared_memory) {
        // The reply belongs to xcb's cache and must not be freed. X11Connection::open has
        // prefetched it, so this normally costs no extra round trip.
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
    if (!wake_.valid()) {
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
    // The events are selected before the properties are read, so a change that comes after the
    // reading is still announced.
    xcb_change_window_attributes(c, screen.root, XCB_CW_EVENT_MASK, &root_events);
    // What start-up reads of the display is asked at once: one round trip.
    const auto root_check = ask_manager_check();
    const auto resources = ask_resources();
    const MonitorQueries monitors = ask_monitors();
    read_resources(resources);
    read_monitors(monitors);
    // This comes after the other replies are read because it may need a second round trip, to the
    // window the root property names.
    update_manager(root_check);
    make_client_leader();
    // On a broken connection the reply calls above give nullptr, which reads as absent properties
    // and default values, so the failure has to be looked for here.
    if (conn_->broken()) {
        *error = connection_error_text(xcb_connection_has_error(c));
        return false;
    }
    xcb_flush(c);
    return true;
}

// Takes the windows down while the connection still stands: top-levels first, then pooled popups,
// then what they shared, such as the cursors and the colormap.
X11Driver::~X11Driver() {
    // The loop ends only because destroy_top_level removes its entry from windows_; begin() is
    // taken afresh each time, since the removal invalidates the old iterator.
    while (!windows_.empty())
        destroy_top_level(windows_.begin()->first);
    for (X11PopupPool::Entry& e : popups_.release_all()) {
        // The surface goes before the graphics context and the window it was used with.
        e.surface.reset();
        xcb_free_gc(conn_->get(), e.gc);
        xcb_destroy_window(conn_->get(), e.id);
    }
    deferred_.clear();
    if (conn_ && !conn_->broken()) {
        xcb_connection_t* c = conn_->get();
        // The theme frees its cursors and font through the connection, so it is dropped while
        // conn_ is still open.
        cursor_theme_.reset();
        if (colormap_ != 0)
            xcb_free_colormap(c, colormap_);
        if (leader_ != 0)
            xcb_destroy_window(c, leader_);
        // xcb only queues requests, so the ones above are sent here.
        xcb_flush(c);
    }
}

// The client leader: a window of ours that is never shown and says who we
// are, which every top-level names, so that a manager treats the main
// window and its dialogs as one application.
void X11Driver::make_client_leader() {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    leader_ = xcb_generate_id(c);
    // An input-only window must have depth 0 and no border, or the server refuses it; it is never
    // mapped, so its place and size do not matter.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, leader_, conn_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The leader carries the property too, naming itself, which is how a leader is recognised.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader_, a.WM_CLIENT_LEADER, XCB_ATOM_WINDOW, 32, 1,
                        &leader_);
    const std::string cls = wm_class();
    // The size counts both zero bytes, which are part of the value.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(cls.size()), cls.data());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader_, a._NET_WM_PID, XCB_ATOM_CARDINAL, 32, 1, &pid);
}

namespace {

// The window a property reply holds, or 0 when the reply is missing, has another format or is too
// short. Takes over the reply and frees it, so the caller must not use it afterwards.
xcb_window_t window_in(xcb_get_property_reply_t* reply) {
    xcb_window_t out = 0;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        out = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return out;
}

}  // namespace

// Only sends the request; the cookie must go to update_manager, which collects the reply. The
// final 1 is a length in 32-bit units, enough for one window id.
xcb_get_property_cookie_t X11Driver::ask_manager_check() const {
    return xcb_get_property(conn_->get(), 0, conn_->root(), conn_->atoms()._NET_SUPPORTING_WM_CHECK,
                            XCB_ATOM_WINDOW, 0, 1);
}

void X11Driver::update_manager() {
    update_manager(ask_manager_check());
}

// Works out whether a window manager runs, from the root's property and the window it names, then
// acts on the change since the last call. A manager that ends starts the waiting time of
// managers_changing_hands; one that appears after that ends the wait through
// settle_manager_change.
void X11Driver::update_manager(xcb_get_property_cookie_t root_check) {
    xcb_connection_t* c = conn_->get();
    const xcb_atom_t check = conn_->atoms()._NET_SUPPORTING_WM_CHECK;
    const xcb_window_t child = window_in(xcb_get_property_reply(c, root_check, nullptr));
    // The manager's own window names itself; a stale property names a
    // window that is gone or names something else. Its destruction tells
    // us when the manager ends, which may leave the root's property behind.
    bool running = false;
    if (child != 0) {
        // Watched from now on; the answer comes after the event mask is set,
        // and a window that is gone fails both, the failure expected.
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const xcb_void_cookie_t watch =
            xcb_change_window_attributes_checked(c, child, XCB_CW_EVENT_MASK, &events);
        const auto named = xcb_get_property(c, 0, child, check, XCB_ATOM_WINDOW, 0, 1);
        running = window_in(xcb_get_property_reply(c, named, nullptr)) == child;
        // The reply just read came after the answer to the watch request, so this check does not
        // wait again. It also collects the expected error, which would otherwise stay with xcb.
        // Without a working watch we would miss the manager's end, so it then counts as not
        // running.
        if (xcb_generic_error_t* error = xcb_request_check(c, watch)) {
            std::free(error);
            running = false;
        }
    }
    const bool was_running = manager_running_;
    manager_window_ = running ? child : 0;
    manager_running_ = running;
    // The work area is the manager's to announce, so what was known of it is dropped at each
    // check.
    work_area_.reset();
    // Only the step from running to not running sets the time, so repeated checks without a
    // manager do not prolong the wait. At start-up with no manager neither branch runs.
    if (was_running && !running) {
        manager_ended_ = std::chrono::steady_clock::now();
    } else if (running && manager_ended_) {
        settle_manager_change();
    }
}

// True for kManagerChangeTime after a manager ended, while no other has appeared; a display that
// never had one gives false. The steady clock keeps the span right when the system time is
// changed.
bool X11Driver::managers_changing_hands() const {
    return !manager_running_ && manager_ended_ &&
           std::chrono::steady_clock::now() - *manager_ended_ < kManagerChangeTime;
}

void X11Driver::settle_manager_change() {
    // Cleared before the loop, so that managers_changing_hands() is already false while the
    // top-levels settle.
    manager_ended_.reset();
    for (auto& [hwnd, tl] : windows_)
        tl->settle_manager_change();
    xcb_flush(conn_->get());
}

// The length is in units of four bytes, so up to 262144 bytes are asked for; anything beyond is
// not read.
xcb_get_property_cookie_t X11Driver::ask_resources() const {
    return xcb_get_property(conn_->get(), 0, conn_->root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                            1u << 16);
}

void X11Driver::read_resources(xcb_get_property_cookie_t cookie) const {
    // The desktop's resources (what xrdb loads) name the resolution for text.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(conn_->get(), cookie, nullptr);
    std::optional<int> dpi;
    // A root without the property answers with format 0, which leaves dpi empty and so ends in the
    // default of 96.
    if (reply != nullptr && reply->format == 8) {
        dpi = xft_dpi(
            std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<std::size_t>(std::max(0, xcb_get_property_value_length(reply)))));
    }
    std::free(reply);
    // This is set on every path, a failed reply included, and dpi() relies on that when it
    // dereferences dpi_.
    dpi_ = dpi.value_or(96);
}

// Answers from the stored value and waits for the server only when there is none.
int X11Driver::dpi() const {
    if (!dpi_)
        read_resources(ask_resources());
    return *dpi_;
}

void X11Driver::set_cursor(CursorShape shape) {
    // Shapes beyond the last one are ignored, as are repeats. cursor_set_ lets the first call
    // through even when it asks for the value cursor_ started with, which no window has been given
    // yet.
    if (static_cast<std::size_t>(shape) > static_cast<std::size_t>(CursorShape::SizeNESW) ||
        (shape == cursor_ && cursor_set_) || lost_)
        return;
    cursor_ = shape;
    cursor_set_ = true;
    if (!cursor_theme_)
        cursor_theme_ = std::make_unique<X11CursorTheme>(conn_->get(), conn_->screen());
    // The theme makes the cursor on first use and keeps it, so all windows share one id that must
    // not be freed here.
    const xcb_cursor_t made = cursor_theme_->cursor(shape);
    for (const auto& [hwnd, tl] : windows_)
        tl->set_cursor(made);
    xcb_flush(conn_->get());
}

// Looks up what is already made and never loads a cursor, so it costs no round trip; 0 until
// set_cursor has made one.
xcb_cursor_t X11Driver::cursor() const {
    return cursor_theme_ ? cursor_theme_->made(cursor_) : 0;
}

std::optional<ScreenRect> X11Driver::host_screen_rect(const Rect& r) const {
    const XRect x = geometry_.to_root(r);
    return ScreenRect{x.x, x.y, x.width, x.height};
}

// Waits until the server has handled everything sent so far. It works through one client's
// requests in order, so the reply to this small one proves that the earlier ones are done, and
// puts_ is told up to which sequence number. On a broken connection there is no reply and puts_ is
// left as it was.
void X11Driver::sync() {
    xcb_connection_t* c = conn_->get();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    if (xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, cookie, nullptr)) {
        std::free(reply);
        puts_.carried_out(cookie.sequence);
    }
}

xcb_window_t X11Driver::x_window(HWND top_level) const {
    return x_window_of(top_level);
}

// Gives 0 both for an unknown window and for one still in windows_ whose is_gone() holds, so that
// callers do not get an id that no longer counts.
xcb_window_t X11Driver::x_window_of(HWND hwnd) const {
    const X11TopLevel* tl = find(hwnd);
    return tl != nullptr && !tl->is_gone() ? tl->id() : 0;
}

bool X11Driver::uses_shared_memory(HWND top_level) const {
    const X11TopLevel* tl = find(top_level);
    // A top-level may have no surface, which counts as not shared.
    return tl != nullptr && tl->surface() != nullptr && tl->surface()->shared();
}

X11TopLevel* X11Driver::find(HWND hwnd) {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

const X11TopLevel* X11Driver::find(HWND hwnd) const {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

// Goes from the X id to the HWND and then to the top-level. An id still in by_id_ whose HWND has
// left windows_ therefore gives nullptr, not a dangling pointer.
X11TopLevel* X11Driver::find_x(xcb_window_t id) {
    const auto it = by_id_.find(id);
    return it != by_id_.end() ? find(it->second) : nullptr;
}

}  // namespace vwm
