// Another client of a test's X server, on a connection of its own: it reads
// windows, properties and pixels back as a window manager, a pager or a
// person's tools would, and plays their part (moves, messages, grabs, keys).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drivers/x11/pure/x11_geometry.h"

namespace vwm::testing {

class XObserver {
  public:
    explicit XObserver(const std::string& display);
    ~XObserver();
    XObserver(const XObserver&) = delete;
    XObserver& operator=(const XObserver&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    // Returns once the server has carried out everything sent so far.
    void sync();

    xcb_atom_t atom(const std::string& name);
    std::vector<std::string> atom_names(const std::vector<std::uint32_t>& atoms);
    // A property's bytes (8-bit) or cardinals (32-bit); empty if unset.
    std::string text(xcb_window_t w, const std::string& name) { return property_bytes(w, atom(name)); }
    std::string property_bytes(xcb_window_t w, xcb_atom_t a);
    std::vector<std::uint32_t> cards(xcb_window_t w, const std::string& name) { return cards(w, atom(name)); }
    std::vector<std::uint32_t> cards(xcb_window_t w, xcb_atom_t a);
    // Sets a property of `type`, as a pager, xprop or xrdb would.
    void set_cards(xcb_window_t w, const std::string& name, const std::string& type,
                   const std::vector<std::uint32_t>& values);
    void set_text(xcb_window_t w, const std::string& name, const std::string& text);

    // Position on the root and size.
    std::optional<XRect> geometry(xcb_window_t w);
    std::optional<xcb_get_window_attributes_reply_t> attributes(xcb_window_t w);
    bool viewable(xcb_window_t w);
    // The window it stands in (a manager's frame once it reparented it); 0 if none.
    xcb_window_t parent(xcb_window_t w);
    // The windows under `w`, bottom first.
    std::vector<xcb_window_t> children(xcb_window_t w);
    std::set<xcb_window_t> children_of_root();
    // The window's pixels as 0x00RRGGBB, top row first; empty if they cannot
    // be read. A 30-bit screen's channels are cut to their top 8 bits.
    std::vector<std::uint32_t> pixels(xcb_window_t w, const XRect& r, int depth = 24);

    xcb_window_t focus();
    // Grabs and at once releases the pointer (or keyboard); the status says
    // whether another client holds it.
    std::uint8_t try_grab_pointer();
    std::uint8_t try_grab_keyboard();
    // Whether another client holds the keyboard, asked without ever taking
    // it (which would refuse that client's own tries meanwhile): on an
    // unmapped window the server answers "already grabbed" or "not viewable".
    bool keyboard_held_elsewhere();

    void configure(xcb_window_t w, std::uint16_t mask, std::vector<std::uint32_t> values);
    // A message to the window itself (WM_PROTOCOLS and the like).
    void client_message(xcb_window_t w, xcb_atom_t type, std::vector<std::uint32_t> data);
    // A message about `w` to the root, for the manager (_NET_CLOSE_WINDOW, _NET_WM_STATE).
    void root_message(xcb_window_t w, xcb_atom_t type, std::vector<std::uint32_t> data);
    // An event of any kind sent to the window, as if from the server.
    template <typename Event>
    void send(xcb_window_t w, std::uint32_t mask, const Event& e) {
        xcb_send_event(c_, 0, w, mask, reinterpret_cast<const char*>(&e));
        sync();
    }
    // A press and release sent to the window.
    void key(xcb_window_t w, xcb_keycode_t code);
    // A plain window of this client's, mapped at `r`.
    xcb_window_t window(const XRect& r, bool override_redirect = true);
    void destroy(xcb_window_t w);

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_window_t unmapped_ = 0;
    std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace vwm::testing
