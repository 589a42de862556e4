/*
 * Derives a surface's scale and the layout area from what an output reported; both ask
 * layout_is_scaled() whether the logical size counts.
 */
#include "drivers/wayland/pure/wayland_output_scale.h"

#include <algorithm>

namespace vwm {

Size WaylandOutputState::upright_mode() const {
    return rotated ? Size{mode.cy, mode.cx} : mode;
}

namespace {

bool layout_is_scaled(const WaylandOutputState& o) {
    const Size m = o.upright_mode();
    return o.logical.cx > 0 && o.logical.cy > 0 && m.cx > 0 && o.logical.cx < m.cx;
}

}  // namespace

WaylandScale WaylandOutputState::scale(bool viewporter) const {
    if (viewporter && layout_is_scaled(*this))
        return WaylandScale::of_output(mode, logical, rotated);
    return WaylandScale{std::clamp(integer_scale, 1, 8) * WaylandScale::kUnit};
}

Size WaylandOutputState::layout_size() const {
    if (layout_is_scaled(*this))
        return logical;
    const Size m = upright_mode();
    const std::int32_t s = std::clamp(integer_scale, 1, 8);
    // Rounds up, so 1365 pixels at 2 give 683 units, and an output with no mode yet still gets 1
    // by 1.
    return Size{std::max(1, (m.cx + s - 1) / s), std::max(1, (m.cy + s - 1) / s)};
}

}  // namespace vwm
