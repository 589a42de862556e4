/*
 * Packs a list of items into one dialog template: a 14-byte header, one 30-byte record per item,
 * then a data area with the texts and control data. Records refer to that area by byte offsets
 * from the start of the template, so room for them is reserved before anything is appended.
 * HandMadeResources puts such a template into a resource container kept as raw bytes, which
 * table() parses again on each call.
 */
#include "template_bytes.h"

#include "resources/embedded_resources.h"

namespace vwm::test {
namespace {

// Low byte first, bits above 16 dropped: 437 is 0x01B5 and is stored as B5 01. It overwrites bytes
// that must already exist and never grows the vector.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> dialog_template_bytes(const std::vector<TemplateItem>& items,
                                                std::uint16_t focus_item) {
    constexpr std::size_t kHeader = 14;
    constexpr std::size_t kItem = 30;
    std::vector<std::uint8_t> out(kHeader + kItem * items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TemplateItem& item = items[i];
        const std::size_t at = kHeader + kItem * i;
        // The cast matters where char is signed: '\xFF' would be -1 there and never equal 0xFF.
        const bool icon = !item.text.empty() && static_cast<std::uint8_t>(item.text[0]) == 0xFF;
        // Offsets are taken before each insert. With two items the records end at 14 + 60 = 74, so
        // a first text "OK" starts at 74, its NUL is at 76 and its control data would start at 77.
        const std::size_t text_at = out.size();
        out.insert(out.end(), item.text.begin(), item.text.end());
        if (!icon)
            out.push_back(0);
        const std::size_t ctl_at = out.size();
        out.insert(out.end(), item.ctl_data.begin(), item.ctl_data.end());
        put16(out, at + 0, 0);
        put16(out, at + 2, item.children);
        put16(out, at + 4, 0);
        put16(out, at + 6, item.class_number);
        put16(out, at + 8, static_cast<std::uint32_t>(item.text.size()));
        put16(out, at + 10, static_cast<std::uint32_t>(text_at));
        put32(out, at + 12, item.style);
        put16(out, at + 16, static_cast<std::uint16_t>(item.x));
        put16(out, at + 18, static_cast<std::uint16_t>(item.y));
        put16(out, at + 20, static_cast<std::uint16_t>(item.cx));
        put16(out, at + 22, static_cast<std::uint16_t>(item.cy));
        put16(out, at + 24, item.id);
        put16(out, at + 26, 0xFFFF);
        put16(out, at + 28, item.ctl_data.empty() ? 0xFFFF : static_cast<std::uint32_t>(ctl_at));
    }
    // Written last, once the data area has its final length. Size and offsets are 16-bit fields,
    // so a template has to stay below 65536 bytes.
    put16(out, 0, static_cast<std::uint32_t>(out.size()));
    put16(out, 2, 0);
    put16(out, 4, 437);
    put16(out, 6, kHeader);
    put16(out, 8, 1);
    put16(out, 10, focus_item);
    put16(out, 12, 0);
    return out;
}

HandMadeResources::HandMadeResources(std::uint16_t id, std::vector<std::uint8_t> dialog,
                                     std::vector<res::ResourceData> more) {
    std::vector<res::ResourceData> data = std::move(more);
    data.push_back(res::ResourceData{res::RT_DIALOG, id, {}, std::move(dialog)});
    if (const res::Resource* icon = res::embedded_resources().find(res::RT_POINTER, 100)) {
        data.push_back(res::ResourceData{res::RT_POINTER, 100, {}, {icon->bytes.begin(), icon->bytes.end()}});
    }
    container_ = res::build_resource_container(data);
}

res::ResourceTable HandMadeResources::table() const {
    auto parsed = res::ResourceTable::parse(container_);
    // A container that does not parse gives a default-constructed table instead of an error, so a
    // test notices it only when a lookup finds nothing.
    return parsed ? std::move(parsed).value() : res::ResourceTable();
}

}  // namespace vwm::test
