/*
 * Paints the point (0, 0), then returns what compile() gives.
 */
#include "icon_png.h"

#include "gfx/painter.h"

int icon_png() {
    paint(Point{0, 0});
    return compile();
}
