/*
 * Shows a message box's picture and text, creates its push buttons, and turns a button command, a
 * key or a close request into the end of the modal loop, with the chosen button's id as the
 * result. The shared state is the client's MessageBoxClientExtra: the style, the computed layout
 * and the button handles. It must be attached before create_message_box_buttons runs, which fills
 * in the handles that the key and focus handling depend on. Painting and the accessible
 * description read the same layout, so what is reported matches what is drawn.
 */
#include "controls/message_box/client.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "controls/button/push_button.h"
#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/message_box/icon.h"
#include "gfx/character_boxes.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

MessageBoxClientExtra* extra_of(WindowManager& wm, HWND client) {
    Window* w = wm.find(client);
    return w ? w->extra_as<MessageBoxClientExtra>() : nullptr;
}

// An id that belongs to none of the box's buttons is ignored, so a stray WM_COMMAND cannot end the
// loop with an answer the style does not offer.
void choose(WindowManager& wm, const MessageBoxClientExtra& box, USHORT id) {
    for (const MessageBoxButton& b : box.style.buttons) {
        if (b.id == id) {
            wm.end_modal(box.frame, id);
            return;
        }
    }
}

void paint(WindowManager& wm, HWND hwnd, const MessageBoxClientExtra* box) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    // Without the extra only the background is filled. end_paint runs in every case, to match
    // begin_paint.
    if (auto p = wm.painting().painter(hps); p && w) {
        p->fill_rect(w->local_rect(), gfx::sys_color(gfx::SysColor::DialogBackground));
        if (box) {
            draw_message_icon(*p, box->style.icon, box->layout.icon);
            Point baseline = box->layout.first_baseline;
            for (const std::string& line : box->layout.lines) {
                p->draw_text(baseline, line, gfx::sys_color(gfx::SysColor::DialogText), false);
                // y grows upwards, so later lines have smaller baselines: from 100 with a line
                // height of 16 they lie at 100, 84 and 68.
                baseline.y -= box->layout.line_height;
            }
        }
    }
    wm.painting().end_paint(hps);
}

// The button Enter chooses when no button has the focus: the one carrying
// the default emphasis now.
HWND current_default(const WindowManager& wm, const MessageBoxClientExtra& box) {
    // The emphasis travels with the focus in move_focus, so the windows themselves are asked
    // first. The style's default_index serves only when no button is marked, and 0 comes back if
    // it lies outside the created buttons.
    for (HWND b : box.buttons) {
        const Window* w = wm.find(b);
        if (w && is_default_button(*w))
            return b;
    }
    return box.style.default_index < box.buttons.size() ? box.buttons[box.style.default_index] : 0;
}

std::ptrdiff_t focused_index(const WindowManager& wm, const MessageBoxClientExtra& box) {
    const auto it = std::find(box.buttons.begin(), box.buttons.end(), wm.activation().focus());
    return it == box.buttons.end() ? -1 : it - box.buttons.begin();
}

// Focus to the next (step 1) or previous (step -1) button that takes input;
// the default emphasis goes with it.
void move_focus(WindowManager& wm, const MessageBoxClientExtra& box, int step) {
    const auto count = static_cast<std::ptrdiff_t>(box.buttons.size());
    if (count == 0)
        return;
    std::ptrdiff_t at = focused_index(wm, box);
    // With no button focused, the step counts from the style's default button, so Tab goes to the
    // one after it.
    if (at < 0)
        at = static_cast<std::ptrdiff_t>(box.style.default_index);
    // At most one round is made, so the loop ends even if no button accepts the focus.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        // The second modulo keeps the index from going negative. With three buttons, stepping back
        // from 0 gives (-1 + 3) % 3 = 2, and stepping on from 2 gives 0.
        at = ((at + step) % count + count) % count;
        const HWND next = box.buttons[static_cast<std::size_t>(at)];
        if (focus_button(wm, next)) {
            // Each button is set, not just the old and the new one, so a single default remains.
            // This happens only once the focus has really moved.
            for (HWND b : box.buttons)
                set_default_button(wm, b, b == next);
            return;
        }
    }
}

