/*
 * Translates resource types between numbers and names through one small table, and unpacks load
 * flags from their stored bits.
 */
#include "resources/resource_types.h"

#include <array>
#include <charconv>
#include <utility>

namespace vwm::res {
namespace {

constexpr std::array<std::pair<std::uint16_t, std::string_view>, 6> kTypeNames{{
    {RT_POINTER, "RT_POINTER"},
    {RT_BITMAP, "RT_BITMAP"},
    {RT_MENU, "RT_MENU"},
    {RT_DIALOG, "RT_DIALOG"},
    {RT_STRING, "RT_STRING"},
    {RT_DLGINCLUDE, "RT_DLGINCLUDE"},
}};

}  // namespace

std::string_view resource_type_name(std::uint16_t type) {
    for (const auto& [number, name] : kTypeNames) {
        if (number == type) {
            return name;
        }
    }
    return {};
}

std::optional<std::uint16_t> parse_resource_type(std::string_view text) {
    for (const auto& [number, name] : kTypeNames) {
        // substr(3) cuts off "RT_", so each name in the table needs a prefix of that length; case
        // matters in the match.
        if (text == name || text == name.substr(3)) {
            return number;
        }
    }
    std::uint16_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Digits must fill the whole text and fit 16 bits: "7" passes though it has no name, while
    // "12x", "-1" and "65536" do not.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return number;
}

std::optional<LoadFlags> LoadFlags::from_bits(std::uint16_t bits) {
    // 0x0005 gives preload and discardable; 0x0008 is refused rather than silently dropped.
    if ((bits & ~(kPreloadBit | kMoveableBit | kDiscardableBit)) != 0) {
        return std::nullopt;
    }
    return LoadFlags{(bits & kPreloadBit) != 0, (bits & kMoveableBit) != 0, (bits & kDiscardableBit) != 0};
}

}  // namespace vwm::res
