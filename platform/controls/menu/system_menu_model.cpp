/*
 * Builds a two-level model, a single button item whose submenu holds the window commands, and sets
 * their disabled bits from the frame's state. build_system_menu starts with the Normal state;
 * update_system_menu can then be run on the same submenu whenever the state changes.
 */
#include "controls/menu/system_menu_model.h"

#include "controls/class_names.h"

namespace vwm::controls {
namespace {

MenuEntry command(USHORT sc, std::string text) {
    MenuEntry e;
    e.style = MIS_TEXT | MIS_SYSCOMMAND;
    e.id = sc;
    e.text = std::move(text);
    return e;
}

// For a maximised frame this gives Restore and Minimize, but not Move, Size or Maximize. Close
// falls to the default and applies in every state.
bool applies(USHORT sc, FrameState state) {
    switch (sc) {
        case SC_RESTORE:
            return state != FrameState::Normal;
        case SC_MOVE:
        case SC_SIZE:
            return state == FrameState::Normal;
        case SC_MINIMIZE:
            return state != FrameState::Minimized;
        case SC_MAXIMIZE:
            return state != FrameState::Maximized;
        default:
            return true;
    }
}

}  // namespace

std::shared_ptr<MenuModel> build_system_menu() {
    auto commands = std::make_shared<MenuModel>();
    commands->items = {
        command(SC_RESTORE, "~Restore"),   command(SC_MOVE, "~Move"),         command(SC_SIZE, "~Size"),
        command(SC_MINIMIZE, "Mi~nimize"), command(SC_MAXIMIZE, "Ma~ximize"),
    };
    MenuEntry separator;
    separator.style = MIS_SEPARATOR;
    separator.attribute = MIA_DISABLED;
    separator.id = 0xFFFF;
    commands->items.push_back(separator);
    commands->items.push_back(command(SC_CLOSE, "~Close\tAlt+F4"));
    update_system_menu(*commands, FrameState::Normal);

    auto button = std::make_shared<MenuModel>();
    MenuEntry item;
    item.style = MIS_SUBMENU | MIS_SYSCOMMAND;
    item.id = FID_SYSMENU;
    item.submenu = std::move(commands);
    button->items.push_back(std::move(item));
    return button;
}

void update_system_menu(MenuModel& commands, FrameState state) {
    for (MenuEntry& e : commands.items) {
        // A separator must keep the MIA_DISABLED it was built with; its id would reach the default
        // in applies and clear the bit.
        if (e.is_separator())
            continue;
        if (applies(e.id, state)) {
            // Only the disabled bit changes, so other attribute bits survive.
            e.attribute = static_cast<USHORT>(e.attribute & ~MIA_DISABLED);
        } else {
            e.attribute = static_cast<USHORT>(e.attribute | MIA_DISABLED);
        }
    }
}

}  // namespace vwm::controls
