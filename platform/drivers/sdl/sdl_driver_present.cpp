// Drawing the screen into the host window surface. When the screen lives in
// the window surface a present only tells SDL which rectangles changed;
// otherwise the damaged rectangles are converted, scaled and pushed.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/sdl/sdl_driver.h"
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

// True when the surface can hold the screen's pixels as they are: 0x00RRGGBB
// words, rows packed, no locking.
bool holds_screen_pixels(const SDL_Surface* s) {
    return is_xrgb(s->format) && s->format->Amask == 0 && s->pitch == s->w * 4 && !SDL_MUSTLOCK(s) &&
           s->pixels != nullptr;
}

std::uint32_t map_color(const SDL_PixelFormat* f, std::uint32_t xrgb) {
    return SDL_MapRGB(f, static_cast<std::uint8_t>(xrgb >> 16), static_cast<std::uint8_t>(xrgb >> 8),
                      static_cast<std::uint8_t>(xrgb));
}

void store_pixel(std::uint8_t* at, std::uint32_t value, int bytes) {
    std::memcpy(at, &value, bytes);
}

class SurfaceLock {
  public:
    explicit SurfaceLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
        if (s_ != nullptr && SDL_LockSurface(s_) != 0)
            s_ = nullptr;
    }
    ~SurfaceLock() {
        if (s_ != nullptr)
            SDL_UnlockSurface(s_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

  private:
    SDL_Surface* s_;
};

}  // namespace

