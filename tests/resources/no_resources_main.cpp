// A program linked without the resource section: it simply has none.
#include <cstdio>

#include "resources/embedded_resources.h"

int main() {
    const auto bytes = vwm::res::embedded_resource_bytes();
    const auto table = vwm::res::embedded_resources();
    if (!bytes.empty() || !table.empty() || table.find(vwm::res::RT_MENU, 100) != nullptr) {
        std::puts("a program without the section found resources");
        return 1;
    }
    return 0;
}
