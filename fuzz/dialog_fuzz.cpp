// libFuzzer target: the dialog template reader and its dump.
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dialog = vwm::res::parse_dialog_template(std::span<const std::uint8_t>(data, size));
    if (dialog) {
        (void)vwm::res::format_dialog_template(*dialog);
    }
    return 0;
}
