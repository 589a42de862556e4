/*
 * Looks at and changes windows of an X display over its own xcb connection, as a client separate
 * from the program under test. Queries wait for their reply and turn a failed one into an empty,
 * zero or false result, or 0xFF for the grab attempts. Changes to windows and properties and sent
 * events have no reply, so they end in sync(), after which the server has processed them. That
 * says nothing about whether another client has reacted yet, so a test may still have to wait for
 * that.
 */
#include "support/x_observer.h"

#include <cstdlib>
#include <memory>

#include "support/xcb_reply.h"

namespace vwm::testing {
// xcb_connect gives an object even when it fails, so the destructor can always disconnect. The
// root is that of the first screen.
XObserver::XObserver(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    if (ok())
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
}

XObserver::~XObserver() {
    xcb_disconnect(c_);
}

// The server handles one connection's requests in order, so a reply to this one means that all
// earlier ones are done. The focus itself isn't used; it is just a cheap request that has a reply.
void XObserver::sync() {
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Creates the atom if the server doesn't have it yet. Atoms keep their value while the server
// runs, so they are cached; a failure gives 0 and is asked again next time.
xcb_atom_t XObserver::atom(const std::string& name) {
    if (const auto it = atoms_.find(name); it != atoms_.end())
        return it->second;
    XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
    if (a != 0)
        atoms_[name] = a;
    return a;
}

// An atom without a name is left out, so the result can be shorter than `atoms` and positions need
// not match.
std::vector<std::string> XObserver::atom_names(const std::vector<std::uint32_t>& atoms) {
    std::vector<std::string> out;
    for (const std::uint32_t a : atoms) {
        XcbReply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr));
        if (r)
            out.emplace_back(xcb_get_atom_name_name(r.get()),
                             static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
    }
    return out;
}

// Gives an empty string for a property that is missing, empty or not in 8-bit units. The limit
// counts 4-byte units, so up to 4 MiB are read.
std::string XObserver::property_bytes(xcb_window_t w, xcb_atom_t a) {
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

std::vector<std::uint32_t> XObserver::cards(xcb_window_t w, xcb_atom_t a) {
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
    if (!r || r->format != 32)
        return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes: 12 bytes make 3 values.
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// The size passed on is the number of 32-bit values, not bytes. Any old value and type are
// replaced.
void XObserver::set_cards(xcb_window_t w, const std::string& name, const std::string& type,
                          const std::vector<std::uint32_t>& values) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), atom(type), 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    sync();
}

void XObserver::set_text(xcb_window_t w, const std::string& name, const std::string& text) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
    sync();
}

// Position on the root and size without the border. GetGeometry's own position is relative to the
// parent, which may be a window manager's frame: a borderless client at 4,24 in a borderless frame
// at 100,50 must give 104,74, so the origin is translated to the root.
std::optional<XRect> XObserver::geometry(xcb_window_t w) {
    XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
    if (!g || !t)
        return std::nullopt;
    return XRect{t->dst_x, t->dst_y, g->width, g->height};
}

std::optional<xcb_get_window_attributes_reply_t> XObserver::attributes(xcb_window_t w) {
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    if (!a)
        return std::nullopt;
    return *a;
}

// Viewable means that the window and all its ancestors are mapped; one mapped inside an unmapped
// parent gives false, as does a window that is gone.
bool XObserver::viewable(xcb_window_t w) {
    const auto a = attributes(w);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// 0 for the root, which has no parent, and also when the query fails.
xcb_window_t XObserver::parent(xcb_window_t w) {
    XcbReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    return t ? t->parent : 0;
}

// In stacking order, the bottom one first.
std::vector<xcb_window_t> XObserver::children(xcb_window_t w) {
    XcbReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!t)
        return {};
    const xcb_window_t* c = xcb_query_tree_children(t.get());
    return std::vector<xcb_window_t>(c, c + xcb_query_tree_children_length(t.get()));
}

// A set, for comparing before and after; the stacking order is lost.
std::set<xcb_window_t> XObserver::children_of_root() {
    const auto list = children(root_);
    return std::set<xcb_window_t>(list.begin(), list.end());
}

