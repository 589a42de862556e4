/*
 * Drives a virtual pointer as a Wayland client with a connection of its own. connect() comes
 * first: it binds the seat and the pointer manager from the registry, then creates the device that
 * motions and buttons are sent through. Each motion or button is closed with a frame and followed
 * by a round trip, so true means the compositor has handled it. Until there is a device, moves and
 * buttons return false.
 */
#include "support/virtual_pointer.h"

#include <wayland-client.h>

#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace vwm::testing {

struct VirtualPointerGlobals {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<VirtualPointer*>(data);
        // The first seat announced is kept; binding a later one too would lose the earlier proxy.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
            self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        }
    }
    static void global_remove(void*, wl_registry*, std::uint32_t) {}
};

namespace {
const wl_registry_listener kListener = {VirtualPointerGlobals::global, VirtualPointerGlobals::global_remove};
}  // namespace

bool VirtualPointer::connect(const std::string& socket_path, int width, int height, std::string* error) {
    width_ = width;
    height_ = height;
    display_ = wl_display_connect(socket_path.c_str());
    if (display_ == nullptr) {
        *error = "cannot connect to " + socket_path;
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kListener, this);
    // The compositor announces its globals during this round trip; before it, seat_ and manager_
    // are still null.
    wl_display_roundtrip(display_);
    if (manager_ == nullptr || seat_ == nullptr) {
        *error = "the compositor offers no virtual pointer (or no seat)";
        // What was opened so far stays in the members, for the destructor to release.
        return false;
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    return sync();
}

bool VirtualPointer::sync() {
    // A round trip returns the number of events dispatched, or -1 on failure, so 0 is a success.
    return display_ != nullptr && wl_display_roundtrip(display_) >= 0;
}

bool VirtualPointer::move_to(int x, int y) {
    // The far edges are outside: with a width of 1280, x = 1279 is sent and 1280 is refused.
    if (pointer_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    // The size goes along as the extent that the position is a fraction of. time_ is a counter
    // that grows by one per event, not a clock.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, ++time_, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width_),
                                            static_cast<std::uint32_t>(height_));
    zwlr_virtual_pointer_v1_frame(pointer_);
    return sync();
}

bool VirtualPointer::button(unsigned code, bool down) {
    if (pointer_ == nullptr)
        return false;
    zwlr_virtual_pointer_v1_button(pointer_, ++time_, code,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return sync();
}

bool VirtualPointer::press(unsigned code) {
    return button(code, true);
}

bool VirtualPointer::release(unsigned code) {
    return button(code, false);
}

bool VirtualPointer::click(unsigned code) {
    return press(code) && release(code);
}

VirtualPointer::~VirtualPointer() {
    // Proxies are destroyed before the connection they belong to. After a connect() that stopped
    // halfway, the ones it never reached are null.
    if (pointer_ != nullptr)
        zwlr_virtual_pointer_v1_destroy(pointer_);
    if (manager_ != nullptr)
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_ != nullptr)
        wl_seat_destroy(seat_);
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (display_ != nullptr)
        wl_display_disconnect(display_);
}

}  // namespace vwm::testing
