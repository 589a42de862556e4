/*
 * Builds the words and bytes of window properties in memory, without talking to the X server. The
 * functions share no state and can be called in any order. The hint arrays open with a flag word
 * that says which later words count, so a flag and its value must change together. Text and icon
 * data come out as plain sequences whose length tells the caller how much to write.
 */
#include "drivers/x11/pure/x11_properties.h"

namespace vwm {
namespace {

// Flags of the window-manager hint structures.
constexpr std::uint32_t kMotifHintsDecorations = 1u << 1;
constexpr std::uint32_t kUserPosition = 1u << 0;
constexpr std::uint32_t kUserSize = 1u << 1;
constexpr std::uint32_t kProgramPosition = 1u << 2;
constexpr std::uint32_t kProgramSize = 1u << 3;
// From here the bits belong to WM_HINTS, where bits 0 and 1 mean something other than in the size
// hints above.
constexpr std::uint32_t kInputHint = 1u << 0;
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kWindowGroupHint = 1u << 6;
constexpr std::uint32_t kNormalState = 1;

}  // namespace

std::vector<std::uint32_t> net_wm_icon(const IconImage& icon) {
    if (!icon.valid())
        return {};
    std::vector<std::uint32_t> out;
    out.reserve(2 + icon.color.size());
    out.push_back(static_cast<std::uint32_t>(icon.width));
    out.push_back(static_cast<std::uint32_t>(icon.height));
    for (std::size_t i = 0; i < icon.color.size(); ++i) {
        switch (icon.kind[i]) {
            case IconPixelKind::Opaque:
                // The top byte of the colour is replaced, not trusted as alpha: 0x00123456 becomes
                // 0xFF123456.
                out.push_back(0xFF000000u | (icon.color[i] & 0x00FFFFFFu));
                break;
            case IconPixelKind::Transparent:
                out.push_back(0);
                break;
            case IconPixelKind::Inverted:
                out.push_back(0xFF000000u);
                break;
        }
    }
    return out;
}

std::array<std::uint32_t, 5> motif_hints_without_decorations() {
    // flags, functions, decorations, input mode, status
    return {kMotifHintsDecorations, 0, 0, 0, 0};
}

std::string wm_class() {
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero bytes; a plain C string would end at the first one and
    // lose the class name.
    return "vantrel\0Vantrel\0"s;
}

std::array<std::uint32_t, 18> wm_size_hints(const XRect& r) {
    std::array<std::uint32_t, 18> hints{};
    hints[0] = kUserPosition | kUserSize | kProgramPosition | kProgramSize;
    // The position and size fields are obsolete but still read by managers.
    hints[1] = static_cast<std::uint32_t>(r.x);
    // Negative coordinates wrap to two's complement, which the reader takes as signed again: -5 is
    // sent as 0xFFFFFFFB.
    hints[2] = static_cast<std::uint32_t>(r.y);
    hints[3] = static_cast<std::uint32_t>(r.width);
    hints[4] = static_cast<std::uint32_t>(r.height);
    return hints;
}

std::array<std::uint32_t, 9> wm_hints(std::uint32_t group) {
    std::array<std::uint32_t, 9> hints{};
    // The group flag is set only for a real group, so that a manager does not read word 8 as a
    // window when it is 0.
    hints[0] = kInputHint | kStateHint | (group != 0 ? kWindowGroupHint : 0);
    hints[1] = 1;  // input: the manager may give us the focus
    hints[2] = kNormalState;
    hints[8] = group;
    return hints;
}

std::string utf8_to_latin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1;
        char32_t cp = b;
        // The lead byte gives the length and the top bits of the code point: C3 A9 starts with cp
        // 3, then (3 << 6) | 0x29 gives 0xE9, one Latin-1 byte.
        if (b >= 0xC0 && b < 0xE0) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF8) {
            len = 4;
            cp = b & 0x07;
        } else if (b >= 0x80) {
            out += '?';  // a stray continuation byte
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        bool valid = i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so a good character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out += cp < 0x100 ? static_cast<char>(cp) : '?';
        i += len;
    }
    return out;
}

}  // namespace vwm
