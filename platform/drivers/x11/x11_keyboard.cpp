#include "drivers/x11/x11_keyboard.h"

// The XKB header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xcbext.h>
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
    // At offset 8 (1 + 1 + 2 + 4), as on the wire; the fields must keep this order and these
    // sizes, for events are read by casting to this struct.
    std::uint8_t device_id;
};

void select_events(xcb_connection_t* c, std::int32_t device) {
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
    // Not waited for: a refusal comes back as an error like any other.
    xcb_xkb_select_events_aux(c, static_cast<xcb_xkb_device_spec_t>(device), events, 0, 0, map_parts,
                              map_parts, &details);
}

}  // namespace

// The extension is taken and the core keyboard found in one round trip;
// the keymap is read when the first key comes (xkbcommon asks the server a
// dozen times for it), so that start-up does not wait for it.
std::unique_ptr<X11Keyboard> X11Keyboard::open(xcb_connection_t* c, std::string* error) {
    std::unique_ptr<X11Keyboard> kb(new X11Keyboard());
    kb->c_ = c;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
    if (ext == nullptr || !ext->present) {
        *error = "the X server has no usable XKB extension";
        return nullptr;
    }
    kb->event_base_ = ext->first_event;
    const auto use = xcb_xkb_use_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION);
    const auto info = xcb_xkb_get_device_info(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0);
    xcb_xkb_use_extension_reply_t* used = xcb_xkb_use_extension_reply(c, use, nullptr);
    const bool supported = used != nullptr && used->supported;
    std::free(used);
    xcb_xkb_get_device_info_reply_t* device = xcb_xkb_get_device_info_reply(c, info, nullptr);
    if (device != nullptr)
        kb->device_ = device->deviceID;
    std::free(device);
    if (!supported) {
        *error = "the X server has no usable XKB extension";
        return nullptr;
    }
    if (kb->device_ < 0 || kb->xkb_.context() == nullptr) {
        *error = "cannot read the X server's keymap";
        return nullptr;
    }
    select_events(c, kb->device_);
    // Held keys repeat as presses alone, not as release-press pairs: an
    // Alt key held down must not look like Alt tapped again and again.
    xcb_discard_reply(c, xcb_xkb_per_client_flags(c, static_cast<xcb_xkb_device_spec_t>(kb->device_),
                                                  XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                  XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                             .sequence);
    return kb;
}

X11Keyboard::~X11Keyboard() = default;

bool X11Keyboard::load() const {
    loaded_ = true;
    return xkb_.take(xkb_x11_keymap_new_from_device(xkb_.context(), c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS),
                     [this](xkb_keymap* k) { return xkb_x11_state_new_from_device(k, c_, device_); });
}

void X11Keyboard::ensure_loaded() const {
    if (!loaded_)
        load();
}

void X11Keyboard::reload() {
    // Not read before it is needed; on failure the old keymap stays: better than no keyboard.
    if (loaded_)
        load();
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
            if (!loaded_ || xkb_.state() == nullptr)
                return;  // read whole with the keymap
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
    ensure_loaded();
    return xkb_.state() != nullptr ? xkb_state_key_get_one_sym(xkb_.state(), keycode) : XKB_KEY_NoSymbol;
}

NativeKey X11Keyboard::native(xcb_keycode_t keycode, bool pressed) const {
    ensure_loaded();
    return read_native_key(xkb_.state(), xkb_.keymap(), keycode, pressed);
}

XkbKeyPress X11Keyboard::press(xcb_keycode_t keycode) const {
    ensure_loaded();
    return xkb_.state() != nullptr ? read_key_press(xkb_.state(), xkb_.keymap(), keycode) : XkbKeyPress{};
}

}  // namespace vwm
