/*
 * Draws a control that only displays something, and describes it to a screen reader. The style's
 * kind bits choose the branch in both painting and describing. At WM_CREATE an icon's text is
 * turned into a resource id and a decoded picture, kept in a StaticExtra on the window; painting
 * and the dump then read that and do not load again. Text painting and the reader's character
 * boxes use the same rectangle, text and flags, so a new DT_ flag has to reach both.
 */
#include "controls/static/control.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "controls/pointer_icon.h"
#include "gfx/character_boxes.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

constexpr ULONG kKindMask = 0x007F;
// The DT_ bits a text static passes on to the painter.
constexpr ULONG kTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC;

void paint_text(gfx::Painter& p, const Window& w) {
    p.draw_text_in_rect(w.local_rect(), w.text, sys_color(SysColor::DialogText), w.style & kTextFlags);
}

// A frame with its title in the gap of the top edge.
void paint_group_box(gfx::Painter& p, const Window& w) {
    const gfx::Font* font = p.font();
    // Without a font the height counts as 0, so the frame is still drawn, only without its title.
    const int text_height = font ? font->height() : 0;
    const Rect all = w.local_rect();
    // The edge runs through the middle of the title: with a height of 100 and a 16 pixel font,
    // line_y is 91, the two edge pixels are rows 91 and 92, and the title covers rows 84 to 99.
    const int line_y = std::max(0, all.cy - text_height / 2 - 1);
    const Rect box{all.x, all.y, all.cx, line_y + 2};
    // Two one-pixel edges, the inner with its colours swapped, together make a groove.
    p.draw_3d_edge(box, sys_color(SysColor::ButtonShadow), sys_color(SysColor::ButtonLight), 1);
    p.draw_3d_edge(box.inset(1), sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonShadow), 1);
    if (w.text.empty() || !font)
        return;
    const int gap = font->average_char_width();
    // Half a character of air on each side of the title, but never so wide that the edge vanishes
    // at the corners: with a gap of 8, a box 50 wide leaves the title at most 34.
    const int width = std::min(font->text_width(w.text, true) + gap, std::max(0, all.cx - 2 * gap));
    const Rect label{all.x + gap, all.top() - text_height, width, text_height};
    // Clears the groove behind the title, so it must come after the edges and before the text.
    p.fill_rect(label, sys_color(SysColor::DialogBackground));
    p.draw_text_in_rect(label, w.text, sys_color(SysColor::DialogText), DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

void paint(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    // No early return when the painter or the window is missing: end_paint below must still match
    // begin_paint.
    if (auto p = wm.painting().painter(hps); p && w) {
        p->fill_rect(w->local_rect(), sys_color(SysColor::DialogBackground));
        switch (static_kind(w->style)) {
            case SS_TEXT:
                paint_text(*p, *w);
                break;
            case SS_GROUPBOX:
                paint_group_box(*p, *w);
                break;
            case SS_FGNDRECT:
                p->fill_rect(w->local_rect(), sys_color(SysColor::DialogText));
                break;
            case SS_ICON:
                if (const auto* extra = w->extra_as<StaticExtra>(); extra && extra->icon) {
                    p->draw_icon(*extra->icon,
                                 icon_place(w->local_rect(), Size{extra->icon->width, extra->icon->height}));
                }
                break;
            default:
                break;  // bitmaps and unknown kinds show the background only
        }
    }
    wm.painting().end_paint(hps);
}

// An icon static gets its StaticExtra even if its text names no resource or the picture cannot be
// loaded; the fields then stay empty and only the background is painted.
void load_icon(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    if (!w || static_kind(w->style) != SS_ICON)
        return;
    auto extra = std::make_unique<StaticExtra>();
    // The picture comes from the program's own resources (module 0).
    extra->icon_id = icon_reference(w->text);
    if (extra->icon_id)
        extra->icon = load_pointer_icon(wm, 0, *extra->icon_id);
    w->extra = std::move(extra);
}

}  // namespace

