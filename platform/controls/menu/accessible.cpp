#include "controls/menu/accessible.h"

#include "controls/menu/extra.h"
#include "controls/menu/layout.h"
#include "controls/menu/session.h"

namespace vwm::controls {
namespace {

// A bar's parts: its items, each followed by the items of its pull-down.
struct MenuPart {
    // Points into the menu model, so a part is valid only as long as the model's items stay put.
    const MenuEntry* entry = nullptr;
    int parent = -1;
    int bar_item = -1;  // the item of the menu window itself, -1 for a pull-down's
};

// Children directly follow their bar item. A bar with File (Open, Save) and Edit (Cut) gives File
// 0, Open 1, Save 2, Edit 3, Cut 4, with parents -1, 0, 0, -1, 3. Both the focus sum and
// act_on_menu rely on this order.
std::vector<MenuPart> menu_parts(const MenuExtra& extra) {
    std::vector<MenuPart> parts;
    if (!extra.model)
        return parts;
    for (std::size_t i = 0; i < extra.model->items.size(); ++i) {
        const MenuEntry& entry = extra.model->items[i];
        const int index = static_cast<int>(parts.size());
        parts.push_back(MenuPart{&entry, -1, static_cast<int>(i)});
        // The pull-downs of a bar: one level, as the menus open them.
        if (extra.is_bar() && entry.submenu) {
            for (const MenuEntry& sub : entry.submenu->items)
                parts.push_back(MenuPart{&sub, index, -1});
        }
    }
    return parts;
}

AccessibleNode describe_entry(const MenuEntry& e, bool in_bar) {
    AccessibleNode n;
    if (e.is_separator()) {
        n.role = AccessibleRole::Separator;
        return n;
    }
    n.role = e.has_submenu()                    ? AccessibleRole::Menu
             : (e.attribute & MIA_CHECKED) != 0 ? AccessibleRole::CheckMenuItem
                                                : AccessibleRole::MenuItem;
    n.name = accessible_name(e.text);
    if (n.name.empty() && (e.style & MIS_SYSCOMMAND) && e.has_submenu())
        n.name = "System menu";
    n.key_binding = accessible_key_binding(e.text, in_bar);
    // The keyboard may rest on any item but a separator, enabled or not.
    n.states = accessible_state::Selectable | accessible_state::Focusable |
               (e.is_disabled() ? 0u : accessible_state::Enabled);
    if (e.has_submenu())
        n.states |= accessible_state::HasPopup;
    if (e.attribute & MIA_CHECKED)
        n.states |= accessible_state::Checkable | accessible_state::Checked;
    n.actions.emplace_back(kClickAction);
    return n;
}

// The pull-down open from the bar, if any, and its extra.
const MenuExtra* open_pulldown_of(WindowManager& wm, const MenuExtra& bar) {
    if (!bar.session || !bar.session->pulldown)
        return nullptr;
    return menu_extra(wm, bar.session->pulldown);
}

// A bar's open pull-down shows the items that are the bar item's parts:
// each one object, with its place in the pull-down (told in the bar's
// coordinates) and the pull-down's highlight, so that what has the focus is
// where it is drawn.
void place_open_items(WindowManager& wm, const Window& bar, const MenuExtra& extra,
                      const std::vector<MenuPart>& parts, AccessibleDescription& d) {
    const MenuExtra* pulldown = open_pulldown_of(wm, extra);
    const Window* window = pulldown ? wm.find(extra.session->pulldown) : nullptr;
    if (!window || d.focused_part < 0)
        return;
    const std::vector<Rect> rects = menu_item_rects(wm.font(), *window, *pulldown);
    const Rect at = wm.tree().screen_rect(window->handle);
    const Rect bar_at = wm.tree().screen_rect(bar.handle);
    const int opener = d.focused_part;
    for (std::size_t i = static_cast<std::size_t>(opener) + 1; i < parts.size() && parts[i].parent == opener;
         ++i) {
        const std::size_t item = i - static_cast<std::size_t>(opener) - 1;
        AccessibleNode& n = d.parts[i];
        if (item < rects.size())
            n.rect = rects[item].translated(at.x - bar_at.x, at.y - bar_at.y);
        n.drawn_in = window->handle;
        if (static_cast<int>(item) == pulldown->highlight) {
            n.states |= accessible_state::Selected;
            d.focused_part = static_cast<int>(i);  // the keyboard is in the pull-down
        }
    }
}

AccessibleDescription describe_menu(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    const auto* extra = w.extra_as<MenuExtra>();
    if (!extra)
        return d;
    d.self.states = accessible_state::Enabled;
    if (!extra->is_bar()) {
        d.self.role = AccessibleRole::Menu;
        const MenuExtra* bar = menu_extra(wm, extra->bar);
        // A bar's pull-down is no object of its own: its items are the bar item's.
        if (bar && bar->is_bar()) {
            d.exposed = false;
            if (const MenuEntry* opener = bar->highlighted())
                d.self.name = describe_entry(*opener, true).name;
            return d;
        }
    } else {
        d.self.role = AccessibleRole::MenuBar;
    }
    const std::vector<Rect> rects = menu_item_rects(wm.font(), w, *extra);
    const std::vector<MenuPart> parts = menu_parts(*extra);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MenuPart& p = parts[i];
        AccessibleNode n = describe_entry(*p.entry, extra->is_bar() && p.parent < 0);
        n.parent = p.parent;
        if (p.bar_item >= 0 && static_cast<std::size_t>(p.bar_item) < rects.size())
            n.rect = rects[static_cast<std::size_t>(p.bar_item)];
        if (p.bar_item >= 0 && p.bar_item == extra->highlight) {
            n.states |= accessible_state::Selected;
            d.focused_part = static_cast<int>(i);
        }
        d.parts.push_back(std::move(n));
    }
    if (extra->is_bar())
        place_open_items(wm, w, *extra, parts, d);
    return d;
}

bool act_on_menu(WindowManager& wm, HWND hwnd, int part, int action) {
    const Window* w = wm.find(hwnd);
    const auto* extra = w ? w->extra_as<MenuExtra>() : nullptr;
    if (!extra || action != 0 || part < 0)
        return false;
    const std::vector<MenuPart> parts = menu_parts(*extra);
    if (part >= static_cast<int>(parts.size()))
        return false;
    const MenuPart p = parts[static_cast<std::size_t>(part)];
    // Copied, so the entry stays usable whatever choosing it does to the menu model.
    const MenuEntry entry = *p.entry;
    if (!entry.can_choose())
        return false;
    if (extra->is_bar() && p.bar_item >= 0 && entry.has_submenu()) {
        // A bar item opens its pull-down, as a click on it does.
        select_bar_item(wm, hwnd, p.bar_item, true, true);
        return true;
    }
    // A submenu inside a pull-down is not opened from here, and the action is reported as not
    // done.
    if (entry.has_submenu())
        return false;
    choose_menu_item(wm, extra->frame, entry);
    return true;
}

}  // namespace

const AccessibleClass kMenuAccessible{describe_menu, act_on_menu};

}  // namespace vwm::controls
