// The resources the build placed into the running executable's section
// "vwm_resources" (see cmake/EmbedResources.cmake).
#pragma once

#include <cstdint>
#include <span>

#include "resources/resource_table.h"

namespace vwm::res {

// The section's bytes; empty when the program was linked without resources.
std::span<const std::uint8_t> embedded_resource_bytes();

// The program's own resources, parsed once; an empty table when it has
// none or when the section does not hold a valid container. The table and
// the bytes it points to live as long as the program.
const ResourceTable& embedded_resources();

}  // namespace vwm::res