// A key cannot be renamed in place, so the entry is rebuilt in order, its values moved across. An
// id whose picture failed to load still shows, with has_icon false.
void StaticExtra::dump(nlohmann::ordered_json& entry) const {
    if (icon_id) {
        // In the text's place, so the entry reads in the same order.
        nlohmann::ordered_json named;
        for (auto& [key, value] : entry.items()) {
            if (key == "text")
                named["icon"] = *icon_id;
            else
                named[key] = std::move(value);
        }
        entry = std::move(named);
    }
    entry["has_icon"] = icon.has_value();
}

ULONG static_kind(ULONG style) {
    return style & kKindMask;
}

std::optional<USHORT> icon_reference(std::string_view text) {
    if (text.size() != 3 || static_cast<unsigned char>(text[0]) != 0xFF)
        return std::nullopt;
    // The bytes FF 2C 01 give 0x2C + 0x100 = 300. The unsigned casts keep bytes from 0x80 up from
    // turning negative and filling the high bits.
    return static_cast<USHORT>(static_cast<unsigned char>(text[1]) |
                               (static_cast<unsigned char>(text[2]) << 8));
}

Rect icon_place(Rect box, Size natural) {
    if (box.empty() || natural.cx <= 0 || natural.cy <= 0)
        return Rect{};
    Size size = natural;
    // Cross products compare the ratios without rounding, in 64 bits so they cannot overflow. A
    // 32x32 icon in a 20x40 box gives 640 against 1280: the width is tighter, the size becomes
    // 20x20, and centring puts it 10 above the bottom.
    if (size.cx > box.cx || size.cy > box.cy) {
        // Shrink by the tighter of the two ratios, so that the icon keeps its shape.
        const std::int64_t by_width = std::int64_t{box.cx} * natural.cy;
        const std::int64_t by_height = std::int64_t{box.cy} * natural.cx;
        if (by_width <= by_height) {
            size = Size{box.cx, static_cast<std::int32_t>(by_width / natural.cx)};
        } else {
            size = Size{static_cast<std::int32_t>(by_height / natural.cy), box.cy};
        }
    }
    return Rect{box.x + (box.cx - size.cx) / 2, box.y + (box.cy - size.cy) / 2, size.cx, size.cy};
}

MRESULT static_control_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    switch (msg) {
        case WM_CREATE:
            load_icon(*wm, hwnd);
            return 0;
        case WM_PAINT:
            paint(*wm, hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_MOUSEMOVE:
            return 1;  // a static answers no input; the click ends here
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

namespace {

AccessibleDescription describe_static(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    d.self.states = w.disabled() ? 0u : accessible_state::Enabled;
    switch (static_kind(w.style)) {
        case SS_TEXT: {
            d.self.role = AccessibleRole::Label;
            d.self.name = accessible_name(w.text);
            d.self.is_text = true;
            // The name is UTF-8, where one character may take several bytes, so the count below is
            // taken after converting back to CP437; if that fails, no boxes remain.
            d.self.character_boxes =
                gfx::character_boxes_in_rect(wm.font(), w.local_rect(), w.text, w.style & kTextFlags);
            // As many as the name has characters (its trailing blanks are cut).
            d.self.character_boxes.resize(utf8_to_cp437(d.self.name).value_or("").size());
            break;
        }
        case SS_ICON:
            // Its text is only the picture's reference; the picture is one of the program's own.
            d.self.role = AccessibleRole::Icon;
            d.self.name = "Application icon";
            break;
        case SS_GROUPBOX:
            d.self.role = AccessibleRole::Panel;
            d.self.name = accessible_name(w.text);
            break;
        default:
            d.self.role = AccessibleRole::Filler;
            break;
    }
    return d;
}

}  // namespace

// With no act function, request_action refuses whatever a reader asks of a static.
const AccessibleClass kStaticAccessible{describe_static, nullptr};

}  // namespace vwm::controls
