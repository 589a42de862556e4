/*
 * An empty type for a window's extra pointer to refer to.
 */
#pragma once

struct WindowExtra {};
