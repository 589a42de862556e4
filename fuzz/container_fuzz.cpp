// libFuzzer target: the resource container and the ELF section reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/elf_section.h"
#include "resources/resource_table.h"

// Feeds arbitrary bytes to the resource readers. Input that looks like ELF is narrowed to its
// vwm_resources section first, and anything else is parsed whole as a container. When a table
// parses, every resource listed in it is looked up again by type and id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::span<const std::uint8_t> container = bytes;
    if (vwm::res::looks_like_elf(bytes)) {
        const auto section = vwm::res::find_elf_section(bytes, "vwm_resources");
        if (!section) {
            return 0;
        }
        container = *section;
    }
    const auto table = vwm::res::ResourceTable::parse(container);
    if (table) {
        for (const auto& resource : table->resources()) {
            (void)table->find(resource.type, resource.id);
        }
    }
    return 0;
}
