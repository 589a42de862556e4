/*
 * Turns mouse messages into highlights, open pull-downs and choices. menu_mouse passes the screen
 * point to button_down, mouse_move or button_up, and each handler asks hit_test_menus which menu
 * window lies there, since the window that got the message need not be the one under the pointer.
 * Press, drag and release work together through the session's button_down and close_on_release. A
 * press that closes the menus ends the session, so its release is recognised by swallow_release,
 * which is kept outside it.
 */
#include "controls/menu/mouse.h"

#include "controls/menu/layout.h"
#include "controls/menu/session.h"

namespace vwm::controls {
namespace {

MenuHit hit_window(WindowManager& wm, HWND hwnd, Point screen) {
    const Window* w = wm.find(hwnd);
    const MenuExtra* extra = menu_extra(wm, hwnd);
    if (!w || !extra || !wm.tree().is_showing(hwnd) || !wm.tree().screen_rect(hwnd).contains(screen))
        return {};
    const std::vector<Rect> items = menu_item_rects(wm.font(), *w, *extra);
    // A point inside the window but on no item still returns the window, with item -1. Callers
    // rely on this to tell an empty part of a menu from a point outside them all.
    return MenuHit{hwnd, menu_item_at(items, wm.tree().from_screen(hwnd, screen))};
}

const MenuEntry* entry_at(WindowManager& wm, const MenuHit& hit) {
    const MenuExtra* extra = menu_extra(wm, hit.window);
    if (!extra || !extra->model || hit.item < 0 || hit.item >= static_cast<int>(extra->model->items.size())) {
        return nullptr;
    }
    return &extra->model->items[static_cast<std::size_t>(hit.item)];
}

bool is_bar_window(WindowManager& wm, HWND hwnd) {
    const MenuExtra* extra = menu_extra(wm, hwnd);
    return extra && extra->is_bar();
}

// The mouse rests only on items it could choose.
void track_in_pulldown(WindowManager& wm, const MenuHit& hit) {
    const MenuEntry* entry = entry_at(wm, hit);
    set_menu_highlight(wm, hit.window, entry && entry->can_choose() ? hit.item : -1);
}

void button_down(WindowManager& wm, HWND frame, HWND receiver, Point screen) {
    const HWND current = session_bar(wm, frame);
    const MenuHit hit = hit_test_menus(wm, frame, screen);
    const MenuEntry* entry = entry_at(wm, hit);
    if (hit.window && is_bar_window(wm, hit.window) && entry && entry->can_highlight()) {
        const MenuExtra* extra = menu_extra(wm, hit.window);
        // Must be worked out before select_bar_item, which can change the highlight and the
        // session it looks at.
        const bool was_open = current == hit.window && extra->highlight == hit.item && extra->session &&
                              extra->session->pulldown;
        select_bar_item(wm, hit.window, hit.item, true, false);
        // The state is looked up again because selecting an item can move the session to another
        // bar window.
        if (MenuExtra* now = menu_extra(wm, hit.window); now && now->session) {
            now->session->button_down = true;
            // The first press on an item opens its pull-down and leaves this false, so the release
            // keeps it open. A second press on the same item sets it, and that release closes the
            // menus.
            now->session->close_on_release = was_open;
        }
        return;
    }
    // With no session running, a press that hits no bar item has nothing to close.
    if (!current)
        return;
    MenuExtra* extra = menu_extra(wm, current);
    if (hit.window && !is_bar_window(wm, hit.window)) {
        // A press in the pull-down only highlights; the choice is made in button_up, so the user
        // can still drag away.
        extra->session->button_down = true;
        track_in_pulldown(wm, hit);
        return;
    }
    // Outside every menu (or on an empty part of the bar): the click only closes them.
    if (MenuExtra* r = menu_extra(wm, receiver); r && wm.activation().capture() == receiver)
        r->swallow_release = true;
    end_menu_session(wm, frame);
}

void mouse_move(WindowManager& wm, HWND frame, Point screen) {
    const HWND current = session_bar(wm, frame);
    const MenuExtra* extra = menu_extra(wm, current);
    // When the bar was entered from the keyboard and nothing is open, moving the mouse leaves the
    // highlight alone.
    if (!extra || !(extra->session->button_down || extra->session->pulldown))
        return;
    const MenuHit hit = hit_test_menus(wm, frame, screen);
    if (hit.window && is_bar_window(wm, hit.window)) {
        const MenuEntry* entry = entry_at(wm, hit);
        // Moves within the highlighted item are ignored, otherwise the pull-down would be selected
        // again on every message.
        if (entry && entry->can_highlight() && (hit.window != current || hit.item != extra->highlight)) {
            select_bar_item(wm, hit.window, hit.item, true, false);
            if (MenuExtra* now = menu_extra(wm, hit.window); now && now->session) {
                // Dragging to another item cancels the pending close, even if the pointer later
                // comes back to the first one.
                now->session->close_on_release = false;
            }
        }
        return;
    }
    if (hit.window) {
        track_in_pulldown(wm, hit);
    } else if (extra->session->pulldown) {
        // Outside the menus the highlight is cleared, but the pull-down stays open.
        set_menu_highlight(wm, extra->session->pulldown, -1);
    }
}

void button_up(WindowManager& wm, HWND frame, HWND receiver, Point screen) {
    if (MenuExtra* r = menu_extra(wm, receiver); r && r->swallow_release) {
        // The release is used up here, so it cannot act on menus. The capture is given up only if
        // this window still holds it and has no session, which would need it.
        r->swallow_release = false;
        if (wm.activation().capture() == receiver && !r->session)
            wm.activation().set_capture(0);
        return;
    }
    const HWND current = session_bar(wm, frame);
    MenuExtra* extra = menu_extra(wm, current);
    if (!extra)
        return;
    extra->session->button_down = false;
    const MenuHit hit = hit_test_menus(wm, frame, screen);
    const MenuEntry* entry = entry_at(wm, hit);
    if (hit.window && is_bar_window(wm, hit.window)) {
        // A release on another bar item, or on an empty part of the bar, chooses nothing and
        // leaves the menus open.
        if (hit.window != current || hit.item != extra->highlight)
            return;
        // An item with a submenu that was not open before the press matches neither branch, so a
        // simple click leaves its pull-down showing.
        if (extra->session->close_on_release) {
            end_menu_session(wm, frame);
        } else if (entry && !entry->has_submenu() && entry->can_choose()) {
            choose_menu_item(wm, frame, *entry);
        }
        return;
    }
    if (hit.window) {
        // Releasing on a greyed item or a separator chooses nothing.
        if (entry && !entry->has_submenu() && entry->can_choose())
            choose_menu_item(wm, frame, *entry);
        return;
    }
    // Dragging out of the menus and letting go cancels without choosing.
    end_menu_session(wm, frame);
}

}  // namespace

MenuHit hit_test_menus(WindowManager& wm, HWND frame, Point screen) {
    if (const MenuExtra* extra = menu_extra(wm, session_bar(wm, frame)); extra && extra->session->pulldown) {
        if (MenuHit hit = hit_window(wm, extra->session->pulldown, screen); hit.window)
            return hit;
    }
    for (HWND bar : frame_menu_bars(wm, frame)) {
        if (MenuHit hit = hit_window(wm, bar, screen); hit.window)
            return hit;
    }
    return {};
}

void menu_mouse(WindowManager& wm, HWND hwnd, USHORT msg, Point screen) {
    const MenuExtra* extra = menu_extra(wm, hwnd);
    if (!extra)
        return;
    const HWND frame = extra->frame;
    switch (msg) {
        case WM_BUTTON1DOWN:
        // The second press of a quick pair arrives as a double click in place of WM_BUTTON1DOWN;
        // without this case it would be lost.
        case WM_BUTTON1DBLCLK:
            button_down(wm, frame, hwnd, screen);
            break;
        case WM_MOUSEMOVE:
            mouse_move(wm, frame, screen);
            break;
        case WM_BUTTON1UP:
            button_up(wm, frame, hwnd, screen);
            break;
        default:
            break;
    }
}

}  // namespace vwm::controls
