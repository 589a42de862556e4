// The desktop's colour scheme, one colour per user-interface element.
#pragma once

#include "gfx/color.h"

namespace vwm::gfx {

enum class SysColor {
    WindowBackground,
    WindowText,
    Frame,        // window border, inactive
    FrameActive,  // window border, active
    ActiveTitle,
    ActiveTitleText,
    InactiveTitle,
    InactiveTitleText,
    Menu,
    MenuText,
    MenuHighlight,
    MenuHighlightText,
    MenuDisabledText,
    ButtonFace,
    ButtonLight,
    ButtonShadow,
    ButtonDark,
    ButtonText,
    ButtonDisabledText,
    DialogBackground,
    DialogText,
    Desktop,
    IconLabelText,
    MessageIconBadge,  // the round badge behind the message-box "?"
    MessageIconMark,   // the "?" itself
    Count,             // not a colour: the number of entries
};

// Any value outside the enum (e.g. a converted integer) gives black.
Color sys_color(SysColor which);

}  // namespace vwm::gfx
