/*
 * Routes keyboard input for a frame's menus, both to enter them and to work in them. A key first
 * reaches the frame handler, which passes it on if a bar already holds a session and otherwise
 * takes only the keys that start one. Within a session, keys that act on the whole menu system are
 * tested first, then the key goes to the open pull-down or, if there is none, to the bar. Left and
 * Right treat the items of all the frame's bars as one ring.
 */
#include "controls/menu/keyboard.h"

#include <algorithm>
#include <vector>

#include "controls/class_names.h"
#include "controls/menu/menu.h"
#include "controls/menu/session.h"

namespace vwm::controls {
namespace {

struct Key {
    USHORT flags = 0;
    std::uint8_t ch = 0;
    USHORT vk = 0;

    // The character and the virtual key are read only when their flag is set, and stay 0
    // otherwise. Later tests such as `key.ch` rely on 0 meaning that the message carried none.
    static Key from(MPARAM mp1, MPARAM mp2) {
        Key k;
        k.flags = SHORT1FROMMP(mp1);
        if (k.flags & KC_CHAR)
            k.ch = static_cast<std::uint8_t>(SHORT1FROMMP(mp2) & 0xFF);
        if (k.flags & KC_VIRTUALKEY)
            k.vk = SHORT2FROMMP(mp2);
        return k;
    }
    bool alt() const { return (flags & KC_ALT) != 0; }
    bool released() const { return (flags & KC_KEYUP) != 0; }
    bool is(USHORT v) const { return vk == v; }
    bool enter() const { return vk == VK_NEWLINE || vk == VK_ENTER; }
    bool alt_space() const { return alt() && (vk == VK_SPACE || ch == ' '); }
    // F10, or Alt pressed and released alone.
    bool toggles_menus() const { return vk == VK_F10 || (vk == VK_ALT && ch == 0); }
    bool closes_window() const { return alt() && vk == VK_F4; }
};

// One stop on the Left and Right walk: an item is identified by its bar window as well as its
// index, because each bar counts from 0.
struct BarItem {
    HWND bar = 0;
    int item = 0;
};

// Every item across the frame's bars, in the order Left and Right walk them.
std::vector<BarItem> bar_items(WindowManager& wm, HWND frame) {
    std::vector<BarItem> out;
    for (HWND bar : frame_menu_bars(wm, frame)) {
        const MenuExtra* extra = menu_extra(wm, bar);
        if (!extra->model)
            continue;
        // Separators are left out, but the index stored is still the one in the model, as it is
        // compared with the highlight. A bar of item, separator, item yields 0 and 2.
        for (std::size_t i = 0; i < extra->model->items.size(); ++i) {
            if (!extra->model->items[i].is_separator())
                out.push_back(BarItem{bar, static_cast<int>(i)});
        }
    }
    return out;
}

HWND menu_bar_of(WindowManager& wm, HWND frame) {
    const HWND bar = wm.tree().child_by_id(frame, FID_MENU);
    return menu_extra(wm, bar) ? bar : 0;
}

HWND system_button_of(WindowManager& wm, HWND frame) {
    const HWND button = wm.tree().child_by_id(frame, FID_SYSMENU);
    return menu_extra(wm, button) ? button : 0;
}

// Opens the bar item whose mnemonic is `ch`; false if there is none.
bool open_by_mnemonic(WindowManager& wm, HWND frame, std::uint8_t ch) {
    const HWND bar = menu_bar_of(wm, frame);
    const MenuExtra* extra = menu_extra(wm, bar);
    if (!extra)
        return false;
    const int item = find_item_by_mnemonic(*extra->model, ch);
    if (item < 0)
        return false;
    select_bar_item(wm, bar, item, true, true);
    return true;
}

void open_system_menu(WindowManager& wm, HWND frame) {
    if (const HWND button = system_button_of(wm, frame))
        select_bar_item(wm, button, 0, true, true);
}

// Enters the bar with its first item highlighted and no pull-down open:
// the menu bar's first item, or the system menu's when there is no bar.
bool enter_bar(WindowManager& wm, HWND frame) {
    const std::vector<BarItem> items = bar_items(wm, frame);
    if (items.empty())
        return false;
    const HWND bar = menu_bar_of(wm, frame);
    // Without a menu bar the handle is 0, which matches no entry, so the first item of the whole
    // list is used instead.
    const auto on_bar =
        std::find_if(items.begin(), items.end(), [&](const BarItem& b) { return b.bar == bar; });
    const BarItem first = on_bar != items.end() ? *on_bar : items.front();
    select_bar_item(wm, first.bar, first.item, false, false);
    return true;
}

void move_across_bar(WindowManager& wm, HWND frame, HWND bar, int step) {
    const std::vector<BarItem> items = bar_items(wm, frame);
    const MenuExtra* extra = menu_extra(wm, bar);
    if (items.empty() || !extra)
        return;
    const int n = static_cast<int>(items.size());
    // If the highlight matches no listed item, the walk starts from position 0.
    int at = 0;
    for (int i = 0; i < n; ++i) {
        if (items[static_cast<std::size_t>(i)].bar == bar &&
            items[static_cast<std::size_t>(i)].item == extra->highlight)
            at = i;
    }
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. With four items, Left from 0 gives -1, then 3; Right from 3 gives 4, then 0.
    const BarItem next = items[static_cast<std::size_t>(((at + step) % n + n) % n)];
    // Read before the selection moves, so that an open pull-down is followed by the next item's
    // pull-down and a closed one stays closed.
    const bool was_open = extra->session->pulldown != 0;
    select_bar_item(wm, next.bar, next.item, was_open, true);
}

void key_in_pulldown(WindowManager& wm, HWND frame, HWND bar, HWND pulldown, const Key& key) {
    MenuExtra* extra = menu_extra(wm, pulldown);
    if (!extra || !extra->model)
        return;
    if (key.is(VK_DOWN) || key.is(VK_UP)) {
        set_menu_highlight(
            wm, pulldown, next_highlightable_item(*extra->model, extra->highlight, key.is(VK_DOWN) ? 1 : -1));
        return;
    }
    if (key.is(VK_LEFT) || key.is(VK_RIGHT)) {
        move_across_bar(wm, frame, bar, key.is(VK_RIGHT) ? 1 : -1);
        return;
    }
    if (key.is(VK_ESC)) {
        // Esc steps back one level here: it closes the pull-down, while Esc on the bar ends the
        // whole session.
        close_pulldown(wm, bar);
        return;
    }
    if (key.enter()) {
        // Enter on a disabled item, or on one with a submenu, is taken but chooses nothing.
        if (const MenuEntry* e = extra->highlighted(); e && e->can_choose() && !e->has_submenu()) {
            choose_menu_item(wm, frame, *e);
        }
        return;
    }
    if (key.ch) {
        const int item = find_item_by_mnemonic(*extra->model, key.ch);
        // The pull-down's own mnemonics come first. A match ends the search even when the item
        // can't be chosen; only an unmatched character typed with Alt is tried on the bar.
        if (item >= 0) {
            const MenuEntry& e = extra->model->items[static_cast<std::size_t>(item)];
            // A greyed item's mnemonic chooses nothing.
            if (e.can_choose() && !e.has_submenu())
                choose_menu_item(wm, frame, e);
        } else if (key.alt()) {
            open_by_mnemonic(wm, frame, key.ch);
        }
    }
}

void key_on_bar(WindowManager& wm, HWND frame, HWND bar, const Key& key) {
    MenuExtra* extra = menu_extra(wm, bar);
    if (key.is(VK_ESC)) {
        end_menu_session(wm, frame);
    } else if (key.is(VK_LEFT) || key.is(VK_RIGHT)) {
        move_across_bar(wm, frame, bar, key.is(VK_RIGHT) ? 1 : -1);
    } else if (key.is(VK_DOWN) || key.is(VK_UP) || key.enter()) {
        const MenuEntry* e = extra->highlighted();
        // Down, Up and Enter all open a submenu, but an item without one responds to Enter alone.
        if (e && e->has_submenu()) {
            open_pulldown(wm, bar, true);
        } else if (e && key.enter() && e->can_choose()) {
            choose_menu_item(wm, frame, *e);
        }
    } else if (key.ch) {
        // On the bar a mnemonic works without Alt, unlike outside a session, where Alt is
        // required.
        open_by_mnemonic(wm, frame, key.ch);
    }
}

}  // namespace

void menu_session_key(WindowManager& wm, HWND frame, MPARAM mp1, MPARAM mp2) {
    const Key key = Key::from(mp1, mp2);
    const HWND bar = session_bar(wm, frame);
    const MenuExtra* extra = menu_extra(wm, bar);
    // Key releases are dropped here, so one key press acts once.
    if (!extra || key.released())
        return;
    // These tests must precede the pull-down and bar handlers, so that the keys work the same
    // whether or not a pull-down is open.
    if (key.toggles_menus()) {
        end_menu_session(wm, frame);
    } else if (key.closes_window()) {
        // Alt+F4 closes the window from the menus too: they end, and the
        // frame takes the key as it does anywhere else.
        end_menu_session(wm, frame);
        wm.send(frame, WM_CHAR, mp1, mp2);
    } else if (key.alt_space()) {
        open_system_menu(wm, frame);
    } else if (const HWND pulldown = extra->session->pulldown; pulldown && wm.find(pulldown)) {
        key_in_pulldown(wm, frame, bar, pulldown, key);
    } else {
        key_on_bar(wm, frame, bar, key);
    }
}

bool menu_handle_frame_key(WindowManager& wm, HWND frame, MPARAM mp1, MPARAM mp2) {
    if (!wm.find(frame))
        return false;
    if (session_bar(wm, frame)) {
        // The key counts as handled even if the session ignores it, so nothing typed in the menus
        // gets through to the frame.
        menu_session_key(wm, frame, mp1, mp2);
        return true;
    }
    const Key key = Key::from(mp1, mp2);
    if (key.released() || (key.flags & KC_CTRL))
        return false;
    // A frame with no selectable menu items returns false here, leaving the key unhandled.
    if (key.toggles_menus())
        return enter_bar(wm, frame);
    if (key.alt_space()) {
        // Checked first because opening the system menu reports no result; without a button the
        // key must be returned as not taken.
        if (!system_button_of(wm, frame))
            return false;
        open_system_menu(wm, frame);
        return true;
    }
    if (key.alt() && key.ch)
        return open_by_mnemonic(wm, frame, key.ch);
    return false;
}

}  // namespace vwm::controls
