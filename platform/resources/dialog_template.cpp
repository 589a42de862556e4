/*
 * Parses a dialog template into a header and a flat list of items with parent links, and checks
 * that every byte after the items is accounted for. The items are read first, as a tree stored
 * parent before children; their text and data offsets are set aside, because the data area's start
 * is known only after the last item. A second pass resolves those offsets and records the stretch
 * each one covers. Finally the stretches are sorted and must join end to end, from the last item
 * to the template's declared length.
 */
#include "resources/dialog_template.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "resources/byte_reader.h"

namespace vwm::res {
namespace {

// The raw offset fields of one item, resolved once every item is known.
struct ItemRefs {
    // Where the item starts in the template, kept so that later errors can point at the exact
    // field.
    std::size_t at = 0;
    std::uint16_t class_length = 0;
    // Doubles as the class number when class_length is 0.
    std::uint16_t class_offset = 0;
    std::uint16_t text_length = 0;
    std::uint16_t text_offset = 0;
};

std::string field_name(std::size_t index, const char* field) {
    return "dialog item " + std::to_string(index) + " " + field;
}

// A stretch of the data area and the item field that refers to it.
struct Region {
    // The end is exclusive, so two neighbours join when one's end equals the other's start.
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t field_at = 0;
};

// Reads a text or class name of `length` bytes at `offset` in the data
// area. Texts carry a NUL after them and none inside; an icon reference
// (0xFF and a 16-bit id) is exactly three bytes and has no NUL.
std::optional<ParseError> read_text(const ByteReader& in, std::size_t data_start, std::size_t index,
                                    const char* field, std::size_t field_at, std::uint16_t offset,
                                    std::uint64_t length, bool icon_reference, std::string& out) {
    // The stored length field leaves out the NUL, so a 5-character text takes 6 bytes.
    const std::uint64_t stored = length + (icon_reference ? 0 : 1);
    if (offset < data_start || !in.contains(offset, stored)) {
        return ParseError{field_at, field_name(index, field) + " (offset " + std::to_string(offset) +
                                        ", length " + std::to_string(length) +
                                        ") lies outside the data area"};
    }
    const auto bytes = *in.sub_span(offset, stored);
    if (icon_reference && length != 3) {
        return ParseError{field_at, field_name(index, field) + " is an icon reference but not 3 bytes long"};
    }
    if (!icon_reference) {
        const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        // The search finds the first NUL, and it must be the last stored byte. This one test
        // refuses both a missing terminator and a NUL inside the text.
        if (nul != bytes.end() - 1) {
            return ParseError{field_at, field_name(index, field) +
                                            " is not a NUL-terminated text of length " +
                                            std::to_string(length)};
        }
    }
    out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    return std::nullopt;
}

}  // namespace

// Recognises a three-byte text that starts with the mark and reads the rest as a little-endian id:
// 0xFF 0x05 0x01 gives 0x0105. The casts keep bytes of 0x80 and above from being sign-extended
// where char is signed.
std::optional<std::uint16_t> DialogItem::icon_reference() const {
    if (text.size() != 3 || static_cast<std::uint8_t>(text[0]) != kIconReferenceMark) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[1]) |
                                      (static_cast<std::uint8_t>(text[2]) << 8));
}

