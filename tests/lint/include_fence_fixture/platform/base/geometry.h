/*
 * A plain point with two int coordinates, passed around by value.
 */
#pragma once

struct Point {
    int x, y;
};
