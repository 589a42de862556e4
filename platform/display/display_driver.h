// The boundary between the window manager and whatever shows its windows.
// The core knows no display library; drivers plug in beneath it.
//
// A driver either shows one screen (headless, the emulated screen in a host
// window) or hosts each top-level window, every child of the desktop, as a
// window of its own on the host's display. Either way the core tells it, in
// one place, every change of a top-level window (top_level_changed), draws
// each top-level into the surface the driver gives for it, and hands it the
// damaged part to show. Events the driver reports name the top-level they
// are for; what the host changed comes back as HostConfigure, HostActivate,
// ... and goes through the core's normal positioning, which does not tell
// the driver of its own changes again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "display/cursor_shape.h"
#include "display/input_event.h"
#include "vwm/wm.h"

namespace vwm {
namespace gfx {
class Framebuffer;
class Region;
}  // namespace gfx
struct IconImage;

enum class Hosting : std::uint8_t {
    Screen,     // one screen holds every window, the desktop included
    TopLevels,  // every top-level window is a host window; there is no desktop of ours
};

enum class TopLevelRole : std::uint8_t {
    Frame,   // an ordinary window of the application
    Dialog,  // owned by another window (dialogs, message boxes)
    Popup,   // never takes activation (pull-downs, the system menu)
};

// What a change to a top-level window touched; a bit set.
namespace top_level_change {
inline constexpr std::uint32_t Created = 1u << 0;
inline constexpr std::uint32_t Moved = 1u << 1;
inline constexpr std::uint32_t Sized = 1u << 2;
inline constexpr std::uint32_t Restacked = 1u << 3;
inline constexpr std::uint32_t Shown = 1u << 4;
inline constexpr std::uint32_t Hidden = 1u << 5;
inline constexpr std::uint32_t Activated = 1u << 6;  // became or stopped being the active window
inline constexpr std::uint32_t Text = 1u << 7;
inline constexpr std::uint32_t Icon = 1u << 8;
inline constexpr std::uint32_t Owner = 1u << 9;
inline constexpr std::uint32_t Destroyed = 1u << 10;
inline constexpr std::uint32_t State = 1u << 11;  // minimised, maximised, modal, in the task list
}  // namespace top_level_change

// How far a frame's own decorations (its border, and at the top its title
// strip) reach in from each side of the window: the part that a host which
// decorates the window itself stands for. The rest (menu bar and client)
// is the window's content. All zero for a window without decorations.
struct FrameInsets {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool empty() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    friend bool operator==(const FrameInsets&, const FrameInsets&) = default;
};

// A top-level window as the driver is told of it, after the change.
struct TopLevelState {
    HWND hwnd = 0;
    HWND owner = 0;  // the top-level window that owns it, 0 if none
    TopLevelRole role = TopLevelRole::Frame;
    Rect rect;       // on the screen, platform coordinates (y upward)
    HWND above = 0;  // the top-level window just above it in the z-order, 0 if topmost
    bool visible = false;
    bool active = false;
    bool minimized = false;
    bool maximized = false;
    bool in_task_list = false;        // the frame asked to be listed (the host's taskbar)
    bool modal = false;               // a modal loop runs for it: its owner takes no input
    bool blocked = false;             // disabled: a modal window of the application is open
    std::string title;                // UTF-8
    const IconImage* icon = nullptr;  // valid until the next Icon change or Destroyed
    FrameInsets decorations;          // told again with every change
};

// The edge or corner of a frame's sizing border a drag started on.
enum class HostEdge : std::uint8_t { Left, Right, Bottom, Top, BottomLeft, BottomRight, TopLeft, TopRight };

// Another descriptor the driver's wait watches besides the host's own (the
// accessibility bus), so that one poll() serves both. Asked before each
// wait what it waits for, told after it when it is ready or its time came.
class WaitSource {
  public:
    virtual ~WaitSource() = default;
    // Called first before each wait: the moment to send what piled up.
    virtual void prepare() {}
    virtual int fd() const = 0;
    virtual short events() const = 0;  // POLLIN, POLLOUT
    // Milliseconds until it must be dispatched even if nothing arrives; -1: never.
    virtual int timeout_ms() const = 0;
    // Does its work; true if that may have given the window manager something to do.
    virtual bool dispatch() = 0;
};

// A rectangle on the host's screen as its clients measure it: top-left
// corner, y downward.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class DisplayDriver {
  public:
    virtual ~DisplayDriver() = default;

