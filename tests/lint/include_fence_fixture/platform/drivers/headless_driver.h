/*
 * Declares the function that returns the headless origin as a Point.
 */
#pragma once

#include "base/geometry.h"

Point headless_origin();
