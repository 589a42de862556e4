/*
 * Declares the function that returns the SDL origin as a Point.
 */
#pragma once

#include "base/geometry.h"

Point sdl_origin();