bool SdlDriver::take_window_surface() {
    // SDL frees the old window surface inside SDL_GetWindowSurface: a screen
    // living there moves into memory of its own first. Without the memory
    // for that it stays where it is (SDL keeps those pixels until then) and
    // the window is not updated until the next change of size.
    if (direct_) {
        try {
            replace_screen(gfx::Framebuffer(*surface(HWND_DESKTOP)));
        } catch (const std::bad_alloc&) {
            return false;
        }
        direct_ = false;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    surface_ = s;
    if (s == nullptr)
        return false;
    window_size_ = Size{s->w, s->h};
    relayout();
    needs_full_redraw_ = true;
    if (box_.scale() == 1 && box_.offset == Point{0, 0} && window_size_ == screen_ &&
        holds_screen_pixels(s)) {
        gfx::Framebuffer in_window(screen_, static_cast<std::uint32_t*>(s->pixels),
                                   static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
        if (in_window.borrows_memory()) {
            if (const gfx::Framebuffer* old = surface(HWND_DESKTOP))
                std::memcpy(in_window.data(), old->data(),
                            old->stride() * static_cast<std::size_t>(old->height()));
            replace_screen(std::move(in_window));
            direct_ = true;
            return true;
        }
    }
    if (surface(HWND_DESKTOP) == nullptr)
        replace_screen(gfx::Framebuffer(screen_));  // throws std::bad_alloc when there is no memory
    return true;
}

void SdlDriver::relayout() {
    box_ = fixed_scale_ ? make_letterbox(screen_, *fixed_scale_, window_size_)
                        : fitting_letterbox(screen_, window_size_, kMaxAutoScale);
}

void SdlDriver::fill(HostRect r, std::uint32_t color) {
    SDL_Rect rect = to_sdl(r);
    SDL_FillRect(surface_, &rect, map_color(surface_->format, color));
}

// The screen pixels [first, end) a host pixel `host` (counted from the
// screen's first host pixel) covers when the screen is shrunk.
SdlDriver::Span SdlDriver::shrunk_span(int host, int limit) const {
    const long long num = box_.num;
    const long long den = box_.den;
    const int first = static_cast<int>(host * den / num);
    const int end = static_cast<int>(((host + 1LL) * den + num - 1) / num);
    return Span{first, std::max(first + 1, std::min(end, limit))};
}

// One host row of a shrunk screen into line_: each host pixel is the mean of
// the screen pixels it covers, so thin lines fade instead of vanishing.
// shrunk_cols_ holds the spans of the row's host pixels.
void SdlDriver::build_shrunk_row(const gfx::Framebuffer& fb, int host_y) {
    const int first_col = shrunk_cols_.front().first;
    const int end_col = shrunk_cols_.back().end;
    const Span rows = shrunk_span(host_y - box_.offset.y, screen_.cy);
    sums_.assign(static_cast<std::size_t>(end_col - first_col) * 3, 0);
    for (int r = rows.first; r < rows.end; ++r) {
        const std::uint32_t* src = fb.row(r);
        for (int c = first_col; c < end_col; ++c) {
            const std::uint32_t px = src[c];
            std::uint32_t* sum = &sums_[static_cast<std::size_t>(c - first_col) * 3];
            sum[0] += (px >> 16) & 0xFF;
            sum[1] += (px >> 8) & 0xFF;
            sum[2] += px & 0xFF;
        }
    }
    const SDL_PixelFormat* format = surface_->format;
    const bool direct = is_xrgb(format);
    for (std::size_t i = 0; i < shrunk_cols_.size(); ++i) {
        const Span cols = shrunk_cols_[i];
        std::uint32_t red = 0, green = 0, blue = 0;
        for (int c = cols.first; c < cols.end; ++c) {
            const std::uint32_t* sum = &sums_[static_cast<std::size_t>(c - first_col) * 3];
            red += sum[0];
            green += sum[1];
            blue += sum[2];
        }
        const std::uint32_t count =
            static_cast<std::uint32_t>((cols.end - cols.first) * (rows.end - rows.first));
        const std::uint32_t px = ((red + count / 2) / count) << 16 | ((green + count / 2) / count) << 8 |
                                 ((blue + count / 2) / count);
        line_[i] = direct ? (px | format->Amask) : map_color(format, px);
    }
}

void SdlDriver::draw(const gfx::Framebuffer& fb, Rect on_screen) {
    const std::vector<HostRect> clipped = host_rects_for_damage(box_, {on_screen}, window_size_);
    if (clipped.empty())
        return;
    const HostRect hr = clipped.front();
    const SDL_PixelFormat* format = surface_->format;
    const int bytes = format->BytesPerPixel;
    const bool direct = is_xrgb(format);
    const std::uint32_t alpha = format->Amask;
    const int scale = box_.scale();
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    line_.resize(static_cast<std::size_t>(hr.w));
    const int first_col = scale > 0 ? (hr.x - box_.offset.x) / scale : 0;  // hr lies inside the screen
    const int skip = scale > 0 ? (hr.x - box_.offset.x) % scale : 0;  // host pixels of first_col already cut
    if (scale == 0) {
        shrunk_cols_.resize(static_cast<std::size_t>(hr.w));
        for (int i = 0; i < hr.w; ++i)
            shrunk_cols_[static_cast<std::size_t>(i)] = shrunk_span(hr.x - box_.offset.x + i, screen_.cx);
    }
    int built_row = -1;
    for (int hy = hr.y; hy < hr.y + hr.h; ++hy) {
        std::uint8_t* dst =
            base + static_cast<std::size_t>(hy) * surface_->pitch + static_cast<std::size_t>(hr.x) * bytes;
        if (scale == 0) {
            build_shrunk_row(fb, hy);
        } else {
            const int row = (hy - box_.offset.y) / scale;
            const std::uint32_t* src = fb.row(row) + first_col;
            if (direct && alpha == 0 && scale == 1) {
                std::memcpy(dst, src, static_cast<std::size_t>(hr.w) * 4);  // no conversion
                continue;
            }
            if (row != built_row) {
                // Each screen pixel becomes `scale` host pixels; the rows repeat below.
                int col = 0;
                int repeat = skip;
                for (int i = 0; i < hr.w; ++i) {
                    const std::uint32_t px = src[col];
                    line_[static_cast<std::size_t>(i)] = direct ? (px | alpha) : map_color(format, px);
                    if (++repeat == scale) {
                        repeat = 0;
                        ++col;
                    }
                }
                built_row = row;
            }
        }
        if (bytes == 4) {
            std::memcpy(dst, line_.data(), line_.size() * 4);
        } else {
            for (int i = 0; i < hr.w; ++i)
                store_pixel(dst + i * bytes, line_[static_cast<std::size_t>(i)], bytes);
        }
    }
}

void SdlDriver::update_window(const std::vector<HostRect>& rects) {
    if (rects.empty())
        return;
    std::vector<SDL_Rect> sdl_rects;
    sdl_rects.reserve(rects.size());
    for (const HostRect& r : rects)
        sdl_rects.push_back(to_sdl(r));
    if (SDL_UpdateWindowSurfaceRects(window_, sdl_rects.data(), static_cast<int>(sdl_rects.size())) == 0) {
        ++presents_;
        return;
    }
    // SDL dropped the surface before we heard of the new size: take the new
    // one and redraw everything, once.
    if (retaking_surface_)
        return;
    retaking_surface_ = true;
    if (take_window_surface())
        redraw_all();
    retaking_surface_ = false;
}

void SdlDriver::redraw_all() {
    const gfx::Framebuffer* screen = surface(HWND_DESKTOP);
    if (surface_ == nullptr || screen == nullptr || !presented_)
        return;  // nothing to show before the first present, which draws everything
    // What the host already asked to be redrawn is covered by this redraw:
    // the exposes among the window events queued now are answered.
    SDL_PumpEvents();
    stale_window_events_ = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (!direct_) {
        SurfaceLock lock(surface_);
        for (const HostRect& bar : letterbox_bars(box_, window_size_))
            fill(bar, kBarColor);
        draw(*screen, Rect{0, 0, screen_.cx, screen_.cy});
    }
    needs_full_redraw_ = false;
    last_update_ = {HostRect{0, 0, window_size_.cx, window_size_.cy}};
    update_window(last_update_);
}

void SdlDriver::present_screen(const gfx::Framebuffer& fb, const gfx::Region& damage) {
    // A framebuffer of another size than the screen cannot be shown: the
    // rows would not line up with the letterbox.
    if (fb.size() != screen_ || surface_ == nullptr)
        return;
    presented_ = true;
    if (needs_full_redraw_) {
        redraw_all();
        return;
    }
    const std::vector<Rect> rects = damage.rects();
    last_update_ = host_rects_for_damage(box_, rects, window_size_);
    if (last_update_.empty())
        return;
    if (!direct_) {
        SurfaceLock lock(surface_);
        for (const Rect& r : rects)
            draw(fb, r.intersect(Rect{0, 0, screen_.cx, screen_.cy}));
    }
    update_window(last_update_);
}

std::optional<std::uint32_t> SdlDriver::host_pixel(Point host) const {
    if (surface_ == nullptr || host.x < 0 || host.y < 0 || host.x >= surface_->w || host.y >= surface_->h) {
        return std::nullopt;
    }
    const SDL_PixelFormat* format = surface_->format;
    const auto* at = static_cast<const std::uint8_t*>(surface_->pixels) +
                     static_cast<std::size_t>(host.y) * surface_->pitch +
                     static_cast<std::size_t>(host.x) * format->BytesPerPixel;
    std::uint32_t value = 0;
    std::memcpy(&value, at, format->BytesPerPixel);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, format, &r, &g, &b);
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

}  // namespace vwm
