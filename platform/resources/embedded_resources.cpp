#include "resources/embedded_resources.h"

// The linker defines these for a section whose name is a C identifier, and
// only when the section exists; weak references stay null otherwise.
extern "C" {
extern const std::uint8_t __start_vwm_resources[] __attribute__((weak));
extern const std::uint8_t __stop_vwm_resources[] __attribute__((weak));
}

namespace vwm::res {

std::span<const std::uint8_t> embedded_resource_bytes() {
    const std::uint8_t* start = __start_vwm_resources;
    const std::uint8_t* stop = __stop_vwm_resources;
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
