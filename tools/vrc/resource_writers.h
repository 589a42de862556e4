// The binary forms of the resources a script declares. Each throws a
// CompileError at the declaration when the result would not fit its format.
#pragma once

#include <cstdint>
#include <vector>

#include "script.h"

namespace vrc {

std::vector<std::uint8_t> write_menu_template(const MenuDef& menu, const SourceLocation& where);
std::vector<std::uint8_t> write_dialog_template(const DialogDef& dialog, const SourceLocation& where);
std::vector<std::uint8_t> write_bitmap_array(const IconPicture& picture);
std::vector<std::uint8_t> write_dlginclude(const DlgIncludeDef& include);

}  // namespace vrc
