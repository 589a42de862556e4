// tearing_probe :N [FRAMES] — presents FRAMES (default 200) frames through
// the x11 driver, each painted in two pieces as the core paints, and after
// each one starts drawing the next before a reader connection reads the
// window back. Prints how many of the reader's looks showed a frame that
// was never presented (a mix of two frames, or the one still being drawn).
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

using namespace vwm;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tearing_probe :N [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
    X11Driver::Options options;
    options.display = argv[1];
    std::string error;
    auto driver = X11Driver::open(options, {}, &error);
    xcb_connection_t* reader = xcb_connect(argv[1], nullptr);
    if (!driver || xcb_connection_has_error(reader)) {
        std::fprintf(stderr, "tearing_probe: %s\n", error.c_str());
        return 1;
    }
    TopLevelState s;
    s.hwnd = 1;
    s.rect = Rect{100, 100, 400, 300};
    s.visible = true;
    s.title = "tearing probe";
    driver->top_level_changed(s, top_level_change::Created | top_level_change::Shown);
    std::vector<InputEvent> events;
    for (int i = 0; i < 50; ++i)
        driver->poll_events(events);
    driver->sync();
    for (int i = 0; i < 50; ++i)
        driver->poll_events(events);
    const xcb_window_t w = driver->x_window(1);
    auto paint = [&](std::uint32_t color, int pieces) {
        for (int p = 0; p < pieces; ++p) {
            gfx::Framebuffer* fb = driver->surface(1);
            const int h = fb->height();
            const Rect piece{0, h * p / pieces, fb->width(), h * (p + 1) / pieces - h * p / pieces};
            driver->prepare_to_draw(1, gfx::Region(piece));  // as the core does before it draws
            fb->fill(piece, color);
        }
    };
    std::set<std::uint32_t> presented = {0};  // what the window showed before the first frame
    int unpresented = 0;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t color = 0x010203u * static_cast<std::uint32_t>(i + 1);
        paint(color, 2);
        driver->present(1, driver->surface(1)->take_damage());
        presented.insert(color);
        paint(0xFF00FFu, 1);  // the next frame, begun
        driver->poll_events(events);
        auto* img = xcb_get_image_reply(
            reader, xcb_get_image(reader, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, 400, 300, ~0u), nullptr);
        std::set<std::uint32_t> seen;
        if (img != nullptr && xcb_get_image_data_length(img) >= 400 * 300 * 4) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img));
            for (int k = 0; k < 400 * 300; ++k)
                seen.insert(p[k] & 0x00FFFFFFu);
        }
        std::free(img);
        if (seen.size() != 1 || presented.count(*seen.begin()) == 0)
            ++unpresented;
        events.clear();
    }
    std::printf("frames %d never_presented_seen %d\n", frames, unpresented);
    xcb_disconnect(reader);
    return 0;
}
