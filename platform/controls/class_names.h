// Names and ids of the built-in window classes and of a frame's controls.
#pragma once

#include <string_view>

#include "vwm/wm.h"

namespace vwm::controls {

inline constexpr std::string_view kFrameClass = "WC_FRAME";
inline constexpr std::string_view kTitleBarClass = "WC_TITLEBAR";
inline constexpr std::string_view kButtonClass = "WC_BUTTON";
inline constexpr std::string_view kMenuClass = "WC_MENU";
inline constexpr std::string_view kStaticClass = "WC_STATIC";
inline constexpr std::string_view kFrameButtonClass = "WC_FRAMEBUTTON";
inline constexpr std::string_view kIconClass = "WC_ICON";  // a minimised frame on the desktop

// The class a dialog template names by number.
std::string_view class_name_for_number(USHORT number);

// Ids of the controls inside a frame.
inline constexpr USHORT FID_SYSMENU = 0x8002;
inline constexpr USHORT FID_TITLEBAR = 0x8003;
inline constexpr USHORT FID_MINMAX = 0x8004;
inline constexpr USHORT FID_MENU = 0x8005;
inline constexpr USHORT FID_CLIENT = 0x8008;

}  // namespace vwm::controls
