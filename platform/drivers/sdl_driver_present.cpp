// Drawing the screen into the host window surface: only the damaged
// rectangles are converted, scaled and pushed to the window.
#include <SDL.h>

#include <cstring>

#include "drivers/sdl_driver.h"
#include "drivers/sdl_library.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm {
namespace {

SDL_Rect to_sdl(const HostRect& r) {
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

// True when surface pixels are 0x??RRGGBB words, so framebuffer pixels copy
// straight across (the alpha bits, if any, set).
bool is_xrgb(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
           f->Bmask == 0x000000FF;
}

std::uint32_t map_color(const SDL_PixelFormat* f, std::uint32_t xrgb) {
    return sdl().SDL_MapRGB(f, static_cast<std::uint8_t>(xrgb >> 16), static_cast<std::uint8_t>(xrgb >> 8),
                            static_cast<std::uint8_t>(xrgb));
}

// Copies the first `bytes` bytes of the value as they lie in memory; `bytes` may be at most 4, the
// size of the value.
void store_pixel(std::uint8_t* at, std::uint32_t value, int bytes) {
    std::memcpy(at, &value, bytes);
}

// Holds the surface lock for one scope. s_ stays null when the surface needs no lock or locking
// failed, so the destructor unlocks only what was really locked.
class SurfaceLock {
  public:
    explicit SurfaceLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
        if (s_ != nullptr && sdl().SDL_LockSurface(s_) != 0)
            s_ = nullptr;
    }
    ~SurfaceLock() {
        if (s_ != nullptr)
            sdl().SDL_UnlockSurface(s_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

  private:
    SDL_Surface* s_;
};

}  // namespace

// Call this before touching surface_, because SDL invalidates the old surface when the window is
// resized. The pointer is compared as well as the size: a new surface of the same size does not
// hold what was drawn before and needs a full redraw too.
bool SdlDriver::refresh_surface() {
    SDL_Surface* s = sdl().SDL_GetWindowSurface(window_);
    if (s == nullptr)
        return false;
    const Size size{s->w, s->h};
    if (s != surface_ || size != window_size_) {
        surface_ = s;
        window_size_ = size;
        relayout();
        needs_full_redraw_ = true;
    }
    return true;
}

void SdlDriver::relayout() {
    const int scale = fixed_scale_ ? *fixed_scale_ : fitting_scale(screen_, window_size_, kMaxAutoScale);
    box_ = make_letterbox(screen_, scale, window_size_);
}

void SdlDriver::fill(HostRect r, std::uint32_t color) {
    SDL_Rect rect = to_sdl(r);
    sdl().SDL_FillRect(surface_, &rect, map_color(surface_->format, color));
}

// Draws one screen rectangle, clipped to the window. It relies on surface_, window_size_ and box_
// agreeing, so refresh_surface must have run first, and the callers hold the surface lock around
// it.
void SdlDriver::draw(const gfx::Framebuffer& fb, Rect on_screen) {
    const std::vector<HostRect> clipped = host_rects_for_damage(box_, {on_screen}, window_size_);
    if (clipped.empty())
        return;
    const HostRect hr = clipped.front();
    const SDL_PixelFormat* format = surface_->format;
    const int bytes = format->BytesPerPixel;
    const bool direct = is_xrgb(format);
    const std::uint32_t alpha = format->Amask;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    line_.resize(static_cast<std::size_t>(hr.w));
    const int first_col = (hr.x - box_.offset.x) / box_.scale;  // hr lies inside the screen
    // With offset 10, scale 3 and hr.x 17, the distance is 7: first_col is 7 / 3 = 2 and skip is 7
    // % 3 = 1. Column 2 then fills only two host pixels before column 3 begins.
    const int skip = (hr.x - box_.offset.x) % box_.scale;       // host pixels of first_col already cut
    // No row is -1, so the first pass always builds line_.
    int built_row = -1;
    for (int hy = hr.y; hy < hr.y + hr.h; ++hy) {
        const int row = (hy - box_.offset.y) / box_.scale;
        std::uint8_t* dst =
            base + static_cast<std::size_t>(hy) * surface_->pitch + static_cast<std::size_t>(hr.x) * bytes;
        const std::uint32_t* src = fb.row(row) + first_col;
        if (direct && alpha == 0 && box_.scale == 1) {
            std::memcpy(dst, src, static_cast<std::size_t>(hr.w) * 4);  // the common case: no conversion
            continue;
        }
        // At scale 3, three host lines in a row share one screen row; line_ is built for the first
        // and copied again for the others.
        if (row != built_row) {
            // Each screen pixel becomes `scale` host pixels; the rows repeat below.
            int col = 0;
            // Starting at skip rather than 0 makes a partly clipped first column end at the right
            // host pixel.
            int repeat = skip;
            for (int i = 0; i < hr.w; ++i) {
                const std::uint32_t px = src[col];
                // The alpha bits are set so that the pixel is opaque in surfaces that have an
                // alpha channel; other layouts go through SDL's own conversion.
                line_[static_cast<std::size_t>(i)] = direct ? (px | alpha) : map_color(format, px);
                if (++repeat == box_.scale) {
                    repeat = 0;
                    ++col;
                }
            }
            built_row = row;
        }
        if (bytes == 4) {
            std::memcpy(dst, line_.data(), line_.size() * 4);
        } else {
            for (int i = 0; i < hr.w; ++i)
                store_pixel(dst + i * bytes, line_[static_cast<std::size_t>(i)], bytes);
        }
    }
}

// Paints the bars and the last framebuffer, then pushes the whole window. Before the first
// present_screen there is no framebuffer and only the bars are drawn.
void SdlDriver::redraw_all() {
    if (!refresh_surface())
        return;
    {
        // The inner block ends the lock before the window is updated.
        SurfaceLock lock(surface_);
        for (const HostRect& bar : letterbox_bars(box_, window_size_))
            fill(bar, kBarColor);
        if (last_fb_ != nullptr && last_fb_->size() == screen_)
            draw(*last_fb_, Rect{0, 0, screen_.cx, screen_.cy});
    }
    last_update_ = {HostRect{0, 0, window_size_.cx, window_size_.cy}};
    sdl().SDL_UpdateWindowSurface(window_);
    // Until a framebuffer has been drawn the flag stays set, so the first present_screen paints
    // the whole screen and not just its damage.
    if (last_fb_ != nullptr)
        needs_full_redraw_ = false;
}

void SdlDriver::present_screen(const gfx::Framebuffer& fb, const gfx::Region& damage) {
    // A framebuffer of another size than the screen cannot be shown: the
    // rows would not line up with the letterbox.
    if (fb.size() != screen_)
        return;
    // Stored before the surface is refreshed, so that a later redraw_all has this framebuffer even
    // if the refresh fails now.
    last_fb_ = &fb;
    if (!refresh_surface())
        return;
    // refresh_surface may just have set this flag. A new surface lacks the earlier picture, so
    // drawing the damage alone would leave the rest of the window wrong.
    if (needs_full_redraw_) {
        redraw_all();
        return;
    }
    const std::vector<Rect> rects = damage.rects();
    last_update_ = host_rects_for_damage(box_, rects, window_size_);
    if (last_update_.empty())
        return;
    {
        SurfaceLock lock(surface_);
        // The damage is cut to the screen first, because draw turns positions into framebuffer
        // rows and columns.
        for (const Rect& r : rects)
            draw(fb, r.intersect(Rect{0, 0, screen_.cx, screen_.cy}));
    }
    std::vector<SDL_Rect> sdl_rects;
    sdl_rects.reserve(last_update_.size());
    for (const HostRect& r : last_update_)
        sdl_rects.push_back(to_sdl(r));
    sdl().SDL_UpdateWindowSurfaceRects(window_, sdl_rects.data(), static_cast<int>(sdl_rects.size()));
}

// Reads the surface and not the visible window, so it shows what was last drawn there. The surface
// is null until the first refresh, which gives nullopt like a point outside.
std::optional<std::uint32_t> SdlDriver::host_pixel(Point host) const {
    if (surface_ == nullptr || host.x < 0 || host.y < 0 || host.x >= surface_->w || host.y >= surface_->h) {
        return std::nullopt;
    }
    const SDL_PixelFormat* format = surface_->format;
    const auto* at = static_cast<const std::uint8_t*>(surface_->pixels) +
                     static_cast<std::size_t>(host.y) * surface_->pitch +
                     static_cast<std::size_t>(host.x) * format->BytesPerPixel;
    // Zeroed first because formats of fewer than 4 bytes fill only part of it.
    std::uint32_t value = 0;
    std::memcpy(&value, at, format->BytesPerPixel);
    std::uint8_t r = 0, g = 0, b = 0;
    sdl().SDL_GetRGB(value, format, &r, &g, &b);
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

}  // namespace vwm
