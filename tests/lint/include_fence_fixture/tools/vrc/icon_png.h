/*
 * Declares icon_png() and passes compile() on to whoever includes it.
 */
#pragma once

#include "compiler.h"

int icon_png();
