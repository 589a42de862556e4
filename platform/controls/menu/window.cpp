// The WC_MENU window procedure, shared by menu bars, system-menu buttons
// and pull-downs: painting, and mouse and keys handed to the session.
#include "controls/class_names.h"
#include "controls/menu/accessible.h"
#include "controls/menu/keyboard.h"
#include "controls/menu/menu.h"
#include "controls/menu/mouse.h"
#include "controls/menu/painting.h"
#include "controls/menu/session.h"

namespace vwm::controls {
namespace {

// The casts to SHORT keep the sign, which matters while the mouse is captured and can be outside
// the window: 0xFFFB becomes -5, not 65531.
Point message_point(WindowManager& wm, HWND hwnd, MPARAM mp1) {
    const Point local{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    return wm.tree().to_screen(hwnd, local);
}

bool is_frame_menu(WindowManager& wm, HWND hwnd, HWND frame) {
    const MenuExtra* extra = menu_extra(wm, hwnd);
    return extra && extra->frame == frame;
}

// A pull-down removes itself from its bar's session, while a bar takes its open pull-down down
// with it and gives up the capture.
void destroyed(WindowManager& wm, HWND hwnd) {
    MenuExtra* extra = menu_extra(wm, hwnd);
    if (!extra)
        return;
    if (extra->kind == MenuKind::PullDown) {
        MenuExtra* bar = menu_extra(wm, extra->bar);
        // The handle is compared because the session may already have dropped this pull-down or
        // opened another.
        if (bar && bar->session && bar->session->pulldown == hwnd)
            bar->session->pulldown = 0;
        return;
    }
    if (extra->session) {
        // Copied out and the session reset first, so the pull-down's own WM_DESTROY finds no
        // session in this bar.
        const HWND pulldown = extra->session->pulldown;
        extra->session.reset();
        if (pulldown)
            wm.destroy_window(pulldown);
    }
    if (wm.activation().capture() == hwnd)
        wm.activation().set_capture(0);
}

}  // namespace

MRESULT menu_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    MenuExtra* extra = menu_extra(*wm, hwnd);
    // Without menu data none of the cases below can work, so such messages get the default
    // handling.
    if (!extra)
        return wm->default_window_proc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            paint_menu(*wm, hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE:
            if (msg == WM_MOUSEMOVE)
                wm->set_cursor(CursorShape::Arrow);
            menu_mouse(*wm, hwnd, msg, message_point(*wm, hwnd, mp1));
            return 1;
        case WM_CHAR:
            // The session is looked up through the frame, so keys work whichever of its bars holds
            // it. With no session they get the default handling.
            if (session_bar(*wm, extra->frame)) {
                menu_session_key(*wm, extra->frame, mp1, mp2);
                return 1;
            }
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
        // An mp2 of 0 means the focus is being lost, and mp1 then names the window gaining it. A
        // move between the frame's own bars or pull-down keeps the session, since those windows
        // share the same frame.
        case WM_SETFOCUS:
            // The focus leaving for a window outside the menus (another frame
            // activated, a dialog) ends the session.
            if (mp2 == 0 && extra->session && !is_frame_menu(*wm, mp1, extra->frame)) {
                end_menu_session(*wm, extra->frame);
            }
            return 0;
        case WM_DESTROY:
            destroyed(*wm, hwnd);
            return 0;
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

// One class serves all menu kinds; the MenuKind in each window's extra tells them apart.
void register_menu_class(WindowManager& wm) {
    wm.classes().add(
        WindowClass{std::string(kMenuClass), menu_window_proc, CS_SIZEREDRAW, 0, false, &kMenuAccessible});
}

}  // namespace vwm::controls
