/*
 * Runs icon_png() and ends with its result, 1 from compile(), as exit status.
 */
#include "compiler.h"
#include "icon_png.h"

int main() {
    return icon_png();
}
