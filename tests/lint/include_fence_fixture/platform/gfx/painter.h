/*
 * Declares the paint function, which takes its point by value.
 */
#pragma once

#include "base/geometry.h"

void paint(Point p);
