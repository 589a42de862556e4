// Resource type numbers and the load flags a resource carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vwm::res {

inline constexpr std::uint16_t RT_POINTER = 1;
inline constexpr std::uint16_t RT_BITMAP = 2;
inline constexpr std::uint16_t RT_MENU = 3;
inline constexpr std::uint16_t RT_DIALOG = 4;
inline constexpr std::uint16_t RT_STRING = 5;
inline constexpr std::uint16_t RT_DLGINCLUDE = 11;

// "RT_MENU" for 3, ...; empty for a number without a name.
std::string_view resource_type_name(std::uint16_t type);
// Accepts a name ("RT_MENU" or "MENU") or a decimal number.
std::optional<std::uint16_t> parse_resource_type(std::string_view text);

struct LoadFlags {
    bool preload = false;      // loaded with the program rather than when first asked for
    bool moveable = false;     // the loader may move it in memory
    bool discardable = false;  // the loader may drop it and reload it later

    static constexpr std::uint16_t kPreloadBit = 0x0001;
    static constexpr std::uint16_t kMoveableBit = 0x0002;
    static constexpr std::uint16_t kDiscardableBit = 0x0004;

    std::uint16_t bits() const {
        return static_cast<std::uint16_t>((preload ? kPreloadBit : 0) | (moveable ? kMoveableBit : 0) |
                                          (discardable ? kDiscardableBit : 0));
    }
    // nullopt when a bit this version does not know is set.
    static std::optional<LoadFlags> from_bits(std::uint16_t bits);
    friend bool operator==(const LoadFlags&, const LoadFlags&) = default;
};

}  // namespace vwm::res
