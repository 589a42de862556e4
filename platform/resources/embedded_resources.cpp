#include "resources/embedded_resources.h"

// The program's resource section defines these (cmake/EmbedResources.cmake)
// and exports them; in a program without one the weak references stay null.
extern "C" {
extern const std::uint8_t vwm_resources_begin[] __attribute__((weak));
extern const std::uint8_t vwm_resources_end[] __attribute__((weak));
}

namespace vwm::res {

std::span<const std::uint8_t> embedded_resource_bytes() {
    const std::uint8_t* start = vwm_resources_begin;
    const std::uint8_t* stop = vwm_resources_end;
    if (start == nullptr || stop == nullptr || stop <= start) {
        return {};
    }
    return {start, static_cast<std::size_t>(stop - start)};
}

const ResourceTable& embedded_resources() {
    static const ResourceTable table = [] {
        const auto bytes = embedded_resource_bytes();
        auto parsed = ResourceTable::parse(bytes);
        return parsed ? std::move(parsed).value() : ResourceTable{};
    }();
    return table;
}

}  // namespace vwm::res
