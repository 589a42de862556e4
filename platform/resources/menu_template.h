// The compiled menu template: a header of five 16-bit words (the template's
// own length including nested templates, version 0, code page, a word that
// holds 4, the number of items) and then each item as style, attribute, id,
// its NUL-terminated text unless it is a separator, and for a MIS_SUBMENU
// item the whole nested template of its pull-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "resources/parsed.h"
#include "vwm/wm.h"

namespace vwm::res {

// Item styles and attributes are the interface's MIS_* and MIA_* flags.
struct MenuTemplate;

struct MenuItem {
    std::uint16_t style = 0;
    std::uint16_t attribute = 0;
    std::uint16_t id = 0;
    std::string text;                       // code page 437 bytes, no NUL; empty for a separator
    std::unique_ptr<MenuTemplate> submenu;  // set exactly when style has MIS_SUBMENU
};

struct MenuTemplate {
    std::uint16_t length = 0;  // as stored: bytes of this template and its nested ones
    std::uint16_t version = 0;
    std::uint16_t codepage = 0;
    std::uint16_t format_word = 0;  // the fourth header word
    std::vector<MenuItem> items;
};

struct MenuLimits {
    std::size_t max_depth = 8;  // the bar is depth 1
    std::size_t max_items_per_menu = 256;
    std::size_t max_total_items = 1024;
    std::size_t max_text_length = 255;
};

inline constexpr std::size_t kMenuHeaderSize = 10;
inline constexpr std::size_t kMenuItemFixedSize = 6;

// Parses the template at the start of `bytes`; bytes after the outer
// template's declared length are ignored. Nested templates are read with an
// explicit stack, never by recursion.
Parsed<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes, const MenuLimits& limits = {});

// The template as indented, readable lines (texts shown as UTF-8).
std::string format_menu_template(const MenuTemplate& menu);

}  // namespace vwm::res
