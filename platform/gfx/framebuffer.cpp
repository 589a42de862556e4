/*
 * Stores the screen top row first while callers address it with y upward. Drawing calls clip to
 * bounds(), turn y into a storage row with flip_y(), and change the pixels. They then add the
 * touched area to damage_, in platform coordinates, where it accumulates until take_damage() hands
 * it over. save() and restore() move blocks between the screen and an image that is also top row
 * first.
 */
#include "gfx/framebuffer.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vwm::gfx {
namespace {

std::int32_t clamp_side(std::int32_t v) {
    return std::clamp(v, 0, Framebuffer::kMaxSide);
}

}  // namespace

// pixels_ is sized from the clamped size_, so size_ has to stay declared before it in the class.
Framebuffer::Framebuffer(Size size, Color initial)
    : size_{clamp_side(size.cx), clamp_side(size.cy)},
      pixels_(static_cast<std::size_t>(size_.cx) * static_cast<std::size_t>(size_.cy)) {
    initial &= 0x00FFFFFFu;
    if (initial != 0)  // the store starts out zero
        std::fill(pixels_.data(), pixels_.data() + pixels_.size(), initial);
}

Framebuffer::Framebuffer(Size size, std::uint32_t* memory, std::size_t memory_pixels)
    : size_{clamp_side(size.cx), clamp_side(size.cy)} {
    // The need is worked out from the clamped size: 640 by 480 takes 307200 pixels, and one fewer
    // in memory_pixels leads to an owned store.
    const std::size_t needed = static_cast<std::size_t>(size_.cx) * static_cast<std::size_t>(size_.cy);
    pixels_ = memory != nullptr && memory_pixels >= needed ? PixelStore::borrow(memory, needed)
                                                           : PixelStore(needed);
}

Color Framebuffer::pixel(std::int32_t x, std::int32_t y) const {
    // This test also guarantees that row() does not return nullptr below.
    if (!bounds().contains(Point{x, y}))
        return 0;
    return row(flip_y(y))[x];
}

void Framebuffer::set_pixel(std::int32_t x, std::int32_t y, Color c) {
    if (!bounds().contains(Point{x, y}))
        return;
    mutable_row(flip_y(y))[x] = c & 0x00FFFFFFu;
    add_damage(Rect{x, y, 1, 1});
}

const std::uint32_t* Framebuffer::row(std::int32_t r) const {
    if (r < 0 || r >= size_.cy)
        return nullptr;
    return pixels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(size_.cx);
}

std::uint32_t* Framebuffer::mutable_row(std::int32_t r) {
    if (r < 0 || r >= size_.cy)
        return nullptr;
    return pixels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(size_.cx);
}

void Framebuffer::fill(Rect r, Color c) {
    const Rect on_screen = r.intersect(bounds());
    if (on_screen.empty())
        return;
    c &= 0x00FFFFFFu;
    // top() is one past the highest y, so top() - 1 is the first row in storage. On a screen 100
    // high, y 10 with height 5 gives flip_y(14) = 85, and the fill covers rows 85 to 89.
    const std::int32_t top_row = flip_y(on_screen.top() - 1);
    // pixman counts the stride in 32-bit words, hence the width and not stride(). It returns false
    // when it cannot do the fill, and the loop then writes the same pixels.
    if (!pixman_fill(pixels_.data(), size_.cx, 32, on_screen.x, top_row, on_screen.cx, on_screen.cy, c)) {
        for (std::int32_t i = 0; i < on_screen.cy; ++i) {
            std::uint32_t* p = mutable_row(top_row + i) + on_screen.x;
            std::fill(p, p + on_screen.cx, c);
        }
    }
    add_damage(on_screen);
}

Region Framebuffer::take_damage() {
    Region out = std::move(damage_);
    // A moved-from Region has no promised content, so it is emptied explicitly.
    damage_.clear();
    return out;
}

void Framebuffer::add_damage(const Region& r) {
    Region on_screen = r;
    on_screen.intersect(bounds());
    damage_.unite(on_screen);
}

void Framebuffer::add_damage(Rect r) {
    damage_.unite(r.intersect(bounds()));
}

SavedBits Framebuffer::save(Rect r) const {
    SavedBits out;
    // The clipped rectangle is recorded, not the one asked for, so the image's dimensions agree
    // with it as restore() requires.
    out.where = r.intersect(bounds());
    out.pixels = Image(out.where.cx, out.where.cy);
    const std::int32_t top_row = flip_y(out.where.top() - 1);
    for (std::int32_t i = 0; i < out.where.cy; ++i) {
        std::memcpy(out.pixels.row(i), row(top_row + i) + out.where.x,
                    static_cast<std::size_t>(out.where.cx) * sizeof(std::uint32_t));
    }
    return out;
}

void Framebuffer::restore(const SavedBits& saved, const Region& where) {
    const Rect w = saved.where;
    // A SavedBits made up by hand may not match its own rectangle: refuse it.
    if (w.empty() || saved.pixels.width != w.cx || saved.pixels.height != w.cy)
        return;
    Region area = where;
    // Clipping to the saved rectangle keeps the source reads inside the image, and clipping to
    // bounds() keeps the writes on the screen, even if the bits came from a larger framebuffer.
    area.intersect(w.intersect(bounds()));
    for (const Rect& part : area.rects()) {
        const std::int32_t top_row = flip_y(part.top() - 1);
        // Image row 0 is the saved rectangle's top row: with w.top() at 50 and part.top() at 47,
        // copying starts at image row 3.
        const std::int32_t src_row = w.top() - part.top();  // rows below the saved rect's top
        for (std::int32_t i = 0; i < part.cy; ++i) {
            std::memcpy(mutable_row(top_row + i) + part.x, saved.pixels.row(src_row + i) + (part.x - w.x),
                        static_cast<std::size_t>(part.cx) * sizeof(std::uint32_t));
        }
    }
    add_damage(area);
}

}  // namespace vwm::gfx
