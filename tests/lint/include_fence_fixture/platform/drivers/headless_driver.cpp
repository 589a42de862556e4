/*
 * Gives the headless origin through the shared click counter: next_click(0) is 1, so the point is
 * (1, 0).
 */
#include "drivers/headless_driver.h"

#include "drivers/click_counter.h"

Point headless_origin() {
    return Point{next_click(0), 0};
}
