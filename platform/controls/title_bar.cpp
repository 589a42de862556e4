// The title bar: the frame's title on the active or inactive colour.
#include "controls/title_bar.h"

#include "gfx/system_colors.h"

namespace vwm::controls {

// Paints from the title bar window's own text and leaves everything but WM_PAINT to the default
// procedure.
MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm) return 0;
    if (msg == WM_PAINT) {
        RECTL rcl{};
        const HPS hps = wm->begin_paint(hwnd, &rcl);
        const Window* w = wm->find(hwnd);
        if (auto p = wm->painter(hps); p && w) {
            // Worked out afresh at each paint and stored nowhere, so a change of activation shows
            // only once the bar is repainted.
            const bool active = wm->active() == wm->top_level_of(hwnd);
            const Rect all = w->local_rect();
            p->fill_rect(all, gfx::sys_color(active ? gfx::SysColor::ActiveTitle : gfx::SysColor::InactiveTitle));
            p->draw_text_in_rect(all.inset(2), w->text,
                                 gfx::sys_color(active ? gfx::SysColor::ActiveTitleText
                                                       : gfx::SysColor::InactiveTitleText),
                                 DT_CENTER | DT_VCENTER);
        }
        // Outside the check above, so that painting is ended even when nothing could be drawn.
        wm->end_paint(hps);
        return 0;
    }
    return wm->default_window_proc(hwnd, msg, mp1, mp2);
}

}  // namespace vwm::controls