// Returns true when the key is used up; otherwise the window procedure passes it to the default
// procedure. Releases are left alone, so one keystroke acts once.
bool handle_key(WindowManager& wm, const MessageBoxClientExtra& box, USHORT flags, USHORT ch, USHORT vk) {
    if (flags & KC_KEYUP)
        return false;
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
            case VK_TAB:
            case VK_RIGHT:
            case VK_DOWN:
                // Shift reverses Tab only; with Right or Down the focus still moves forward.
                move_focus(wm, box, (flags & KC_SHIFT) && vk == VK_TAB ? -1 : 1);
                return true;
            case VK_BACKTAB:
            case VK_LEFT:
            case VK_UP:
                move_focus(wm, box, -1);
                return true;
            case VK_ESC:
                if (box.style.escape_id)
                    choose(wm, box, box.style.escape_id);
                // Escape is used up even where the style has no escape_id and the box stays open.
                return true;
            case VK_NEWLINE:
            case VK_ENTER:
                // The window's id is the one create_message_box_buttons took from the style, so
                // choose recognises it.
                if (const Window* w = wm.find(current_default(wm, box)))
                    choose(wm, box, w->id);
                return true;
            default:
                break;
        }
    }
    // A virtual key not handled above can still arrive here, as one message may carry both flags.
    // Ctrl combinations are excluded, but Alt is not tested.
    if ((flags & KC_CHAR) && !(flags & KC_CTRL) && ch != 0) {
        // The cast to unsigned char matters: tolower is undefined for negative values, which code
        // page 437 characters above 127 could become as plain char.
        const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (std::size_t i = 0; i < box.style.buttons.size(); ++i) {
            // Indexing both lists with i relies on every button having been created; create_box
            // destroys the box otherwise. A button that takes no input is passed over, so a later
            // one with the same letter can match.
            if (mnemonic_of(box.style.buttons[i].text) == typed && wm.tree().accepts_input(box.buttons[i])) {
                choose(wm, box, box.style.buttons[i].id);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void MessageBoxClientExtra::dump(nlohmann::ordered_json& entry) const {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const std::string& line : layout.lines)
        lines.push_back(line);
    entry["message_lines"] = std::move(lines);
}

bool create_message_box_buttons(WindowManager& wm, HWND client) {
    MessageBoxClientExtra* box = extra_of(wm, client);
    // The loop below uses one index for both lists, so their lengths must agree.
    if (!box || box->layout.buttons.size() != box->style.buttons.size())
        return false;
    for (std::size_t i = 0; i < box->style.buttons.size(); ++i) {
        const ULONG style =
            WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == box->style.default_index ? BS_DEFAULT : 0);
        CreateWindowParams p = owned_child_params(client, kButtonClass, style, box->style.buttons[i].id);
        p.text = box->style.buttons[i].text;
        p.rect = box->layout.buttons[i];
        const HWND button = wm.create_window(std::move(p));
        // Creating a child can run code that destroys the client, so the extra is fetched again
        // before the handle is stored. On failure the buttons already made are left to the caller,
        // which destroys the whole frame.
        box = extra_of(wm, client);
        if (!button || !box)
            return false;
        box->buttons.push_back(button);
    }
    return true;
}

HWND default_message_box_button(WindowManager& wm, HWND client) {
    const MessageBoxClientExtra* box = extra_of(wm, client);
    if (!box || box->style.default_index >= box->buttons.size())
        return 0;
    return box->buttons[box->style.default_index];
}

MRESULT message_box_client_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    // Null until create_box attaches the extra, which it does after the client window exists, so
    // messages arriving earlier must cope without it.
    const MessageBoxClientExtra* box = extra_of(*wm, hwnd);
    switch (msg) {
        case WM_PAINT:
            paint(*wm, hwnd, box);
            return 0;
        case WM_COMMAND:
            if (box)
                choose(*wm, *box, SHORT1FROMMP(mp1));
            return 0;
        case WM_CLOSE:
            // Never the default (which would quit): Close, from Alt+F4 or the
            // host's close button, is Escape here.
            if (box && box->style.escape_id)
                choose(*wm, *box, box->style.escape_id);
            return 0;
        case WM_SETFOCUS:
            // The focus belongs on a button; the frame hands it to the client.
            if (SHORT1FROMMP(mp2) && box) {
                // A focus already on a button is left there. Otherwise it goes to the button with
                // the default emphasis, which may differ from the one the box started with.
                const auto at = focused_index(*wm, *box);
                if (at < 0)
                    focus_button(*wm, current_default(*wm, *box));
            }
            return 0;
        case WM_CHAR:
            // The low half of mp1 holds the key flags; mp2 holds the character in its low half and
            // the virtual key in its high half.
            if (box && handle_key(*wm, *box, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
                return 1;
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

namespace {

// What the picture says, as a reader speaks it.
std::string message_icon_name(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Question:
            return "Question";
        case MessageIcon::Exclamation:
            return "Warning";
        case MessageIcon::Information:
            return "Information";
        case MessageIcon::Error:
            return "Error";
        case MessageIcon::None:
            break;
    }
    return "";
}

// Its picture and its text are parts; its buttons are windows of their own.
AccessibleDescription describe_message_box_client(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    d.self.role = AccessibleRole::Panel;
    d.self.states = accessible_state::Enabled;
    const auto* box = w.extra_as<MessageBoxClientExtra>();
    if (!box)
        return d;
    if (!box->layout.icon.empty()) {
        AccessibleNode icon;
        icon.role = AccessibleRole::Icon;
        icon.name = message_icon_name(box->style.icon);
        icon.states = accessible_state::Enabled;
        icon.rect = box->layout.icon;
        d.parts.push_back(std::move(icon));
    }
    AccessibleNode text;
    text.role = AccessibleRole::Label;
    text.states = accessible_state::Enabled;
    text.is_text = true;
    std::string joined;
    Point baseline = box->layout.first_baseline;
    for (const std::string& line : box->layout.lines) {
        // Lines are joined with one blank each, so "Save", an empty line and "Now" give two blanks
        // between the words. Empty lines at the start add nothing.
        if (!joined.empty()) {
            joined += ' ';
            text.character_boxes.emplace_back();  // the blank that joins two lines is not drawn
        }
        joined += line;
        const std::vector<Rect> boxes = gfx::line_character_boxes(wm.font(), baseline, line);
        text.character_boxes.insert(text.character_boxes.end(), boxes.begin(), boxes.end());
        baseline.y -= box->layout.line_height;
    }
    // Converted only after joining: a character such as é is one byte in code page 437 but two in
    // UTF-8, and the boxes are gathered from the unconverted text.
    text.name = cp437_to_utf8(joined);
    // Its place: where its lines are drawn, descenders and all.
    const int lines = static_cast<int>(box->layout.lines.size());
    // With a first baseline of 100, three lines of height 16, ascent 12 and descent 4, top is 112
    // and bottom is 100 - 32 - 4 = 64. The width runs to the client's right edge, not to the end
    // of the longest line.
    const int top = box->layout.first_baseline.y + wm.font().ascent();
    const int bottom =
        box->layout.first_baseline.y - (lines - 1) * box->layout.line_height - wm.font().descent();
    text.rect = Rect::from_edges(box->layout.first_baseline.x, bottom, w.rect.cx, top);
    d.parts.push_back(std::move(text));
    return d;
}

}  // namespace

const AccessibleClass kMessageBoxClientAccessible{describe_message_box_client, nullptr};

}  // namespace vwm::controls