Parsed<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes,
                                             const DialogLimits& limits) {
    ByteReader in(bytes);
    DialogTemplate dialog;
    const auto length = in.u16();
    const auto type = in.u16();
    const auto codepage = in.u16();
    const auto items_offset = in.u16();
    const auto status = in.u16();
    const auto focus = in.u16();
    const auto pres_params = in.u16();
    if (!length || !type || !codepage || !items_offset || !status || !focus || !pres_params) {
        return in.error("dialog template header truncated");
    }
    // The upper bound is also what makes it valid to cut the input down to this length below.
    if (*length < kDialogHeaderSize || *length > bytes.size()) {
        return ParseError{0,
                          "dialog template length " + std::to_string(*length) + " does not fit the resource"};
    }
    if (*type != 0) {
        return ParseError{2, "dialog template type " + std::to_string(*type) + " is not 0"};
    }
    if (*items_offset < kDialogHeaderSize || *items_offset >= *length) {
        return ParseError{6, "dialog template's first item offset " + std::to_string(*items_offset) +
                                 " lies outside the template"};
    }
    dialog.length = *length;
    dialog.type = *type;
    dialog.codepage = *codepage;
    dialog.items_offset = *items_offset;
    dialog.status = *status;
    dialog.focus_item = *focus;
    dialog.pres_params_offset = *pres_params;

    // Nothing past the declared length belongs to the template.
    in = ByteReader(bytes.first(*length));
    // Cannot fail: the offset was checked to lie below the length.
    in.seek(*items_offset);

    // Pre-order walk: `pending` counts items still owed to open parents.
    std::vector<ItemRefs> refs;
    std::vector<std::pair<int, std::size_t>> open;  // (item index, children still to come)
    // Starts at 1 for the root. Each item read takes one off and adds its children, so a root with
    // two leaves goes 1, 2, 1, 0 and the loop ends.
    std::size_t pending = 1;
    while (pending > 0) {
        // Bounds the loop and the memory used, whatever child counts the template claims.
        if (dialog.items.size() >= limits.max_items) {
            return ParseError{in.position(), "dialog template has too many items"};
        }
        const std::size_t at = in.position();
        const auto fields = in.bytes(kDialogItemSize);
        if (!fields) {
            return ParseError{at, "dialog item " + std::to_string(dialog.items.size()) +
                                      " runs past the end of the template"};
        }
        ByteReader item_in(*fields);
        DialogItem item;
        ItemRefs ref;
        ref.at = at;
        // The reads follow the stored order and use 30 bytes, which kDialogItemSize must cover for
        // the dereferences to be valid. The order also fixes the error offsets used here: cx at
        // 20, cy at 22, presentation parameters at 26, control data at 28.
        item.status = *item_in.u16();
        item.children = *item_in.u16();
        ref.class_length = *item_in.u16();
        ref.class_offset = *item_in.u16();
        ref.text_length = *item_in.u16();
        ref.text_offset = *item_in.u16();
        item.style = *item_in.u32();
        item.x = *item_in.i16();
        item.y = *item_in.i16();
        item.cx = *item_in.i16();
        item.cy = *item_in.i16();
        if (item.cx < 0 || item.cy < 0) {
            return ParseError{at + (item.cx < 0 ? 20u : 22u),
                              field_name(dialog.items.size(), "has a negative size") + " (" +
                                  std::to_string(item.cx) + " by " + std::to_string(item.cy) + ")"};
        }
        item.id = *item_in.u16();
        item.pres_params_offset = *item_in.u16();
        item.ctl_data_offset = *item_in.u16();

        // Parents with no children left are dropped only when the next item arrives. A loop is
        // needed because one leaf can complete several levels at once.
        while (!open.empty() && open.back().second == 0) {
            open.pop_back();
        }
        // The stack is empty only for the root, which keeps the default parent.
        if (!open.empty()) {
            item.parent = open.back().first;
            --open.back().second;
        }
        --pending;
        if (item.children > limits.max_items) {
            return ParseError{at + 2, field_name(dialog.items.size(), "claims too many children")};
        }
        pending += item.children;
        if (item.children > 0) {
            // The item has not been added yet, so the current count is its index.
            open.emplace_back(static_cast<int>(dialog.items.size()), item.children);
        }
        dialog.items.push_back(std::move(item));
        refs.push_back(ref);
    }
    // The cursor now stands just past the last item, which is where the data area begins.
    const std::size_t data_start = in.position();
    if (dialog.focus_item != kNoOffset && dialog.focus_item >= dialog.items.size()) {
        return ParseError{
            10, "dialog template's focus item " + std::to_string(dialog.focus_item) + " does not exist"};
    }
    // In the header 0 means no presentation parameters, whereas items use kNoOffset for that.
    if (dialog.pres_params_offset != 0 &&
        (dialog.pres_params_offset < data_start || dialog.pres_params_offset >= dialog.length)) {
        return ParseError{12, "dialog template's presentation parameters lie outside the data area"};
    }

    // The data area holds exactly what the items refer to, in one piece:
    // regions may neither overlap nor leave gaps.
    std::vector<Region> regions;
    // Every offset at which something starts, plus the template's end. The end guarantees that a
    // search for the next mark after a valid offset finds one.
    std::set<std::size_t> marks{dialog.length};
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        DialogItem& item = dialog.items[i];
        const ItemRefs& ref = refs[i];
        if (ref.class_length > limits.max_text_length || ref.text_length > limits.max_text_length) {
            return ParseError{ref.at + 4, field_name(i, "text or class name too long")};
        }
        if (ref.class_length == 0) {
            item.class_number = ref.class_offset;
        } else {
            if (auto error = read_text(in, data_start, i, "class name", ref.at + 6, ref.class_offset,
                                       ref.class_length, false, item.class_name)) {
                return *error;
            }
            // Each name gets a region of its own, so two items that share one stored string are
            // refused later as an overlap.
            regions.push_back({ref.class_offset, ref.class_offset + ref.class_length + 1u, ref.at + 6});
        }
        if (ref.text_length > 0) {
            // If the first byte lies outside the template this is false, and read_text then
            // reports the bad offset.
            const bool icon = in.sub_span(ref.text_offset, 1) &&
                              (*in.sub_span(ref.text_offset, 1))[0] == kIconReferenceMark;
            if (auto error = read_text(in, data_start, i, "text", ref.at + 10, ref.text_offset,
                                       ref.text_length, icon, item.text)) {
                return *error;
            }
            regions.push_back(
                {ref.text_offset, ref.text_offset + ref.text_length + (icon ? 0u : 1u), ref.at + 10});
        }
        for (const auto& [offset, field_at, what] :
             {std::tuple{item.pres_params_offset, ref.at + 26, "presentation parameters"},
              std::tuple{item.ctl_data_offset, ref.at + 28, "control data"}}) {
            // Absent data adds no mark and no region.
            if (offset == kNoOffset) {
                continue;
            }
            if (offset < data_start || offset >= dialog.length) {
                return ParseError{field_at, field_name(i, what) + " lie outside the data area"};
            }
            marks.insert(offset);
        }
    }
    for (const auto& region : regions) {
        marks.insert(region.start);
    }
    if (dialog.pres_params_offset != 0) {
        marks.insert(dialog.pres_params_offset);
    }
    // Presentation parameters and control data reach up to whatever follows.
    const auto open_region = [&](std::size_t offset, std::size_t field_at) {
        // These blocks have no stored length, so they end at the next mark: with marks at 60, 80
        // and 100, offset 60 covers 60 to 80. All marks must be in place before the first call, or
        // a block would swallow its neighbour.
        regions.push_back({offset, *marks.upper_bound(offset), field_at});
    };
    if (dialog.pres_params_offset != 0) {
        open_region(dialog.pres_params_offset, 12);
    }
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        DialogItem& item = dialog.items[i];
        if (item.pres_params_offset != kNoOffset) {
            open_region(item.pres_params_offset, refs[i].at + 26);
        }
        if (item.ctl_data_offset != kNoOffset) {
            open_region(item.ctl_data_offset, refs[i].at + 28);
            // The region just added supplies the end of the control data, so this must directly
            // follow the open_region call.
            const auto bytes = *in.sub_span(item.ctl_data_offset, regions.back().end - item.ctl_data_offset);
            item.ctl_data.assign(bytes.begin(), bytes.end());
        }
    }
    // Ordering by start lets one pass compare each region with the end of the one before.
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    std::size_t covered = data_start;
    for (const Region& region : regions) {
        // Regions 50 to 58 and 60 to 70 leave a gap reported at 58; a second region starting at 55
        // is reported as an overlap at 55. Two fields with the same offset also end up as an
        // overlap.
        if (region.start != covered) {
            return ParseError{
                region.field_at,
                region.start < covered
                    ? "dialog data area entries overlap at offset " + std::to_string(region.start)
                    : "dialog data area has unused bytes at offset " + std::to_string(covered)};
        }
        covered = region.end;
    }
    // Catches bytes left after the last region, and a data area that no item refers to at all.
    if (covered != dialog.length) {
        return ParseError{0, "dialog data area has unused bytes at offset " + std::to_string(covered)};
    }
    return dialog;
}

}  // namespace vwm::res
