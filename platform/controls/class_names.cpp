/*
 * Maps a class number to the name its class is registered under; a number not listed gives an
 * empty view, which callers must expect.
 */
#include "controls/class_names.h"

namespace vwm::controls {

std::string_view class_name_for_number(USHORT number) {
    switch (number) {
        case WC_FRAME:
            return kFrameClass;
        case WC_BUTTON:
            return kButtonClass;
        case WC_MENU:
            return kMenuClass;
        case WC_STATIC:
            return kStaticClass;
        case WC_TITLEBAR:
            return kTitleBarClass;
        default:
            return {};
    }
}

}  // namespace vwm::controls
