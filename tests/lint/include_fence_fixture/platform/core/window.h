/*
 * A window with an origin and a pointer to extra data.
 */
#pragma once

#include "base/geometry.h"
#include "core/window_extra.h"

struct Window {
    Point origin;
    WindowExtra* extra;
};
