// The compiled dialog template: a 14-byte header, the items (30 bytes
// each, the first item and its descendants in pre-order, each followed by
// its children), and a data area holding class names, texts, presentation
// parameters and control data that the items point into. The data area
// starts right after the last item and holds exactly what the items refer
// to: no gaps, no overlaps. Texts and class names end in NUL; an icon
// reference (0xFF and a 16-bit id, text length 3) has none. Presentation
// parameters and control data reach up to the next referenced entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/parsed.h"

namespace vwm::res {

inline constexpr std::size_t kDialogHeaderSize = 14;
inline constexpr std::size_t kDialogItemSize = 30;
inline constexpr std::uint16_t kNoOffset = 0xFFFF;  // "none" in an item's offset fields
inline constexpr std::uint8_t kIconReferenceMark = 0xFF;

// Predefined window class numbers, stored in place of a class name.
inline constexpr std::uint16_t WC_FRAME = 1;
inline constexpr std::uint16_t WC_COMBOBOX = 2;
inline constexpr std::uint16_t WC_BUTTON = 3;
inline constexpr std::uint16_t WC_MENU = 4;
inline constexpr std::uint16_t WC_STATIC = 5;
inline constexpr std::uint16_t WC_ENTRYFIELD = 6;
inline constexpr std::uint16_t WC_LISTBOX = 7;
inline constexpr std::uint16_t WC_SCROLLBAR = 8;
inline constexpr std::uint16_t WC_TITLEBAR = 9;

struct DialogItem {
    std::uint16_t status = 0;
    std::uint16_t children = 0;
    std::uint16_t class_number = 0;  // meaningful when class_name is empty
    std::string class_name;          // code page 437 bytes; empty for a predefined class
    std::string text;                // the stored text bytes, NUL not included
    std::uint32_t style = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::uint16_t id = 0;
    std::uint16_t pres_params_offset = kNoOffset;
    std::uint16_t ctl_data_offset = kNoOffset;
    std::vector<std::uint8_t> ctl_data;  // up to the next thing in the data area
    int parent = -1;                     // index of the parent item, -1 for the first

    bool has_class_name() const { return !class_name.empty(); }
    // The pointer id when the text is an icon reference (0xFF and a 16-bit id).
    std::optional<std::uint16_t> icon_reference() const;
};

struct DialogTemplate {
    std::uint16_t length = 0;
    std::uint16_t type = 0;
    std::uint16_t codepage = 0;
    std::uint16_t items_offset = 0;
    std::uint16_t status = 0;
    std::uint16_t focus_item = kNoOffset;  // item index, 0xFFFF for none
    std::uint16_t pres_params_offset = 0;  // 0 for none
    std::vector<DialogItem> items;         // template order
};

struct DialogLimits {
    std::size_t max_items = 256;
    std::size_t max_text_length = 1024;
};

Parsed<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes,
                                             const DialogLimits& limits = {});

std::string format_dialog_template(const DialogTemplate& dialog);

}  // namespace vwm::res
