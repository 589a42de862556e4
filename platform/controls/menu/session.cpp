/*
 * Keeps the user's place in a frame's menus as a MenuSession held by one of the frame's bar
 * windows, with the focus to restore and the open pull-down. select_bar_item starts that session
 * or carries it to the other bar, open_pulldown and close_pulldown manage the window hanging from
 * the highlighted item, and end_menu_session undoes it all. Creating or destroying windows and
 * moving the focus can run other code, so state is often looked up again, or copied and cleared
 * beforehand, around such calls.
 */
#include "controls/menu/session.h"

#include "controls/class_names.h"
#include "controls/frame/window.h"
#include "controls/menu/layout.h"
#include "controls/menu/menu.h"
#include "controls/menu/system_menu_model.h"

namespace vwm::controls {
namespace {

MenuExtra* bar_extra(WindowManager& wm, HWND bar) {
    MenuExtra* extra = menu_extra(wm, bar);
    return extra && extra->is_bar() ? extra : nullptr;
}

bool is_menu_of(WindowManager& wm, HWND hwnd, HWND frame) {
    const MenuExtra* extra = menu_extra(wm, hwnd);
    return extra && extra->frame == frame;
}

// Where the focus goes when the menus close and the saved one is gone.
HWND focus_after_menus(WindowManager& wm, HWND frame, HWND saved) {
    // The saved window must still exist, take input and not be a menu of this frame, or the keys
    // would go to a menu that has just closed. The fallback is the client, then the frame itself.
    if (saved && wm.find(saved) && wm.tree().accepts_input(saved) && !is_menu_of(wm, saved, frame))
        return saved;
    const HWND client = frame_client(wm, frame);
    return client ? client : frame;
}

}  // namespace

std::vector<HWND> frame_menu_bars(WindowManager& wm, HWND frame) {
    std::vector<HWND> bars;
    for (USHORT id : {FID_SYSMENU, FID_MENU}) {
        const HWND h = wm.tree().child_by_id(frame, id);
        // The id alone is not enough: the child must also carry a bar's extra. session_bar relies
        // on this when it dereferences bar_extra without a check.
        if (h && bar_extra(wm, h))
            bars.push_back(h);
    }
    return bars;
}

HWND session_bar(WindowManager& wm, HWND frame) {
    for (HWND bar : frame_menu_bars(wm, frame)) {
        if (bar_extra(wm, bar)->session)
            return bar;
    }
    return 0;
}

void set_menu_highlight(WindowManager& wm, HWND menu, int item) {
    MenuExtra* extra = menu_extra(wm, menu);
    // Setting the same item again causes no repaint and no accessibility event.
    if (!extra || extra->highlight == item)
        return;
    extra->highlight = item;
    wm.painting().invalidate_window(menu, false);
    // The keyboard's item changed: in the bar's parts too, when a pull-down's did.
    const HWND bar = extra->kind == MenuKind::PullDown ? extra->bar : 0;
    wm.tell_accessibility(menu, accessible_change::Focus | accessible_change::State);
    if (bar)
        wm.tell_accessibility(bar, accessible_change::Focus | accessible_change::State);
}

void select_bar_item(WindowManager& wm, HWND bar, int item, bool open, bool keyboard) {
    MenuExtra* target = bar_extra(wm, bar);
    if (!target || !target->model || item < 0 || item >= static_cast<int>(target->model->items.size()))
        return;
    const HWND frame = target->frame;
    const HWND current = session_bar(wm, frame);
    if (current && current != bar) {
        // Moving between the system-menu button and the menu bar.
        close_pulldown(wm, current);
        MenuExtra* from = bar_extra(wm, current);
        // Copied after close_pulldown has cleared the handle, so the session arrives with nothing
        // open. It keeps saved_focus, so leaving the menus later still returns to the window used
        // before the first bar.
        MenuSession moved = *from->session;
        from->session.reset();
        set_menu_highlight(wm, current, -1);
        target->session = moved;
        wm.activation().set_capture(bar);
        if (wm.activation().focus() == current)
            wm.activation().set_focus(bar);
    } else if (!current) {
        MenuSession fresh;
        // Read before set_focus below, which would otherwise make the bar itself the window to
        // return to.
        fresh.saved_focus = wm.activation().focus();
        target->session = fresh;
        target->swallow_release = false;
        wm.activation().set_capture(bar);
        wm.activation().set_focus(bar);
    }
    target = bar_extra(wm, bar);
    if (!target || !target->session)
        return;  // the focus change ended it
    // An open pull-down belongs to the highlighted item, so it closes before the highlight moves.
    // Selecting the same item again leaves it open, and open_pulldown then returns early.
    if (target->highlight != item) {
        close_pulldown(wm, bar);
        set_menu_highlight(wm, bar, item);
    }
    if (open)
        open_pulldown(wm, bar, keyboard);
}

void open_pulldown(WindowManager& wm, HWND bar, bool keyboard) {
    MenuExtra* extra = bar_extra(wm, bar);
    const Window* w = wm.find(bar);
    // A recorded pull-down blocks a second one only while its window exists; a stale handle does
    // not.
    if (!extra || !w || !extra->session || (extra->session->pulldown && wm.find(extra->session->pulldown)))
        return;
    const MenuEntry* entry = extra->highlighted();
    if (!entry || !entry->submenu || entry->is_disabled())
        return;
    // The system menu's commands depend on the frame's state, so they are brought up to date at
    // each opening, before the pull-down is measured.
    if (extra->kind == MenuKind::SystemButton) {
        const FrameExtra* frame = frame_extra(wm, extra->frame);
        update_system_menu(*entry->submenu, frame ? frame->state : FrameState::Normal);
        wm.tell_accessibility(bar, accessible_change::State);
    }
    const std::vector<Rect> items = menu_item_rects(wm.font(), *w, *extra);
    const Point origin = wm.tree().to_screen(bar, Point{0, 0});
    // The pull-down hangs from the whole height of the bar, below the item.
    const Rect in_bar = items[static_cast<std::size_t>(extra->highlight)];
    // With the bar's origin at (100, 300) on the screen, a bar height of 20 and an item at x 40 of
    // width 60, this gives x 140, y 300, width 60, height 20.
    const Rect item = Rect{in_bar.x, 0, in_bar.cx, w->rect.cy}.translated(origin.x, origin.y);
    const Size size = pulldown_size(wm.font(), *entry->submenu, item.cx);

    auto pulldown = std::make_unique<MenuExtra>();
    pulldown->kind = MenuKind::PullDown;
    pulldown->model = entry->submenu;
    pulldown->frame = extra->frame;
    pulldown->bar = bar;
    // Starting from -1 with step 1 finds the first item that is no separator, even a disabled one.
    // Opened by the mouse, the pull-down starts with no highlight.
    pulldown->highlight = keyboard ? next_highlightable_item(*entry->submenu, -1, 1) : -1;
    CreateWindowParams params;
    // As a child of the desktop the pull-down can reach beyond the frame's edges, while the frame
    // stays its owner.
    params.parent = HWND_DESKTOP;
    params.owner = extra->frame;
    params.class_name = kMenuClass;
    params.style = WS_VISIBLE | WS_SAVEBITS;
    params.rect = place_pulldown(item, size, wm.screen_size());
    params.extra = std::move(pulldown);
    params.no_activate = true;  // the frame stays the active window
    const HWND created = wm.create_window(std::move(params));
    extra = bar_extra(wm, bar);
    // Creating the window may have ended the session. No session would then know the new pull-down
    // or close it, so it is destroyed here.
    if (extra && extra->session) {
        extra->session->pulldown = created;
        wm.tell_accessibility(bar, accessible_change::Focus | accessible_change::State);
    } else if (created) {
        wm.destroy_window(created);
    }
}

void close_pulldown(WindowManager& wm, HWND bar) {
    MenuExtra* extra = bar_extra(wm, bar);
    if (!extra || !extra->session || !extra->session->pulldown)
        return;
    const HWND pulldown = extra->session->pulldown;
    // Cleared before the window is destroyed, so code that runs meanwhile finds no pull-down
    // recorded.
    extra->session->pulldown = 0;
    wm.destroy_window(pulldown);
    wm.tell_accessibility(bar, accessible_change::Focus | accessible_change::State);
}

void end_menu_session(WindowManager& wm, HWND frame, bool restore_focus) {
    const HWND bar = session_bar(wm, frame);
    MenuExtra* extra = bar_extra(wm, bar);
    if (!extra)
        return;
    const MenuSession session = *extra->session;
    // Ended before any window is touched: a nested call during the steps below finds no session
    // and returns at once. The copy above still supplies the pull-down and the saved focus.
    extra->session.reset();
    if (session.pulldown)
        wm.destroy_window(session.pulldown);
    set_menu_highlight(wm, bar, -1);
    extra = bar_extra(wm, bar);
    // The bar keeps the capture while swallow_release is set, even though the session is over.
    if (wm.activation().capture() == bar && !(extra && extra->swallow_release))
        wm.activation().set_capture(0);
    // Only a focus still on one of this frame's menus is moved; if another window has taken it
    // meanwhile, it stays there.
    if (restore_focus && is_menu_of(wm, wm.activation().focus(), frame))
        wm.activation().set_focus(focus_after_menus(wm, frame, session.saved_focus));
}

HWND close_frame_menus(WindowManager& wm, HWND frame) {
    const MenuExtra* extra = bar_extra(wm, session_bar(wm, frame));
    if (!extra || !extra->session)
        return 0;
    // Worked out first, because ending the session discards saved_focus.
    const HWND back = focus_after_menus(wm, frame, extra->session->saved_focus);
    end_menu_session(wm, frame, /*restore_focus=*/false);
    return back;
}

bool focus_left_on_menus(WindowManager& wm, HWND frame) {
    return is_menu_of(wm, wm.activation().focus(), frame) && !session_bar(wm, frame);
}

// The item is taken by value, so it stays valid while end_menu_session destroys the pull-down it
// may have come from.
void choose_menu_item(WindowManager& wm, HWND frame, MenuEntry item) {
    end_menu_session(wm, frame);
    if (!wm.find(frame))
        return;
    const MPARAM source = MPFROM2SHORT(CMDSRC_MENU, 0);
    // The command is posted, not sent, so it is handled from the queue after this function has
    // returned and the menus are closed.
    if (item.style & MIS_SYSCOMMAND) {
        wm.post(frame, WM_SYSCOMMAND, MPFROM2SHORT(item.id, 0), source);
        return;
    }
    const HWND client = frame_client(wm, frame);
    wm.post(client ? client : frame, WM_COMMAND, MPFROM2SHORT(item.id, 0), source);
}

}  // namespace vwm::controls
