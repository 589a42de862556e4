// What a message-box style word asks for: which buttons, which icon, which
// button is the default, whether the user may move the box.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "vwm/wm.h"

namespace vwm::controls {

enum class MessageIcon { None, Question, Exclamation, Information, Error };

struct MessageBoxButton {
    USHORT id;              // the MBID_* the box returns when it is chosen
    std::string_view text;  // with its "~" mnemonic
};

struct MessageBoxStyle {
    std::vector<MessageBoxButton> buttons;  // left to right
    MessageIcon icon = MessageIcon::None;
    std::size_t default_index = 0;  // MB_DEFBUTTON1..3; past the last button: the first
    bool moveable = false;
    // What Escape and the box's Close choose: the answer that does nothing.
    // Cancel where the style has one, else No (MB_YESNO), else the only
    // button (MB_OK, MB_ENTER); 0 for Abort/Retry/Ignore, where every answer
    // acts: they then do nothing.
    USHORT escape_id = 0;
};

// Nothing for a button style the window manager does not know. Unknown icon
// bits give no icon; MB_HELP and MB_SYSTEMMODAL add nothing of their own.
std::optional<MessageBoxStyle> decode_message_box_style(USHORT style);

// The character after the "~", lower case; 0 if the text has none.
char mnemonic_of(std::string_view text);

}  // namespace vwm::controls
