/*
 * Translates the toolkit's own roles and states into the numbers and names that AT-SPI clients
 * expect. The two role functions are parallel tables over the same enumeration and must be changed
 * together. States take two steps: atspi_states turns the description's flags into a StateSet, and
 * atspi_state_name names a single state by its number. All of them are pure functions without
 * shared state.
 */
#include "accessibility/atspi_vocabulary.h"

namespace vwm::a11y {

// The numbers are AT-SPI's and go to other programs, so they do not follow the order of our
// enumeration and must not be renumbered. There is no default case, which lets a compiler warn
// about a role added without a number.
std::uint32_t atspi_role(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Frame:
            return 23;
        case AccessibleRole::Dialog:
            return 16;
        case AccessibleRole::Alert:
            return 2;
        case AccessibleRole::Window:
            return 69;
        case AccessibleRole::Panel:
            return 39;
        case AccessibleRole::Filler:
            return 20;
        case AccessibleRole::MenuBar:
            return 34;
        case AccessibleRole::Menu:
            return 33;
        case AccessibleRole::MenuItem:
            return 35;
        case AccessibleRole::CheckMenuItem:
            return 8;
        case AccessibleRole::Separator:
            return 50;
        case AccessibleRole::PushButton:
            return 43;
        case AccessibleRole::Label:
            return 29;
        case AccessibleRole::Icon:
            return 26;
    }
    // A value outside the enumeration is told as a panel, the same fallback as in atspi_role_name.
    return 39;
}

// Has to agree with atspi_role: a CheckMenuItem is 8 there and "check menu item" here.
std::string_view atspi_role_name(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Frame:
            return "frame";
        case AccessibleRole::Dialog:
            return "dialog";
        case AccessibleRole::Alert:
            return "alert";
        case AccessibleRole::Window:
            return "window";
        case AccessibleRole::Panel:
            return "panel";
        case AccessibleRole::Filler:
            return "filler";
        case AccessibleRole::MenuBar:
            return "menu bar";
        case AccessibleRole::Menu:
            return "menu";
        case AccessibleRole::MenuItem:
            return "menu item";
        case AccessibleRole::CheckMenuItem:
            return "check menu item";
        case AccessibleRole::Separator:
            return "separator";
        case AccessibleRole::PushButton:
            return "push button";
        case AccessibleRole::Label:
            return "label";
        case AccessibleRole::Icon:
            return "icon";
    }
    return "panel";
}

// The flags are tested one by one, so they combine freely, and bits not listed here are dropped.
// Showing, Visible, Active and Focused depend on the window rather than on its description;
// AccessibleTree::info adds them afterwards.
StateSet atspi_states(std::uint32_t s) {
    namespace as = accessible_state;
    StateSet out = 0;
    if (s & as::Enabled)
        out |= state_bit(atspi_state::Enabled) | state_bit(atspi_state::Sensitive);
    if (s & as::Focusable)
        out |= state_bit(atspi_state::Focusable);
    if (s & as::Selectable)
        out |= state_bit(atspi_state::Selectable);
    if (s & as::Selected)
        out |= state_bit(atspi_state::Selected);
    if (s & as::Checkable)
        out |= state_bit(atspi_state::Checkable);
    if (s & as::Checked)
        out |= state_bit(atspi_state::Checked);
    if (s & as::Modal)
        out |= state_bit(atspi_state::Modal);
    if (s & as::Resizable)
        out |= state_bit(atspi_state::Resizable);
    if (s & as::Default)
        out |= state_bit(atspi_state::IsDefault);
    if (s & as::HasPopup)
        out |= state_bit(atspi_state::HasPopup);
    if (s & as::Iconified)
        out |= state_bit(atspi_state::Iconified);
    return out;
}

// Takes the state's number, not the mask that state_bit makes of it. The views point at string
// literals and stay valid.
std::string_view atspi_state_name(int state) {
    switch (state) {
        case atspi_state::Active:
            return "active";
        case atspi_state::Checked:
            return "checked";
        case atspi_state::Enabled:
            return "enabled";
        case atspi_state::Focusable:
            return "focusable";
        case atspi_state::Focused:
            return "focused";
        case atspi_state::Iconified:
            return "iconified";
        case atspi_state::Modal:
            return "modal";
        case atspi_state::Resizable:
            return "resizable";
        case atspi_state::Selectable:
            return "selectable";
        case atspi_state::Selected:
            return "selected";
        case atspi_state::Sensitive:
            return "sensitive";
        case atspi_state::Showing:
            return "showing";
        case atspi_state::Visible:
            return "visible";
        case atspi_state::IsDefault:
            return "is-default";
        case atspi_state::Checkable:
            return "checkable";
        case atspi_state::HasPopup:
            return "has-popup";
        default:
            // An empty name marks a state that is not in this table, so a state newly set
            // elsewhere needs a case here to have a name.
            return "";
    }
}

}  // namespace vwm::a11y