// Returns 0x00RRGGBB values row by row, whatever the depth. The server refuses a window that isn't
// viewable or an area that reaches outside it, and the result is then empty.
std::vector<std::uint32_t> XObserver::pixels(xcb_window_t w, const XRect& r, int depth) {
    XcbReply<xcb_get_image_reply_t> img(
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(r.x),
                                          static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                                          static_cast<std::uint16_t>(r.height), ~0u),
                            nullptr));
    // The loop below reads 4 bytes per pixel, so an image with less data is turned away first.
    if (!img || xcb_get_image_data_length(img.get()) < r.width * r.height * 4)
        return {};
    const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img.get()));
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(r.width * r.height));
    for (int i = 0; i < r.width * r.height; ++i) {
        // Depth 30 has 10 bits per channel and the top 8 of each are kept: 0x3FF00000, full red,
        // becomes 0x00FF0000. Otherwise only the unused top byte is cleared.
        out.push_back(depth == 30 ? (((p[i] >> 22) & 0xFF) << 16) | (((p[i] >> 12) & 0xFF) << 8) |
                                        ((p[i] >> 2) & 0xFF)
                                  : p[i] & 0x00FFFFFFu);
    }
    return out;
}

xcb_window_t XObserver::focus() {
    XcbReply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    return f ? f->focus : 0;
}

// Really takes the pointer if it can and gives it back at once, so the test doesn't hold it. The
// status is 0 on success; 0xFF means that no reply came.
std::uint8_t XObserver::try_grab_pointer() {
    XcbReply<xcb_grab_pointer_reply_t> r(
        xcb_grab_pointer_reply(c_,
                               xcb_grab_pointer(c_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr));
    // Does nothing when the grab failed, since a client can release only its own grab. It is
    // flushed but not waited for.
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    return r ? r->status : 0xFF;
}

std::uint8_t XObserver::try_grab_keyboard() {
    XcbReply<xcb_grab_keyboard_reply_t> r(xcb_grab_keyboard_reply(
        c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    return r ? r->status : 0xFF;
}

// Asks without ever taking the keyboard: a grab on a window that isn't mapped can't succeed, but
// it still reports when another client has the keyboard. A grab that succeeded, as in
// try_grab_keyboard(), would send focus events to other clients.
bool XObserver::keyboard_held_elsewhere() {
    // Created at the first call, kept for later ones and never mapped.
    if (unmapped_ == 0) {
        unmapped_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, unmapped_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    XcbReply<xcb_grab_keyboard_reply_t> r(xcb_grab_keyboard_reply(
        c_, xcb_grab_keyboard(c_, 0, unmapped_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    return r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

// `values` needs one entry for each bit in `mask`, in order from the lowest bit: x and width
// together are {x, width}.
void XObserver::configure(xcb_window_t w, std::uint16_t mask, std::vector<std::uint32_t> values) {
    xcb_configure_window(c_, w, mask, values.data());
    sync();
}

namespace {

xcb_client_message_event_t message(xcb_window_t w, xcb_atom_t type, const std::vector<std::uint32_t>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = type;
    // The message has room for five 32-bit values. More are dropped, and missing ones stay 0.
    for (std::size_t i = 0; i < data.size() && i < 5; ++i)
        m.data.data32[i] = data[i];
    return m;
}

}  // namespace

// With an empty event mask the server delivers to the client that created `w`, whatever events it
// has selected.
void XObserver::client_message(xcb_window_t w, xcb_atom_t type, std::vector<std::uint32_t> data) {
    const xcb_client_message_event_t m = message(w, type, data);
    xcb_send_event(c_, 0, w, 0, reinterpret_cast<const char*>(&m));
    sync();
}

// The message names `w` but goes to the root with the masks a window manager selects there; this
// is how clients ask one to act on a window.
void XObserver::root_message(xcb_window_t w, xcb_atom_t type, std::vector<std::uint32_t> data) {
    const xcb_client_message_event_t m = message(w, type, data);
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    sync();
}

// Press and release have the same layout, so one struct serves both. Propagation is on, so if
// nobody selected key events on `w` they go to its ancestors. The receiver can see that the events
// were sent and not typed.
void XObserver::key(xcb_window_t w, xcb_keycode_t code) {
    for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t k{};
        k.response_type = type;
        k.detail = code;
        k.root = root_;
        k.event = w;
        k.same_screen = 1;
        xcb_send_event(c_, 1, w, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&k));
    }
    sync();
}

xcb_window_t XObserver::window(const XRect& r, bool override_redirect) {
    const xcb_window_t w = xcb_generate_id(c_);
    // The server reads the values in the order of their mask bits, so the background pixel must
    // come before override-redirect.
    const std::uint32_t values[] = {0x00FF00FFu, override_redirect ? 1u : 0u};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, static_cast<std::int16_t>(r.x),
                      static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                      static_cast<std::uint16_t>(r.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    // A window manager may intercept this map unless override_redirect is set, so such a window
    // need not be viewable yet on return.
    xcb_map_window(c_, w);
    sync();
    return w;
}

// Once it returns, the id names no window and attributes() gives nullopt.
void XObserver::destroy(xcb_window_t w) {
    xcb_destroy_window(c_, w);
    sync();
}

}  // namespace vwm::testing
