// One window of the tree: its place, its state and its update region.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/icon_image.h"
#include "core/window_class.h"
#include "core/window_extra.h"
#include "gfx/region.h"
#include "vwm/wm.h"

namespace vwm {

struct Window {
    HWND handle = 0;
    HWND parent = 0;  // 0 only for the desktop
    HWND owner = 0;
    std::vector<HWND> children;  // z-order: the topmost child first
    const WindowClass* cls = nullptr;
    PFNWP proc = nullptr;      // the class's procedure unless the window has its own
    bool traced_proc = false;  // proc belongs to the application
    ULONG style = 0;           // WS_* and class-specific bits
    USHORT id = 0;
    std::string text;    // code page 437
    Rect rect;           // relative to the parent's lower-left corner
    gfx::Region update;  // window coordinates
    bool destroying = false;
    bool no_activate = false;         // menus and the like: clicking them leaves the active window as it is
    const IconImage* icon = nullptr;  // a top-level's icon for the host (owned by the window's extra)
    std::unique_ptr<WindowExtra> extra;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool disabled() const { return (style & WS_DISABLED) != 0; }
    bool clips_children() const {
        return (style & WS_CLIPCHILDREN) != 0 || (cls && (cls->style & CS_CLIPCHILDREN) != 0);
    }
    bool saves_bits() const { return (style & WS_SAVEBITS) != 0 || (cls && (cls->style & CS_SAVEBITS) != 0); }
    Rect local_rect() const { return Rect{0, 0, rect.cx, rect.cy}; }
    template <class T>
    T* extra_as() const {
        return dynamic_cast<T*>(extra.get());
    }
};

}  // namespace vwm
