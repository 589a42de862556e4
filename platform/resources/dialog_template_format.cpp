// Readable text for a parsed dialog template (vrc --dump).
#include <string>

#include "resources/dialog_template.h"
#include "resources/dump_literals.h"

namespace vwm::res {
namespace {

// A stored name is printed in quotes, which keeps it distinct from the bare WC_ names used for
// predefined classes.
std::string class_text(const DialogItem& item) {
    if (item.has_class_name()) {
        return cp437_literal(item.class_name);
    }
    switch (item.class_number) {
        case WC_FRAME:
            return "WC_FRAME";
        case WC_BUTTON:
            return "WC_BUTTON";
        case WC_STATIC:
            return "WC_STATIC";
        case WC_ENTRYFIELD:
            return "WC_ENTRYFIELD";
        case WC_LISTBOX:
            return "WC_LISTBOX";
        default:
            // A number with no case above still shows up as digits, so 4 prints as "class 4".
            return "class " + std::to_string(item.class_number);
    }
}

// The icon test has to come first: an icon reference is 0xFF and a binary id, which would print as
// meaningless characters if quoted as text.
std::string text_of(const DialogItem& item) {
    if (const auto icon = item.icon_reference()) {
        return "ICON " + std::to_string(*icon);
    }
    return cp437_literal(item.text);
}

// Serves the fields that use 0xFFFF for none, which include the focus item index. The dialog's own
// pres_params_offset uses 0 for none, so it is printed as a plain number instead.
std::string offset_text(std::uint16_t offset) {
    return offset == kNoOffset ? std::string("none") : std::to_string(offset);
}

}  // namespace

std::string format_dialog_template(const DialogTemplate& dialog) {
    std::string out = "DIALOG length " + std::to_string(dialog.length) + " type " +
                      std::to_string(dialog.type) + " codepage " + std::to_string(dialog.codepage) +
                      " items at " + std::to_string(dialog.items_offset) + " status " +
                      std::to_string(dialog.status) + " focus " + offset_text(dialog.focus_item) +
                      " presparams " + std::to_string(dialog.pres_params_offset) + "\n";
    std::vector<std::size_t> depth(dialog.items.size(), 0);
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogItem& item = dialog.items[i];
        // A parent's depth is final only when the parent comes earlier, as it does in pre-order.
        // An item whose parent is -1 or not before it stays at depth 0, so depth is never indexed
        // out of range.
        if (item.parent >= 0 && static_cast<std::size_t>(item.parent) < i) {
            depth[i] = depth[static_cast<std::size_t>(item.parent)] + 1;
        }
        // Depths 0, 1 and 2 indent by 2, 6 and 10 spaces.
        out += std::string(2 + depth[i] * 4, ' ') + std::to_string(i) + ": " + class_text(item) + " " +
               text_of(item) + " id " + std::to_string(item.id) + " at " + std::to_string(item.x) + "," +
               std::to_string(item.y) + " size " + std::to_string(item.cx) + "x" + std::to_string(item.cy) +
               " style " + hex32(item.style) + " status " + std::to_string(item.status) + " children " +
               std::to_string(item.children) + " presparams " + offset_text(item.pres_params_offset);
        if (!item.ctl_data.empty()) {
            out += " ctldata";
            for (const auto byte : item.ctl_data) {
                out += ' ' + hex8(byte);
            }
        }
        out += "\n";
    }
    return out;
}

}  // namespace vwm::res
