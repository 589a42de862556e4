// Mnemonic markup in menu and dialog texts: "~" before a character marks it
// as the keyboard mnemonic; it is drawn underlined and the "~" is not drawn.
// "~~" stands for one visible "~". Only the first marked character is
// underlined (a control has one mnemonic); later lone "~" are dropped too, as
// is a "~" at the very end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vwm::gfx {

struct MnemonicText {
    std::string visible;                    // code page 437 bytes to draw
    std::optional<std::size_t> underlined;  // index into `visible`
};

MnemonicText parse_mnemonic(std::string_view cp437, bool mnemonics);

}  // namespace vwm::gfx
