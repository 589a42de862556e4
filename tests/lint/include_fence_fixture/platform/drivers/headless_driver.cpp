#include "drivers/headless_driver.h"

Point headless_origin() {
    return Point{0, 0};
}
