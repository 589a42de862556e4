/*
 * Paints a window by handing its origin to the painter.
 */
#include "core/window.h"

#include "gfx/painter.h"

void paint_window(const Window& w) {
    paint(w.origin);
}
