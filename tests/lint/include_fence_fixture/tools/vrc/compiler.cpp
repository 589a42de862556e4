/*
 * Returns 1, read back as the x of a temporary Point.
 */
#include "compiler.h"

#include "base/geometry.h"

int compile() {
    return Point{1, 0}.x;
}
