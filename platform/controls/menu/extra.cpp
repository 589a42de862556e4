/*
 * Reports a menu window's state as JSON and fetches that state from a window handle. The dump
 * walks the item model recursively and adds the highlight and whether the session has a pull-down
 * open, all under one "menu" key. The highlight is stored as a plain index, so it is resolved
 * through a range check that gives null when it points at no item.
 */
#include "controls/menu/extra.h"

#include <nlohmann/json.hpp>

#include "base/cp437.h"

namespace vwm::controls {
namespace {

const char* kind_name(MenuKind kind) {
    switch (kind) {
        case MenuKind::Bar:
            return "bar";
        case MenuKind::SystemButton:
            return "system";
        case MenuKind::PullDown:
            return "pulldown";
    }
    return "";
}

nlohmann::ordered_json dump_items(const MenuModel& model) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const MenuEntry& e : model.items) {
        nlohmann::ordered_json item;
        item["id"] = e.id;
        item["text"] = cp437_to_utf8(e.text);
        item["style"] = e.style;
        item["attribute"] = e.attribute;
        if (e.submenu)
            item["pulldown"] = dump_items(*e.submenu);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

const MenuEntry* MenuExtra::highlighted() const {
    // With three items, 0 to 2 pass; -1, the value for no highlight, and 3 give null.
    if (!model || highlight < 0 || highlight >= static_cast<int>(model->items.size()))
        return nullptr;
    return &model->items[static_cast<std::size_t>(highlight)];
}

void MenuExtra::dump(nlohmann::ordered_json& entry) const {
    nlohmann::ordered_json menu;
    menu["kind"] = kind_name(kind);
    menu["items"] = model ? dump_items(*model) : nlohmann::ordered_json::array();
    const MenuEntry* h = highlighted();
    // JSON null keeps "nothing highlighted" distinct from an item whose id is 0.
    menu["highlighted"] = h ? nlohmann::ordered_json(h->id) : nlohmann::ordered_json(nullptr);
    menu["pulldown_open"] = session && session->pulldown != 0;
    entry["menu"] = std::move(menu);
}

MenuExtra* menu_extra(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    return w ? w->extra_as<MenuExtra>() : nullptr;
}

}  // namespace vwm::controls
