/*
 * Starts a framed window and lets tests find its menu windows, aim at their items and read their
 * state. Click points come from the menu layout code by way of centre_of_item, while highlights
 * and item ids come from the dump entry of the menu window. Handles are looked up afresh on each
 * call, so a pull-down that has closed is no longer found. Frame messages are logged only once
 * log_frame_messages() has replaced the frame's procedure.
 */
#include "menu_fixture.h"

#include "controls/class_names.h"
#include "controls/frame/window.h"
#include "controls/menu/extra.h"
#include "controls/menu/layout.h"

namespace vwm::test {

void MenuFixture::SetUp() {
    // The client keeps its WM_CLOSE, so a Close command does not end the run.
    // The client paints its background, as the program's does, so that the
    // screen under the menus is always the same.
    start_framed(
        FramedClient{kFrameFlags, kFrameRect, "Menus", [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
                         *result = 0;
                         return msg == WM_CLOSE;
                     }});
}

HWND MenuFixture::menu_bar() {
    return wm().tree().child_by_id(frame(), controls::FID_MENU);
}
HWND MenuFixture::system_button() {
    return wm().tree().child_by_id(frame(), controls::FID_SYSMENU);
}

HWND MenuFixture::pulldown() {
    // A hidden window of the menu class does not count as open; the first visible one is returned.
    for (HWND h : top_level_windows_of(controls::kMenuClass)) {
        if (wm().find(h)->visible())
            return h;
    }
    return 0;
}

Point MenuFixture::centre_of_item(HWND menu, int index) {
    const Window* w = wm().find(menu);
    const auto* extra = controls::menu_extra(wm(), menu);
    if (!w || !extra) {
        // This records a failure but does not stop the test: the caller goes on with the point (0,
        // 0).
        ADD_FAILURE() << "no menu window " << menu;
        return Point{};
    }
    const auto rects = controls::menu_item_rects(wm().font(), *w, *extra);
    if (index < 0 || index >= static_cast<int>(rects.size())) {
        ADD_FAILURE() << "no item " << index;
        return Point{};
    }
    const Rect r = rects[static_cast<std::size_t>(index)];
    // Item rectangles are relative to the menu window. One with x 10 and cx 41 has its middle at
    // 10 + 20 = 30, which is then turned into a screen position.
    return wm().tree().to_screen(menu, Point{r.x + r.cx / 2, r.y + r.cy / 2});
}

Point MenuFixture::bar_item(int index) {
    return centre_of_item(menu_bar(), index);
}
Point MenuFixture::system_button_centre() {
    return centre_of_item(system_button(), 0);
}
Point MenuFixture::pulldown_item(int index) {
    return centre_of_item(pulldown(), index);
}

int MenuFixture::highlighted(HWND menu) {
    const auto entry = dump_entry(menu);
    if (!entry.contains("menu")) {
        ADD_FAILURE() << "window " << menu << " is no menu";
        // -2 keeps a window that is no menu apart from a menu with nothing highlighted, which
        // gives -1.
        return -2;
    }
    const auto& h = entry["menu"]["highlighted"];
    return h.is_null() ? -1 : h.get<int>();
}

std::vector<int> MenuFixture::pulldown_ids() {
    std::vector<int> ids;
    const auto entry = dump_entry(pulldown());
    // Without menu data the list is empty, so a test that takes front() needs an open pull-down
    // first.
    if (!entry.contains("menu"))
        return ids;
    for (const auto& item : entry["menu"]["items"])
        ids.push_back(item["id"].get<int>());
    return ids;
}

MRESULT MenuFixture::logging_frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // A window procedure is a plain function without an object, so the fixture is found through
    // current(). If that is not a MenuFixture, the message still goes on to the frame's usual
    // procedure.
    auto* self = dynamic_cast<MenuFixture*>(current());
    if (self)
        self->frame_log_.add("frame", {hwnd, msg, mp1, mp2});
    // The message is logged before this point, so a command that is held back still shows in the
    // log.
    if (self && self->keep_syscommands_ && msg == WM_SYSCOMMAND)
        return 0;
    return controls::frame_window_proc(hwnd, msg, mp1, mp2);
}

// The flag is set anew on each call, so calling this again without an argument lets the frame act
// on WM_SYSCOMMAND again.
void MenuFixture::log_frame_messages(bool keep_syscommands) {
    keep_syscommands_ = keep_syscommands;
    if (Window* w = wm().find(frame()))
        w->proc = logging_frame_proc;
}

}  // namespace vwm::test
