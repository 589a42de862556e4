// The AT-SPI2 words the bridge speaks: role numbers and names, state bits,
// the names of the bus, paths and interfaces.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/accessible_description.h"

namespace vwm::a11y {

inline constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";
inline constexpr const char* kCachePath = "/org/a11y/atspi/cache";
inline constexpr const char* kRegistryName = "org.a11y.atspi.Registry";

inline constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";
inline constexpr const char* kApplicationInterface = "org.a11y.atspi.Application";
inline constexpr const char* kComponentInterface = "org.a11y.atspi.Component";
inline constexpr const char* kActionInterface = "org.a11y.atspi.Action";
inline constexpr const char* kTextInterface = "org.a11y.atspi.Text";
inline constexpr const char* kSelectionInterface = "org.a11y.atspi.Selection";
inline constexpr const char* kCacheInterface = "org.a11y.atspi.Cache";
inline constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
inline constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";

inline constexpr std::uint32_t kRoleApplication = 75;

// AtspiStateType numbers.
namespace atspi_state {
inline constexpr int Active = 1;
inline constexpr int Checked = 4;
inline constexpr int Enabled = 8;
inline constexpr int Focusable = 11;
inline constexpr int Focused = 12;
inline constexpr int Iconified = 15;
inline constexpr int Modal = 16;
inline constexpr int Resizable = 21;
inline constexpr int Selectable = 22;
inline constexpr int Selected = 23;
inline constexpr int Sensitive = 24;
inline constexpr int Showing = 25;
inline constexpr int Visible = 30;
inline constexpr int IsDefault = 39;
inline constexpr int Checkable = 41;
inline constexpr int HasPopup = 42;
}  // namespace atspi_state

// A set of AtspiStateType bits, sent as two 32-bit words.
using StateSet = std::uint64_t;
inline constexpr StateSet state_bit(int state) {
    return StateSet{1} << state;
}

std::uint32_t atspi_role(AccessibleRole role);
std::string_view atspi_role_name(AccessibleRole role);
// The description's own states; showing, visible, active and focused are the bridge's.
StateSet atspi_states(std::uint32_t states);
// The name a state has in an object:state-changed event ("focused"), or empty.
std::string_view atspi_state_name(int state);

}  // namespace vwm::a11y
