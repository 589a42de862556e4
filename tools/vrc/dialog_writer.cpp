// Dialog templates: header, the items in pre-order (each followed by its
// children), then the data area with each item's text and control data in
// item order.
#include <string>

#include "byte_writer.h"
#include "resource_writers.h"

namespace vrc {
namespace {

constexpr std::uint16_t kHeaderSize = 14;
constexpr std::uint16_t kItemSize = 30;
constexpr std::uint16_t kCodepage = 437;
constexpr std::uint16_t kTemplateStatus = 1;
// Marks an absent offset or field. Because 0xFFFF is taken, no real offset may reach it, which is
// also why the size check below uses this constant.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::size_t kMaxItems = 256;

void flatten(const ControlDef& control, std::vector<const ControlDef*>& out, const SourceLocation& where) {
    out.push_back(&control);
    // Checked after the push, so 256 items pass and the 257th throws. The frame itself counts as
    // an item.
    if (out.size() > kMaxItems) {
        throw CompileError(where, "a dialog may hold at most " + std::to_string(kMaxItems) + " items");
    }
    for (const ControlDef& child : control.children) {
        flatten(child, out, where);  // depth bounded by the parser
    }
}

// A three-byte text starting with 0xFF is binary data rather than a string, so the writer adds no
// NUL after it.
bool is_icon_reference(const std::string& text) {
    return text.size() == 3 && static_cast<unsigned char>(text[0]) == 0xFF;
}

}  // namespace

// Builds the data area first, because the item records come before it in the output yet must hold
// offsets into it.
std::vector<std::uint8_t> write_dialog_template(const DialogDef& dialog, const SourceLocation& where) {
    std::vector<const ControlDef*> items;
    flatten(dialog.frame, items, where);

    struct Placement {
        std::uint16_t text_offset = kNone;
        std::uint16_t ctl_data_offset = kNone;
    };
    std::vector<Placement> placements(items.size());
    ByteWriter data;
    // Offsets count from the start of the template. With three items the data begins at 14 + 3 *
    // 30 = 104; a first text "OK" plus its NUL fills 104 to 106, and the next entry starts at 107.
    const std::size_t data_start = kHeaderSize + items.size() * kItemSize;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ControlDef& item = *items[i];
        if (!item.text.empty()) {
            placements[i].text_offset = static_cast<std::uint16_t>(data_start + data.size());
            data.text(item.text);
            if (!is_icon_reference(item.text)) {
                data.u8(0);
            }
        }
        if (!item.ctl_data.empty()) {
            placements[i].ctl_data_offset = static_cast<std::uint16_t>(data_start + data.size());
            data.append(item.ctl_data);
        }
        // An offset cast above may already have wrapped for this item, but the throw discards it
        // before anything is written out.
        if (data_start + data.size() >= kNone) {
            throw CompileError(item.where, "dialog template is larger than 65534 bytes");
        }
    }

    ByteWriter out;
    // The seven 16-bit fields from here make up kHeaderSize, and each record in the loop below
    // adds up to kItemSize. Adding or removing a field means changing the constant too, or every
    // offset shifts.
    out.u16(static_cast<std::uint16_t>(data_start + data.size()));
    out.u16(0);  // template type
    out.u16(kCodepage);
    out.u16(kHeaderSize);
    out.u16(kTemplateStatus);
    out.u16(kNone);  // no focus item named
    out.u16(0);      // no presentation parameters
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ControlDef& item = *items[i];
        out.u16(0);  // item status
        // Counts direct children only; together with the pre-order this is what lets a reader
        // rebuild the tree.
        out.u16(static_cast<std::uint16_t>(item.children.size()));
        out.u16(0);  // class given by number
        out.u16(item.class_number);
        // The length leaves out the NUL; an empty text gives 0 here and kNone as its offset.
        out.u16(static_cast<std::uint16_t>(item.text.size()));
        out.u16(placements[i].text_offset);
        out.u32(item.style);
        out.i16(item.x);
        out.i16(item.y);
        out.i16(item.cx);
        out.i16(item.cy);
        out.u16(item.id);
        out.u16(kNone);  // no presentation parameters
        out.u16(placements[i].ctl_data_offset);
    }
    out.append(data.take());
    return out.take();
}

}  // namespace vrc
