// Helpers for the resource tests: the resources embedded into this test
// program by the build, and little-endian reads at fixed offsets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/embedded_resources.h"

namespace vwm::res::test {

inline std::vector<std::uint8_t> embedded(std::uint16_t type, std::uint16_t id) {
    const Resource* resource = embedded_resources().find(type, id);
    if (resource == nullptr) {
        return {};
    }
    return {resource->bytes.begin(), resource->bytes.end()};
}

inline unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 1 < b.size() ? b[at] | (b[at + 1] << 8) : 0xDEAD0000u;
}

inline unsigned long le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 3 < b.size() ? le16(b, at) | (static_cast<unsigned long>(le16(b, at + 2)) << 16)
                             : 0xDEAD0000ul;
}

inline std::string text_at(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t length) {
    return at + length <= b.size() ? std::string(b.begin() + at, b.begin() + at + length)
                                   : std::string("<out>");
}

}  // namespace vwm::res::test
