/*
 * Accepts a point to paint and does nothing with it.
 */
#include "gfx/painter.h"

void paint(Point) {}
