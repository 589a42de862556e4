// A pull-down (or any window that never takes activation) as an
// xdg_popup: placed against the surface it opens from where the core drew
// it, grabbed with the input that opened it, ended by the compositor (a
// click outside) or by the core.
#pragma once

#include <optional>

#include "drivers/wayland/wayland_surface.h"

struct xdg_popup;

namespace vwm {

class WaylandPopup final : public WaylandSurface {
  public:
    WaylandPopup(WaylandSurfaceHost& host, const TopLevelState& state) : WaylandSurface(host, state) {}
    ~WaylandPopup() override;

    void apply(const TopLevelState& state, std::uint32_t changes) override;
    void unmap() override;
    // Shown against `parent` (a mapped surface); false when it cannot be.
    bool show(WaylandSurface& parent);

    bool popup_shown() const { return popup_ != nullptr; }
    // The surface it is placed against, 0 once that is gone.
    HWND parent() const { return parent_; }
    void forget_parent() { parent_ = 0; }

  private:
    void configure() override;
    static void on_configure(void* data, xdg_popup* popup, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height);
    static void on_done(void* data, xdg_popup* popup);

    xdg_popup* popup_ = nullptr;
    HWND parent_ = 0;
    // Where the compositor placed it, in its parent's logical units.
    std::optional<PopupPlacement> placed_;
};

}  // namespace vwm
