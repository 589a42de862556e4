// WinDlgBox and WinDismissDlg: a dialog built from a template of the
// program's resources and run modally over its owner, whose frame takes no
// input meanwhile. Each dialog box has its own modal loop, so dialogs and
// message boxes opened from inside a dialog unwind in the order they opened.
#include <cstdint>

#include "controls/controls.h"
#include "controls/dialog/builder.h"
#include "controls/dialog/extra.h"
#include "controls/dialog/navigation.h"
#include "resources/dialog_template.h"
#include "resources/resource_types.h"

namespace vwm::controls {
namespace {

// The control the template names for the focus, else the first tab stop.
HWND focus_candidate(const WindowManager& wm, const res::DialogTemplate& dialog, const BuiltDialog& built) {
    if (dialog.focus_item < built.items.size() && dialog.focus_item > 0) {
        const HWND named = built.items[dialog.focus_item];
        if (wm.tree().accepts_input(named))
            return named;
    }
    return next_tab_stop(wm, built.frame, 0, false);
}

// The owner's top-level frame, which the dialog keeps from input; 0 if
// there is none to disable.
HWND owner_frame_of(const WindowManager& wm, HWND owner, HWND dialog) {
    if (!owner || owner == HWND_DESKTOP)
        return 0;
    const HWND frame = wm.tree().top_level_of(owner);
    if (!frame || frame == dialog || wm.tree().is_ancestor(dialog, frame))
        return 0;
    return frame;
}

void give_focus(WindowManager& wm, HWND dialog, HWND candidate) {
    if (!wm.tree().is_showing(dialog))
        return;
    if (candidate && wm.find(candidate) && wm.activation().set_focus(candidate) &&
        wm.activation().focus() == candidate)
        return;
    wm.activation().activate(wm.tree().top_level_of(dialog));
    if (!(wm.activation().focus() && wm.tree().is_ancestor(dialog, wm.activation().focus())))
        wm.activation().set_focus(dialog);
}

// After the dialog: the owner's frame takes input again and, if it can,
// activation and the focus go back to where they were.
void give_back(WindowManager& wm, HWND owner_frame, HWND previous_focus) {
    if (owner_frame && wm.find(owner_frame) && wm.tree().is_showing(owner_frame) &&
        wm.tree().accepts_input(owner_frame)) {
        wm.activation().activate(owner_frame);
    }
    if (previous_focus && wm.find(previous_focus) && wm.tree().is_showing(previous_focus) &&
        wm.tree().accepts_input(previous_focus)) {
        const HWND top = wm.tree().top_level_of(previous_focus);
        if (!owner_frame || top == owner_frame)
            wm.activation().set_focus(previous_focus);
    }
}

USHORT run_dialog(WindowManager& wm, const res::DialogTemplate& dialog, const BuiltDialog& built, HWND owner,
                  void* create_params) {
    const HWND hwnd = built.frame;
    DialogExtra* extra = dialog_extra(wm, hwnd);
    if (!extra)
        return DID_ERROR;
    extra->running = true;
    const HWND previous_focus = wm.activation().focus();
    const HWND candidate = focus_candidate(wm, dialog, built);
    // The 32 bits the procedure sees of the caller's creation data.
    const auto params = static_cast<MPARAM>(reinterpret_cast<std::uintptr_t>(create_params));
    const MRESULT chose_focus = wm.send(hwnd, WM_INITDLG, candidate, params);
    extra = dialog_extra(wm, hwnd);
    if (!extra)
        return DID_ERROR;

    const HWND owner_frame = owner_frame_of(wm, owner, hwnd);
    USHORT result = extra->early_result;
    bool disabled_owner = false;
    if (extra->running) {
        if (dialog.items.front().style & WS_VISIBLE)
            wm.show_window(hwnd, true);
        // A procedure that answers WM_INITDLG with TRUE has placed the focus itself.
        if (!chose_focus ||
            !(wm.activation().focus() && wm.tree().is_ancestor(hwnd, wm.activation().focus())))
            give_focus(wm, hwnd, candidate);
        // An owner that is disabled already belongs to an outer dialog, which enables it again.
        if (owner_frame && wm.find(hwnd) && wm.tree().accepts_input(owner_frame)) {
            disabled_owner = wm.enable_window(owner_frame, false);
        }
        if ((extra = dialog_extra(wm, hwnd)))
            extra->in_loop = true;
        result = wm.run_modal(hwnd);
    }

    if (DialogExtra* after = dialog_extra(wm, hwnd))
        after->running = false;
    if (disabled_owner && wm.find(owner_frame))
        wm.enable_window(owner_frame, true);
    if (wm.find(hwnd))
        wm.destroy_window(hwnd);
    give_back(wm, owner_frame, previous_focus);
    return result;
}

}  // namespace

USHORT dialog_box(WindowManager& wm, HWND parent, HWND owner, PFNWP dialog_proc, HMODULE module,
                  USHORT dialog_id, void* create_params) {
    // Only the program's own resources are there to load from.
    if (!dialog_proc || module != 0 || !wm.find(parent))
        return DID_ERROR;
    if (owner && !wm.find(owner))
        return DID_ERROR;
    const res::DialogTemplate* parsed = wm.resource_cache().dialog(dialog_id);
    if (!parsed)
        return DID_ERROR;
    if (const auto problem = why_unbuildable(wm, *parsed)) {
        wm.resource_cache().refuse(res::RT_DIALOG, dialog_id, *problem);
        return DID_ERROR;
    }
    const auto built = build_dialog(wm, *parsed, parent, owner, dialog_proc);
    if (!built)
        return DID_ERROR;
    return run_dialog(wm, *parsed, *built, owner, create_params);
}

bool dismiss_dialog(WindowManager& wm, HWND dialog, USHORT result) {
    DialogExtra* extra = dialog_extra(wm, dialog);
    if (!extra || !extra->running)
        return false;
    if (!extra->in_loop) {
        // Dismissed while it is being set up: the loop never starts.
        extra->early_result = result;
    } else if (!wm.end_modal(dialog, result)) {
        return false;
    }
    extra->running = false;
    return true;
}

}  // namespace vwm::controls
