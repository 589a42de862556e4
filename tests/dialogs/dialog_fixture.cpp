/*
 * Opens dialogs over a framed main window and logs what their procedures receive. A test starts
 * the owner, registers its steps for idle time and then calls open_dialog, which blocks until the
 * dialog is dismissed. The dialog procedures are static, so they find the running test through
 * current() and write to its log; only about_like_proc consults the intercept hook.
 */
#include "dialog_fixture.h"

namespace vwm::test {

namespace {

FramedClient owner_at(Rect owner) {
    return FramedClient{FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, owner, "Owner", {}};
}

}  // namespace

void DialogTest::start_with_owner(Size screen, Rect owner) {
    start_framed(owner_at(owner), screen);
}

void DialogTest::start_with_owner(Size screen, Rect owner, res::ResourceTable resources) {
    start_framed(owner_at(owner), screen, std::move(resources));
}

USHORT DialogTest::open_dialog(USHORT id, PFNWP proc) {
    // The client is passed as owner, though it is the frame around it that is disabled meanwhile.
    return controls::dialog_box(wm(), HWND_DESKTOP, client(), proc, 0, id, nullptr);
}

HWND DialogTest::dialog(USHORT id) {
    for (HWND top : wm().tree().top_level_windows()) {
        const Window* w = wm().find(top);
        // The main window is excluded in case its id matches. If two dialogs share an id, the
        // first in the list is returned.
        if (w && w->id == id && top != frame())
            return top;
    }
    return 0;
}

HWND DialogTest::control(USHORT id, USHORT dialog_id) {
    return wm().tree().child_by_id(dialog(dialog_id), id);
}

MRESULT DialogTest::about_like_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto* self = dynamic_cast<DialogTest*>(current());
    if (!self)
        return 0;
    self->log().add("dlg", {hwnd, msg, mp1, mp2});
    MRESULT answer = 0;
    // Runs after logging, so intercepted messages are still recorded.
    if (self->intercept && self->intercept(hwnd, msg, mp1, mp2, &answer))
        return answer;
    if (msg == WM_COMMAND) {
        if (mp1 == DID_OK)
            self->log().add("dismissed", {controls::dismiss_dialog(self->wm(), hwnd, 0)});
        return 0;
    }
    if (msg == WM_CLOSE) {
        self->log().add("dismissed", {controls::dismiss_dialog(self->wm(), hwnd, 0)});
        return 0;
    }
    return controls::default_dialog_proc(self->wm(), hwnd, msg, mp1, mp2);
}

MRESULT DialogTest::default_only_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto* self = dynamic_cast<DialogTest*>(current());
    if (!self)
        return 0;
    self->log().add("dlg", {hwnd, msg, mp1, mp2});
    return controls::default_dialog_proc(self->wm(), hwnd, msg, mp1, mp2);
}

std::vector<Entry> dialog_messages(const MessageLog& log, USHORT msg) {
    return with_message(log.only({"dlg"}), msg);
}

}  // namespace vwm::test
