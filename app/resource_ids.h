// The resource header's identifiers as typed constants. The header declares
// them as macros whose names are also the names of ApplicationData fields, so
// the macros are taken over here and dropped again; every number still has
// its one source in the resource header.
#pragma once

#include "vantrel.h"
#include "vwm/wm.h"

inline constexpr USHORT kIdResource = ID_RESOURCE;
inline constexpr USHORT kIdmFile = IDM_FILE;
inline constexpr USHORT kIdmNew = IDM_NEW;
inline constexpr USHORT kIdmOpen = IDM_OPEN;
inline constexpr USHORT kIdmSave = IDM_SAVE;
inline constexpr USHORT kIdmSaveAs = IDM_SAVEAS;
inline constexpr USHORT kIdmExit = IDM_EXIT;
inline constexpr USHORT kIdmHelp = IDM_HELP;
inline constexpr USHORT kIdmHelpForHelp = IDM_HELPFORHELP;
inline constexpr USHORT kIdmExtendedHelp = IDM_EXTENDEDHELP;
inline constexpr USHORT kIdmKeysHelp = IDM_KEYSHELP;
inline constexpr USHORT kIdmHelpIndex = IDM_HELPINDEX;
inline constexpr USHORT kIdmAbout = IDM_ABOUT;
inline constexpr USHORT kIddAbout = IDD_ABOUT;

#undef ID_RESOURCE
#undef IDM_FILE
#undef IDM_NEW
#undef IDM_OPEN
#undef IDM_SAVE
#undef IDM_SAVEAS
#undef IDM_EXIT
#undef IDM_HELP
#undef IDM_HELPFORHELP
#undef IDM_EXTENDEDHELP
#undef IDM_KEYSHELP
#undef IDM_HELPINDEX
#undef IDM_ABOUT
#undef IDD_ABOUT
