// Reads a resource script:
//
//   #include "vantrel.h"
//   MENU ID_RESOURCE PRELOAD MOVEABLE DISCARDABLE
//   BEGIN
//       SUBMENU "~File", IDM_FILE, MIS_TEXT, 0      (MIS_SUBMENU is added)
//       BEGIN
//           MENUITEM "~New", IDM_NEW, 0, MIA_DISABLED
//           MENUITEM SEPARATOR
//       END
//   END
//   DLGTEMPLATE IDD_ABOUT LOADONCALL MOVEABLE DISCARDABLE
//   BEGIN
//       DIALOG "About", IDD_ABOUT, x, y, cx, cy, style [, frame creation flags]
//       BEGIN
//           CONTROL WC_STATIC, ICON ID_RESOURCE, id, x, y, cx, cy, style
//           CONTROL WC_BUTTON, "OK", DID_OK, x, y, cx, cy, style
//       END
//   END
//   POINTER ID_RESOURCE LOADONCALL MOVEABLE DISCARDABLE "vantrel.icon"
//   DLGINCLUDE 1 LOADONCALL MOVEABLE DISCARDABLE "vantrel.h"
//
// Load flags: PRELOAD or LOADONCALL, MOVEABLE or FIXED, DISCARDABLE.
#pragma once

#include <string>
#include <vector>

#include "preprocessor.h"
#include "script.h"

namespace vrc {

inline constexpr std::size_t kMaxMenuDepth = 8;
inline constexpr std::size_t kMaxDialogDepth = 8;
inline constexpr std::size_t kMaxResources = 1024;

Script parse_script(Preprocessor& tokens, SymbolTable& symbols);

}  // namespace vrc
