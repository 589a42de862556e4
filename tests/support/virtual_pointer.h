// A pointer plugged into a wlroots compositor's seat for as long as the
// object lives (the virtual-pointer protocol), so that the seat offers its
// clients a pointer, as a desktop with a mouse does; it moves and clicks.
#pragma once

#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace vwm::testing {

class VirtualPointer {
  public:
    VirtualPointer() = default;
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Connects to the compositor's socket (an absolute path) and plugs the
    // pointer in; `width` and `height` are the layout's logical size, which
    // absolute positions are given in. False with *error saying why.
    bool connect(const std::string& socket_path, int width, int height, std::string* error);
    // Moves to a point of the layout; true once the compositor has it.
    bool move_to(int x, int y);
    // Presses and releases a button (BTN_LEFT by default) where it stands.
    bool click(unsigned button = 0x110);
    bool press(unsigned button = 0x110);
    bool release(unsigned button = 0x110);

  private:
    bool button(unsigned button, bool down);
    bool sync();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned time_ = 0;

    friend struct VirtualPointerGlobals;
};

}  // namespace vwm::testing
