// A frame or dialog as an xdg_toplevel: its title, parent and states, the
// compositor's configures (size, maximised, activated, close) brought back
// to the core, and who decorates it. Where the compositor says it draws
// the decorations itself (xdg-decoration's server_side), the surface shows
// only the frame's content, its menu bar and client, and the compositor's
// title bar, buttons and border stand for the frame's own: its close is the
// frame's close, its maximise the frame's, its sizes the frame's less the
// parts it stands for. The mode may change with any configure.
#pragma once

#include <string>

#include "drivers/wayland/wayland_surface.h"

struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace vwm {

class WaylandToplevel final : public WaylandSurface {
  public:
    // The application's id (VANTREL_APP_ID), which names its launcher
    // entry, so that the desktop shows that entry's name and icon.
    static constexpr const char* kAppId = "net.example.vantrel";

    WaylandToplevel(WaylandSurfaceHost& host, const TopLevelState& state);
    ~WaylandToplevel() override;

    // Made before the core has any window, so that the compositor's first
    // configure comes while the program starts: its role and first (empty)
    // commit, taken over by the first frame the core shows.
    static std::unique_ptr<WaylandToplevel> ahead_of_time(WaylandSurfaceHost& host);
    void adopt(const TopLevelState& state);

    void apply(const TopLevelState& state, std::uint32_t changes) override;
    void unmap() override;

    xdg_toplevel* toplevel() const { return toplevel_; }
    bool minimize_wanted() const { return want_iconic_; }
    // The compositor's activation or a click brought it back from its icon.
    void restored() { want_iconic_ = false; }
    void write_parent();
    bool host_decorated() const override { return server_side_ && mode_settled_; }

  private:
    void show();
    void ask_maximized(bool maximized);
    void configure() override;
    static void on_configure(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                             wl_array* states);
    static void on_close(void* data, xdg_toplevel* toplevel);
    static void on_decoration(void* data, zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);
    static void on_state_sync(void* data, wl_callback* callback, std::uint32_t serial);

    std::string title_;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    bool server_side_ = false;   // the compositor decorates it (the last decoration configure)
    bool mode_changed_ = false;  // ... since the last configure
    // A mode told before the window first showed, without a size, may still
    // change once it shows (sway decides then whether it floats): it is
    // followed from the first configure with a size or after the first frame.
    bool mode_settled_ = false;
    bool want_iconic_ = false;           // minimised at the core's request
    bool maximized_ = false;             // what we last asked the compositor, or it said
    wl_callback* state_sync_ = nullptr;  // configures before its answer predate our last ask
    bool host_maximized_ = false;        // the last configure's state
    // The configure being received, applied with the xdg_surface's.
    Size configure_size_;
    bool configure_activated_ = false;
    bool configure_maximized_ = false;
    bool was_activated_ = false;
};

}  // namespace vwm
