/*
 * Turns a container's bytes into a table of resources, and a list of resources into such bytes.
 * parse() goes through the header, the entry table's bounds and then entry by entry, stopping at
 * the first problem and reporting the offset where it lies. Reading copies no resource bytes,
 * while build_resource_container returns a buffer of its own. Both directions share the magic,
 * version and size constants, so a change of layout has to be made on both sides.
 */
#include "resources/resource_table.h"

#include <algorithm>
#include <string>

#include "resources/byte_reader.h"

namespace vwm::res {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'R', 'E', 'S'};

// Low byte first whatever the host's byte order: 0x1234 goes out as 34 12.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

Parsed<ResourceTable> ResourceTable::parse(std::span<const std::uint8_t> container) {
    ByteReader in(container);
    auto magic = in.bytes(4);
    if (!magic) {
        return in.error("resource container too short for its magic");
    }
    if (!std::equal(magic->begin(), magic->end(), kMagic)) {
        return ParseError{0, "not a resource container (no \"VRES\" magic)"};
    }
    const auto version = in.u16();
    const auto count = in.u16();
    const auto total = in.u32();
    if (!version || !count || !total) {
        return in.error("resource container header truncated");
    }
    if (*version != kVersion) {
        return ParseError{4, "unsupported resource container version " + std::to_string(*version)};
    }
    // Only too little data is refused; bytes after the declared size are left unread.
    if (*total > container.size()) {
        return ParseError{8, "container claims " + std::to_string(*total) + " bytes but only " +
                                 std::to_string(container.size()) + " are present"};
    }
    if (*count > kMaxEntries) {
        return ParseError{6, "too many resources in the container (" + std::to_string(*count) + ")"};
    }
    // Everything below is read within the size the header declares.
    ByteReader body(container.first(*total));
    // Checks the whole table before space is reserved: 3 entries take bytes 12 to 59, so a
    // declared total of 59 fails here and 60 passes.
    if (!body.seek(kHeaderSize) || !body.contains(kHeaderSize, std::uint64_t{*count} * kEntrySize)) {
        return ParseError{kHeaderSize, "entry table runs past the end of the container"};
    }
    ResourceTable table;
    table.resources_.reserve(*count);
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::size_t entry_offset = body.position();
        const auto type = body.u16();
        const auto id = body.u16();
        const auto flag_bits = body.u16();
        const auto reserved = body.u16();
        const auto offset = body.u32();
        const auto size = body.u32();
        if (!type || !id || !flag_bits || !reserved || !offset || !size) {
            return body.error("entry table truncated");
        }
        const auto flags = LoadFlags::from_bits(*flag_bits);
        if (!flags || *reserved != 0) {
            return ParseError{entry_offset + 4, "resource entry has unknown flag bits"};
        }
        // Offsets count from the container's start, which is also where body begins, so they are
        // used as they stand.
        const auto bytes = body.sub_span(*offset, *size);
        if (!bytes) {
            return ParseError{entry_offset + 8, "resource " + std::to_string(*type) + ":" +
                                                    std::to_string(*id) + " lies outside the container"};
        }
        // Compares with every entry before it, about 8.4 million comparisons at the 4096 limit.
        // Unique keys are what lets find() stop at its first match.
        if (table.find(*type, *id) != nullptr) {
            return ParseError{entry_offset, "resource " + std::to_string(*type) + ":" + std::to_string(*id) +
                                                " appears twice"};
        }
        table.resources_.push_back(Resource{*type, *id, *flags, *bytes});
    }
    return table;
}

// The pointer leads into the table's own vector, so it must not be kept longer than the table.
const Resource* ResourceTable::find(std::uint16_t type, std::uint16_t id) const {
    for (const auto& resource : resources_) {
        if (resource.type == type && resource.id == id) {
            return &resource;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> build_resource_container(const std::vector<ResourceData>& resources) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    std::size_t total = ResourceTable::kHeaderSize + resources.size() * ResourceTable::kEntrySize;
    const std::size_t data_start = total;
    for (const auto& resource : resources) {
        total += resource.bytes.size();
    }
    put_u16(out, ResourceTable::kVersion);
    put_u16(out, static_cast<std::uint16_t>(resources.size()));
    put_u32(out, static_cast<std::uint32_t>(total));
    // The data begins right after the entry table: two resources of 5 and 3 bytes get offsets 44
    // and 49, with a total of 52.
    std::size_t offset = data_start;
    for (const auto& resource : resources) {
        put_u16(out, resource.type);
        put_u16(out, resource.id);
        put_u16(out, resource.flags.bits());
        put_u16(out, 0);
        put_u32(out, static_cast<std::uint32_t>(offset));
        put_u32(out, static_cast<std::uint32_t>(resource.bytes.size()));
        offset += resource.bytes.size();
    }
    // Must keep the order of the loop above and add no padding, since the offsets written there
    // assume both.
    for (const auto& resource : resources) {
        out.insert(out.end(), resource.bytes.begin(), resource.bytes.end());
    }
    return out;
}

}  // namespace vwm::res
