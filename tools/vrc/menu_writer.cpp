// Menu templates: each template's header carries its own length, which is
// known only once its items (and nested templates) are written.
#include <string>

#include "byte_writer.h"
#include "resource_writers.h"
#include "vwm/wm.h"

namespace vrc {
namespace {

constexpr std::uint16_t kCodepage = 437;
constexpr std::uint16_t kFormatWord = 4;
constexpr std::size_t kMaxItemsPerMenu = 256;
constexpr std::size_t kMaxTextLength = 255;

// Writes one template and calls itself for pull-downs. Each call remembers its own start, so a
// nested length counts from the nested header and the outer length covers everything nested
// inside. A menu holding just a separator takes 10 header bytes plus 6 item bytes, so 16 is
// patched in.
void write_template(ByteWriter& out, const std::vector<MenuItemDef>& items, const SourceLocation& where) {
    if (items.size() > kMaxItemsPerMenu) {
        throw CompileError(where, "a menu may hold at most " + std::to_string(kMaxItemsPerMenu) + " items");
    }
    const std::size_t start = out.size();
    out.u16(0);  // length, patched below
    out.u16(0);
    out.u16(kCodepage);
    out.u16(kFormatWord);
    out.u16(static_cast<std::uint16_t>(items.size()));
    for (const MenuItemDef& item : items) {
        out.u16(item.style);
        out.u16(item.attribute);
        out.u16(item.id);
        // A separator has no text field at all, not even the terminating zero byte.
        if ((item.style & MIS_SEPARATOR) == 0) {
            if (item.text.size() > kMaxTextLength) {
                throw CompileError(item.where, "menu item text longer than " +
                                                   std::to_string(kMaxTextLength) + " characters");
            }
            out.text(item.text);
            out.u8(0);
        }
        // A MIS_SUBMENU item with no entries still gets a header-only template of 10 bytes, so
        // that the style bit is followed by a template.
        if (!item.submenu.empty() || (item.style & MIS_SUBMENU) != 0) {
            write_template(out, item.submenu, item.where);  // depth bounded by the parser
        }
    }
    // The check must come before the cast: a length of 65536 would otherwise be stored as 0.
    const std::size_t length = out.size() - start;
    if (length > 0xFFFF) {
        throw CompileError(where, "menu template is larger than 65535 bytes");
    }
    out.patch_u16(start, static_cast<std::uint16_t>(length));
}

}  // namespace

std::vector<std::uint8_t> write_menu_template(const MenuDef& menu, const SourceLocation& where) {
    ByteWriter out;
    write_template(out, menu.items, where);
    return out.take();
}

}  // namespace vrc
