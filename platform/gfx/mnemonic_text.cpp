/*
 * A single pass copies the bytes to draw and notes where the first mark falls, counted in the
 * output rather than the input.
 */
#include "gfx/mnemonic_text.h"

namespace vwm::gfx {

MnemonicText parse_mnemonic(std::string_view cp437, bool mnemonics) {
    MnemonicText out;
    if (!mnemonics) {
        out.visible = std::string(cp437);
        return out;
    }
    out.visible.reserve(cp437.size());
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const char c = cp437[i];
        if (c != '~') {
            out.visible.push_back(c);
            continue;
        }
        if (i + 1 >= cp437.size())
            break;  // a trailing "~" marks nothing
        const char next = cp437[++i];
        if (next == '~') {
            out.visible.push_back('~');
            continue;
        }
        // The size before the push is the index the marked character is about to take: "E~xit"
        // gives 1.
        if (!out.underlined)
            out.underlined = out.visible.size();
        out.visible.push_back(next);
    }
    return out;
}

}  // namespace vwm::gfx
