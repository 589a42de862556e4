// libFuzzer target: the pointer (bitmap array) reader and the mask rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "resources/bitmap_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bitmaps = vwm::res::parse_pointer_resource(std::span<const std::uint8_t>(data, size));
    if (bitmaps && !vwm::res::to_icon_image(*bitmaps).valid()) {
        std::abort();  // whatever the reader accepts must decode
    }
    return 0;
}
