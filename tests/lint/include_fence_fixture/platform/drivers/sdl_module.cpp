#include "drivers/sdl_driver.h"
