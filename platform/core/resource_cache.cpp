/*
 * Parses menu, dialog and pointer resources out of a resource table and keeps the results, one
 * entry for each type and id. The constructor creates the entries, and the accessors go through
 * load(), which parses on first request and afterwards hands back the same entry. Problems found
 * on the way meet in refuse(), which passes them to the report callback.
 */
#include "core/resource_cache.h"

#include <nlohmann/json.hpp>

#include "base/report.h"
#include "resources/bitmap_array.h"
#include "resources/resource_problem.h"
#include "resources/resource_types.h"

namespace vwm {

void ResourceCache::report_on_stderr(const std::string& line) {
    report("resource " + line);
}

ResourceCache::ResourceCache(const res::ResourceTable& table, ProblemReport report)
    : table_(table), report_(std::move(report)) {
    // An entry must exist before load() runs, since load() looks entries up and never creates
    // them. report_ is already set here, so a malformed preloaded resource is reported during
    // construction.
    for (const res::Resource& r : table_.resources()) {
        entries_.try_emplace({r.type, r.id});
        if (r.flags.preload)
            load(r.type, r.id);
    }
}

ResourceCache::Entry* ResourceCache::load(std::uint16_t type, std::uint16_t id) {
    auto it = entries_.find({type, id});
    const res::Resource* resource = table_.find(type, id);
    if (it == entries_.end() || !resource)
        return nullptr;
    Entry& e = it->second;
    if (e.loaded)
        return &e;
    // Set before parsing, so a failed parse counts as loaded too: later calls return the entry
    // with its pointer still null, without parsing again.
    e.loaded = true;
    switch (type) {
        case res::RT_MENU:
            if (auto parsed = res::parse_menu_template(resource->bytes)) {
                e.menu = std::make_unique<res::MenuTemplate>(std::move(parsed).value());
            } else {
                refuse(type, id, res::template_problem(type, parsed.error()));
            }
            break;
        case res::RT_DIALOG:
            if (auto parsed = res::parse_dialog_template(resource->bytes)) {
                e.dialog = std::make_unique<res::DialogTemplate>(std::move(parsed).value());
            } else {
                refuse(type, id, res::template_problem(type, parsed.error()));
            }
            break;
        case res::RT_POINTER:
            if (auto parsed = res::parse_pointer_resource(resource->bytes)) {
                IconImage image = res::to_icon_image(*parsed);
                // A pointer can parse well and still convert to an unusable image; it is then
                // refused and the entry's pointer stays null.
                if (image.valid())
                    e.pointer = std::make_unique<IconImage>(std::move(image));
                else
                    refuse(type, id, "pointer holds no picture that can be shown");
            } else {
                refuse(type, id, res::template_problem(type, parsed.error()));
            }
            break;
        default:
            break;  // kept for tools only; nothing here reads it
    }
    return &e;
}

// Marks the entry before reporting, so a second problem with the same resource is silent. An
// unknown type and id is ignored. The parsed object is left in place: a dialog refused by a caller
// is still returned by dialog().
void ResourceCache::refuse(std::uint16_t type, std::uint16_t id, const std::string& problem) {
    const auto it = entries_.find({type, id});
    if (it == entries_.end() || it->second.refused)
        return;
    it->second.refused = true;
    if (report_)
        report_(res::resource_label(type, id) + ": " + problem);
}

const res::MenuTemplate* ResourceCache::menu(std::uint16_t id) {
    const Entry* e = load(res::RT_MENU, id);
    return e ? e->menu.get() : nullptr;
}

const res::DialogTemplate* ResourceCache::dialog(std::uint16_t id) {
    const Entry* e = load(res::RT_DIALOG, id);
    return e ? e->dialog.get() : nullptr;
}

const IconImage* ResourceCache::pointer(std::uint16_t id) {
    const Entry* e = load(res::RT_POINTER, id);
    return e ? e->pointer.get() : nullptr;
}

// Looks entries up without load(), so dumping parses nothing; "loaded" is also true for a resource
// whose parsing failed.
nlohmann::ordered_json ResourceCache::dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const res::Resource& r : table_.resources()) {
        const auto it = entries_.find({r.type, r.id});
        out.push_back({{"type", r.type},
                       {"id", r.id},
                       {"size", r.bytes.size()},
                       {"preload", r.flags.preload},
                       {"loaded", it != entries_.end() && it->second.loaded}});
    }
    return out;
}

}  // namespace vwm
