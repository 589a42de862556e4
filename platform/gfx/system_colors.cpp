/*
 * Maps each user-interface element to a fixed 0xRRGGBB colour through one switch, with no state or
 * setup, so callers can ask at any time and get the same answer.
 */
#include "gfx/system_colors.h"

namespace vwm::gfx {

// The scheme: a quiet sea-green desktop, warm light-grey 3-D surfaces (menus,
// buttons, dialogs), a deep blue-green active title with white text and a
// grey inactive one, near-black text, and an off-white window background.
Color sys_color(SysColor which) {
    // There is deliberately no default label: compilers can then warn when a new enumerator has no
    // colour here.
    switch (which) {
        case SysColor::WindowBackground:
            return 0xFBFAF6;
        case SysColor::WindowText:
            return 0x15191C;
        case SysColor::Frame:
            return 0x8A8F94;
        case SysColor::FrameActive:
            return 0x245762;
        case SysColor::ActiveTitle:
            return 0x1E5563;
        case SysColor::ActiveTitleText:
            return 0xFFFFFF;
        case SysColor::InactiveTitle:
            return 0xA3A7AA;
        case SysColor::InactiveTitleText:
            return 0xEDEEEF;
        case SysColor::Menu:
            return 0xE6E3DB;
        case SysColor::MenuText:
            return 0x15191C;
        // Shares its value with ActiveTitle, as its text does with ActiveTitleText. They are
        // separate literals, so a change to one does not carry over to the other.
        case SysColor::MenuHighlight:
            return 0x1E5563;
        case SysColor::MenuHighlightText:
            return 0xFFFFFF;
        case SysColor::MenuDisabledText:
            return 0x8F8C84;
        case SysColor::ButtonFace:
            return 0xD9D6CD;
        case SysColor::ButtonLight:
            return 0xFFFFFF;
        case SysColor::ButtonShadow:
            return 0x938F85;
        case SysColor::ButtonDark:
            return 0x3B3A36;
        case SysColor::ButtonText:
            return 0x15191C;
        case SysColor::ButtonDisabledText:
            return 0x8F8C84;
        // Equal to ButtonFace, so a button's face matches the dialog around it; change both to
        // keep that.
        case SysColor::DialogBackground:
            return 0xD9D6CD;
        case SysColor::DialogText:
            return 0x15191C;
        case SysColor::Desktop:
            return 0x4D7F7A;
        case SysColor::IconLabelText:
            return 0xFFFFFF;
        case SysColor::MessageIconBadge:
            return 0x2F6E9E;
        case SysColor::MessageIconMark:
            return 0xFFFFFF;
        case SysColor::Count:
            break;
    }
    // Reached by Count and by values matching no case, which would otherwise run off the end of
    // the function.
    return 0x000000;
}

}  // namespace vwm::gfx
