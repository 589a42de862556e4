// Process entry, kept apart from the main procedure so that tests can run
// the main procedure without it.
#include "main.h"

int main() {
    return VantrelMain();
}