    virtual Hosting hosting() const = 0;
    // The screen the platform's coordinates describe: the emulated screen, or
    // the host's primary monitor. The origin is its lower-left corner.
    virtual Size screen_size() const = 0;
    // Where a maximised frame goes: the screen less what the host keeps for
    // itself (panels, docks).
    virtual Rect work_area() const { return Rect{0, 0, screen_size().cx, screen_size().cy}; }
    // The resolution text is made for: the desktop's own setting where it
    // has one (a 192 dpi screen gets text twice as large), else 96. When it
    // changes the driver reports HostDpi and the core reads it again.
    virtual int dpi() const { return 96; }

    // The pixels `top_level` draws into. A screen driver gives the one screen
    // for every window (its origin is the screen's); a hosting driver gives
    // the window its own, exactly its size, origin at its lower-left corner,
    // from the Created or Sized change on. Null while there is none.
    virtual gfx::Framebuffer* surface(HWND top_level) = 0;
    // Shows the damaged part (surface coordinates) of that surface.
    virtual void present(HWND top_level, const gfx::Region& damage) = 0;
    // The core is about to draw into `area` (surface coordinates) of that
    // surface: a driver whose host may still be reading pixels it presented
    // there waits until the host has them.
    virtual void prepare_to_draw(HWND top_level, const gfx::Region& area) {
        (void)top_level;
        (void)area;
    }

    // The size a top-level window may have on this host nearest `wanted`:
    // a host that shows windows at a scale takes whole units of its own,
    // and a window of another size would be drawn, then resized.
    virtual Size top_level_size(HWND top_level, Size wanted) const {
        (void)top_level;
        return wanted;
    }
    // Told by the core after each change of a top-level window; `changes`
    // holds top_level_change bits. Never called for changes the host reported.
    virtual void top_level_changed(const TopLevelState& state, std::uint32_t changes) = 0;
    // A window of `top_level` holds the pointer capture (0: nobody does): a
    // hosting driver grabs the host's pointer, so that presses outside the
    // application's windows still reach it.
    virtual void set_capture(HWND top_level) { (void)top_level; }
    virtual void set_cursor(CursorShape shape) = 0;
    // A press on the title bar (or the sizing border's `edge`) of
    // `top_level` starts a drag. A host that moves and sizes its windows
    // itself (it cannot be told where they are) takes the drag over from
    // the press being handled and reports the result as HostConfigure; false:
    // the core tracks the drag.
    virtual bool begin_host_move(HWND top_level) {
        (void)top_level;
        return false;
    }
    virtual bool begin_host_resize(HWND top_level, HostEdge edge) {
        (void)top_level;
        (void)edge;
        return false;
    }

    // Appends whatever input is waiting; never blocks.
    virtual void poll_events(std::vector<InputEvent>& out) = 0;
    // Blocks until at least one event has arrived or wake() was called.
    virtual void wait_events(std::vector<InputEvent>& out) = 0;
    // Interrupts a wait_events in progress (or the next one); safe from any thread.
    virtual void wake() = 0;
    // False for drivers that never sleep (headless): waiting there would hang.
    virtual bool blocks() const = 0;

    // Joins `source` to the wait (false: this driver cannot, and nothing
    // that needs one runs); it stays until removed.
    virtual bool add_wait_source(WaitSource* source) {
        (void)source;
        return false;
    }
    virtual void remove_wait_source(WaitSource* source) { (void)source; }
    // Where a rectangle of the platform's coordinates is on the host's
    // screen; nullopt where clients cannot know where their windows are (a
    // compositor keeps that to itself), and positions are told relative to
    // each top-level window instead.
    virtual std::optional<ScreenRect> host_screen_rect(const Rect& r) const {
        (void)r;
        return std::nullopt;
    }
    // The part of `top_level` (at `window` on the screen) that the host
    // shows: all of it, unless the host stands for the window's own
    // decorations (a compositor that decorates it), which are then not on
    // the screen and the window's corner is where its content begins.
    virtual Rect host_shown_rect(HWND top_level, const Rect& window) const {
        (void)top_level;
        return window;
    }
};

}  // namespace vwm
