#include "drivers/x11/x11_keyboard.h"

// The XKB header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>
#include <vector>

#include "vwm/wm.h"

namespace vwm {
namespace {

// Every XKB event starts like this; xkbType tells which one it is.
struct XkbEventHeader {
    std::uint8_t response_type;
    std::uint8_t xkb_type;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t device_id;
};

bool select_events(xcb_connection_t* c, std::int32_t device) {
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                     XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                        XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                        XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                        XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    constexpr std::uint16_t keyboard_details = XCB_XKB_NKN_DETAIL_KEYCODES;
    constexpr std::uint16_t state_details = XCB_XKB_STATE_PART_MODIFIER_BASE |
                                            XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                            XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                            XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = keyboard_details;
    details.newKeyboardDetails = keyboard_details;
    details.affectState = state_details;
    details.stateDetails = state_details;
    xcb_generic_error_t* err =
        xcb_request_check(c, xcb_xkb_select_events_aux_checked(c, static_cast<xcb_xkb_device_spec_t>(device),
                                                               events, 0, 0, map_parts, map_parts, &details));
    std::free(err);
    return err == nullptr;
}

}  // namespace

std::unique_ptr<X11Keyboard> X11Keyboard::open(xcb_connection_t* c, std::string* error) {
    std::unique_ptr<X11Keyboard> kb(new X11Keyboard());
    kb->c_ = c;
    std::uint8_t base_error = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &kb->event_base_,
                                     &base_error)) {
        *error = "the X server has no usable XKB extension";
        return nullptr;
    }
    kb->device_ = xkb_x11_get_core_keyboard_device_id(c);
    if (kb->device_ < 0 || kb->xkb_.context() == nullptr || !kb->load()) {
        *error = "cannot read the X server's keymap";
        return nullptr;
    }
    if (!select_events(c, kb->device_)) {
        *error = "cannot follow the X server's keyboard";
        return nullptr;
    }
    // Held keys repeat as presses alone, not as release-press pairs: an
    // Alt key held down must not look like Alt tapped again and again.
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        c,
        xcb_xkb_per_client_flags(c, static_cast<xcb_xkb_device_spec_t>(kb->device_),
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr);
    std::free(reply);
    return kb;
}

X11Keyboard::~X11Keyboard() = default;

bool X11Keyboard::load() {
    return xkb_.take(xkb_x11_keymap_new_from_device(xkb_.context(), c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS),
                     [this](xkb_keymap* k) { return xkb_x11_state_new_from_device(k, c_, device_); });
}

void X11Keyboard::reload() {
    load();  // on failure the old keymap stays: better than no keyboard
}

void X11Keyboard::handle_xkb_event(const xcb_generic_event_t& e) {
    const auto& header = reinterpret_cast<const XkbEventHeader&>(e);
    if (header.device_id != device_)
        return;
    switch (header.xkb_type) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
            const auto& nk = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(e);
            if (nk.changed & XCB_XKB_NKN_DETAIL_KEYCODES)
                reload();
            return;
        }
        case XCB_XKB_MAP_NOTIFY:
            reload();
            return;
        case XCB_XKB_STATE_NOTIFY: {
            const auto& s = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(e);
            xkb_state_update_mask(xkb_.state(), s.baseMods, s.latchedMods, s.lockedMods,
                                  static_cast<xkb_layout_index_t>(s.baseGroup),
                                  static_cast<xkb_layout_index_t>(s.latchedGroup), s.lockedGroup);
            return;
        }
        default:
            return;
    }
}

xkb_keysym_t X11Keyboard::sym(xcb_keycode_t keycode) const {
    return xkb_state_key_get_one_sym(xkb_.state(), keycode);
}

NativeKey X11Keyboard::native(xcb_keycode_t keycode, bool pressed) const {
    return read_native_key(xkb_.state(), xkb_.keymap(), keycode, pressed);
}

XkbKeyPress X11Keyboard::press(xcb_keycode_t keycode) const {
    return read_key_press(xkb_.state(), xkb_.keymap(), keycode);
}

}  // namespace vwm
