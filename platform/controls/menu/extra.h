// What each WC_MENU window keeps: its kind, its items, the highlighted item
// and, for the bar window the user is working in, the state of that work.
#pragma once

#include <memory>
#include <optional>

#include "base/icon_image.h"
#include "controls/menu/model.h"
#include "core/window_manager.h"

namespace vwm::controls {

enum class MenuKind { Bar, SystemButton, PullDown };

// The user is in the menus of one frame. Exactly one bar window of the
// frame (menu bar or system-menu button) holds this, for its highlighted item.
struct MenuSession {
    HWND pulldown = 0;              // the open pull-down of the highlighted item, if any
    HWND saved_focus = 0;           // where the keyboard focus goes back to
    bool button_down = false;       // the mouse button is held: moving tracks, releasing chooses
    bool close_on_release = false;  // pressed on the item whose pull-down was already open
};

class MenuExtra : public WindowExtra {
  public:
    MenuKind kind = MenuKind::Bar;
    std::shared_ptr<MenuModel> model;
    HWND frame = 0;
    int highlight = -1;
    std::optional<MenuSession> session;  // bar windows only
    bool swallow_release = false;        // a click outside closed the menus: its release goes nowhere
    HWND bar = 0;                        // pull-downs: the bar window that opened it
    std::optional<IconImage> icon;       // system-menu button: shown when the frame has none

    bool is_bar() const { return kind != MenuKind::PullDown; }
    const MenuEntry* highlighted() const;

    void dump(nlohmann::ordered_json& entry) const override;
};

MenuExtra* menu_extra(WindowManager& wm, HWND hwnd);

}  // namespace vwm::controls
