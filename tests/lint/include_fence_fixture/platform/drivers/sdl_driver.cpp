/*
 * Gives the SDL driver's origin, which is fixed at (0, 0).
 */
#include "drivers/sdl_driver.h"

Point sdl_origin() {
    return Point{0, 0};
}
