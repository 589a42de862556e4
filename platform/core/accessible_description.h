// What a window says of itself to assistive technology (a screen reader):
// its role, name, states and actions, and the parts of it that are no
// windows of their own (a menu's items, a frame's buttons). Each window
// class provides one describe function; the accessibility bridge reads only
// these descriptions and the window tree, never a control's own state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "vwm/wm.h"

namespace vwm {

class WindowManager;
struct Window;

enum class AccessibleRole : std::uint8_t {
    Frame,   // an ordinary top-level window of the application
    Dialog,  // a window owned by another one
    Alert,   // the message box
    Window,  // a top-level without title (an open pull-down's window)
    Panel,   // a container with nothing to say of its own
    Filler,  // space that only separates others
    MenuBar,
    Menu,  // an item that opens a pull-down, or the pull-down itself
    MenuItem,
    CheckMenuItem,
    Separator,
    PushButton,
    Label,
    Icon,
};

// Bits of what an object is; showing, visible, focused and active are the
// window manager's to say and are added by the bridge from the tree.
namespace accessible_state {
inline constexpr std::uint32_t Enabled = 1u << 0;  // takes input (enabled and sensitive)
inline constexpr std::uint32_t Focusable = 1u << 1;
inline constexpr std::uint32_t Selectable = 1u << 2;
inline constexpr std::uint32_t Selected = 1u << 3;  // a highlighted menu item
inline constexpr std::uint32_t Checkable = 1u << 4;
inline constexpr std::uint32_t Checked = 1u << 5;
inline constexpr std::uint32_t Modal = 1u << 6;
inline constexpr std::uint32_t Resizable = 1u << 7;
inline constexpr std::uint32_t Default = 1u << 8;  // the button Enter chooses
inline constexpr std::uint32_t HasPopup = 1u << 9;
inline constexpr std::uint32_t Iconified = 1u << 10;
}  // namespace accessible_state

// One object: the window itself, or one of its parts.
struct AccessibleNode {
    AccessibleRole role = AccessibleRole::Panel;
    std::string name;  // UTF-8, without mnemonic markers
    std::uint32_t states = 0;
    std::string key_binding;           // the mnemonic ("n", "<Alt>f"), empty if none
    std::vector<std::string> actions;  // what act() can do, by index ("click")
    Rect rect;                         // parts: in the window's coordinates
    int parent = -1;                   // parts: the part it belongs to, -1 for the window
    // Parts: the top-level window that draws it when that is not its own
    // window's (an open pull-down's item, a part of the bar); 0 otherwise.
    HWND drawn_in = 0;
    // Label-like objects: the name is text on the screen, offered to a
    // reader character by character (word and line review, braille). One
    // box per character of the name, in the window's coordinates like `rect`
    // (the window's own for the window itself); an empty box for one that is
    // not drawn (the blank joining two wrapped lines).
    bool is_text = false;
    std::vector<Rect> character_boxes;
};

struct AccessibleDescription {
    AccessibleNode self;
    // False for windows that are only drawing aids (a title bar): their
    // child windows count as their parent's.
    bool exposed = true;
    std::vector<AccessibleNode> parts;  // a part's parent comes before it
    int focused_part = -1;              // the part that has the keyboard within the window
};

// A window class's contribution. `act` does what a click on the window (part
// -1) or on one of its parts does; false if there is no such action now.
struct AccessibleClass {
    AccessibleDescription (*describe)(WindowManager& wm, const Window& w) = nullptr;
    bool (*act)(WindowManager& wm, HWND hwnd, int part, int action) = nullptr;
};

// A control's text as it is spoken: UTF-8 without "~" markers; the mnemonic
// as a lower-case key name ("n"), with Alt for keys pressed with it ("<Alt>f").
std::string accessible_name(std::string_view cp437);
std::string accessible_key_binding(std::string_view cp437, bool with_alt);

// What "click" is called where it is an object's only action.
inline constexpr std::string_view kClickAction = "click";

}  // namespace vwm
