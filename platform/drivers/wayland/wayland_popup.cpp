/*
 * Shows a window as an xdg_popup against its parent and follows the compositor when that places it
 * elsewhere. apply records what the core wants, and show builds the popup and commits it without a
 * buffer. The compositor's answer is stored by on_configure; configure then compares it with
 * rect_, reports a difference to the core and commits.
 */
#include "drivers/wayland/wayland_popup.h"

#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"

namespace vwm {

WaylandPopup::~WaylandPopup() {
    // Done here because the base destructor can no longer reach popup_.
    WaylandPopup::unmap();
}

void WaylandPopup::apply(const TopLevelState& state, std::uint32_t changes) {
    decorations_ = state.decorations;
    if (changes & (top_level_change::Moved | top_level_change::Sized)) {
        rect_ = state.rect;
        resize_pixels(pixel_size(rect_.size()));
    }
    if (changes & top_level_change::Owner)
        owner_ = state.owner;
    shown_ = state.visible;
}

bool WaylandPopup::show(WaylandSurface& parent) {
    if (mapped())
        return true;
    // Checked before anything is created, so a false return leaves nothing to take down.
    if (!ensure_pixels() || parent.xdg() == nullptr)
        return false;
    create_xdg_surface();
    parent_ = parent.hwnd();
    const PopupPlacement at = host_.geometry().popup_placement(parent.visible_rect(), rect_);
    WaylandConnection& conn = host_.connection();
    xdg_positioner* positioner = xdg_wm_base_create_positioner(conn.wm_base);
    xdg_positioner_set_size(positioner, at.width, at.height);
    // A one-unit anchor with its top left corner and a bottom right gravity puts the popup's own
    // top left at x, y: at 10, 20 with size 100 by 50 it covers 10 to 110 across and 20 to 70
    // down.
    xdg_positioner_set_anchor_rect(positioner, at.x, at.y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    // Where the core put it, unless the output's edge is in the way.
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    popup_ = xdg_surface_get_popup(xdg_, parent.xdg(), positioner);
    xdg_positioner_destroy(positioner);
    static const xdg_popup_listener listener = {on_configure, on_done, nullptr};
    xdg_popup_add_listener(popup_, &listener, this);
    // Clicks outside our popups end them: the compositor says so (popup_done).
    if (conn.seat != nullptr && host_.input_serial() != 0)
        xdg_popup_grab(popup_, conn.seat, host_.input_serial());
    // It also follows the grab, which has to be asked for before the popup is mapped.
    wl_surface_commit(surface_);  // no buffer before the first configure
    return true;
}

void WaylandPopup::unmap() {
    // The popup role has to be destroyed before the xdg_surface it was made from.
    if (popup_ != nullptr) {
        xdg_popup_destroy(popup_);
        popup_ = nullptr;
    }
    // A place left from this showing would otherwise be taken for the next one's.
    placed_.reset();
    WaylandSurface::unmap();
}

void WaylandPopup::on_configure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
    auto* p = static_cast<WaylandPopup*>(data);
    if (width > 0 && height > 0)
        p->placed_ = PopupPlacement{x, y, width, height};
}

void WaylandPopup::on_done(void* data, xdg_popup*) {
    auto* p = static_cast<WaylandPopup*>(data);
    p->host_.popup_dismissed(*p);
}

// Moved off the output's edge, it stands elsewhere for the core too. The
// size stays ours.
void WaylandPopup::configure() {
    // Looked up by handle each time, as the parent may be gone; then only the commit is left.
    const WaylandSurface* parent = host_.surface_of(parent_);
    if (parent != nullptr && placed_) {
        const WaylandGeometry& g = host_.geometry();
        const Rect within = parent->visible_rect();
        if (*placed_ != g.popup_placement(within, rect_)) {
            const Rect placed = g.popup_rect(within, *placed_);
            // y is the bottom edge, so the placed top is kept and our own height taken off: top
            // 500 and height 80 give y 420.
            const Rect next{placed.x, sat_sub(placed.top(), rect_.cy), rect_.cx, rect_.cy};
            if (next != rect_) {
                rect_ = next;
                host_.report(InputKind::HostConfigure, hwnd_, next);
            }
        }
    }
    commit();
}

}  // namespace vwm
