// What a resource script declares, after parsing and before compiling to
// the binary forms.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "compile_error.h"
#include "icon_picture.h"
#include "resources/resource_types.h"

namespace vrc {

struct MenuItemDef {
    std::string text;  // code page 437
    std::uint16_t id = 0;
    std::uint16_t style = 0;
    std::uint16_t attribute = 0;
    std::vector<MenuItemDef> submenu;  // the pull-down of a SUBMENU item
    SourceLocation where;
};

struct MenuDef {
    std::vector<MenuItemDef> items;
};

struct ControlDef {
    std::uint16_t class_number = 0;
    std::string text;  // code page 437, or 0xFF and the id of an icon reference
    std::uint16_t id = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::uint32_t style = 0;
    std::vector<std::uint8_t> ctl_data;
    std::vector<ControlDef> children;
    SourceLocation where;
};

struct DialogDef {
    ControlDef frame;  // class WC_FRAME; its children are the controls
};

struct PointerDef {
    IconPicture picture;
};

struct DlgIncludeDef {
    std::string file_name;  // code page 437, stored with a NUL
};

struct ResourceDef {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    vwm::res::LoadFlags flags;
    SourceLocation where;
    std::variant<MenuDef, DialogDef, PointerDef, DlgIncludeDef> body;
};

struct Script {
    std::vector<ResourceDef> resources;
};

}  // namespace vrc
