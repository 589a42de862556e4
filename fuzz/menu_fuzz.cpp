// libFuzzer target: the menu template reader and its dump.
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/menu_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto menu = vwm::res::parse_menu_template(std::span<const std::uint8_t>(data, size));
    if (menu) {
        (void)vwm::res::format_menu_template(*menu);
    }
    return 0;
}
