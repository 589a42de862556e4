// The resource container that vrc writes and the build embeds into the
// executable:
//
//   offset 0   "VRES"
//          4   u16 version (1)
//          6   u16 number of entries
//          8   u32 size of the whole container in bytes
//         12   entries, 16 bytes each:
//              u16 type, u16 id, u16 load flags, u16 reserved (0),
//              u32 offset of the bytes from the container's start, u32 size
//   then the resources' plain compiled bytes.
//
// All numbers little-endian. The table keeps views into the bytes it was
// parsed from; they must outlive it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/parsed.h"
#include "resources/resource_types.h"

namespace vwm::res {

struct Resource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    LoadFlags flags;
    std::span<const std::uint8_t> bytes;
};

class ResourceTable {
  public:
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 12;
    static constexpr std::size_t kEntrySize = 16;
    static constexpr std::size_t kMaxEntries = 4096;

    ResourceTable() = default;

    static Parsed<ResourceTable> parse(std::span<const std::uint8_t> container);

    // nullptr when the table holds no resource of that type and id.
    const Resource* find(std::uint16_t type, std::uint16_t id) const;
    const std::vector<Resource>& resources() const { return resources_; }
    bool empty() const { return resources_.empty(); }

  private:
    std::vector<Resource> resources_;
};

// What a container is built from: the plain bytes of each resource.
struct ResourceData {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    LoadFlags flags;
    std::vector<std::uint8_t> bytes;
};

// Lays the resources out in the container format above, in the given order.
std::vector<std::uint8_t> build_resource_container(const std::vector<ResourceData>& resources);

}  // namespace vwm::res
