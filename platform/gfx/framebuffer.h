// The screen's pixels: 32-bit XRGB8888 (0x00RRGGBB), stored top row first as
// displays want them, addressed in the platform's coordinates (y upward).
//
// Damage: everything drawn through fill(), set_pixel(), restore() or a
// Painter is added to damage(); a driver presents it and take_damage()
// clears it. Writers that use mutable_row() directly add their own damage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/image.h"
#include "gfx/pixel_store.h"
#include "gfx/region.h"
#include "gfx/saved_bits.h"

namespace vwm::gfx {

class Framebuffer {
  public:
    // Each side is clamped to 0..kMaxSide, so a bad screen size gives a small
    // (possibly empty) framebuffer instead of a huge allocation.
    static constexpr std::int32_t kMaxSide = 16384;

    explicit Framebuffer(Size size, Color initial = 0);
    // Draws into `memory`, which the caller owns and keeps alive for the
    // framebuffer's life: at least width * height pixels, stride width * 4,
    // top row first. Its contents are kept. Memory that is too small (or
    // null) is not used: the framebuffer then owns zeroed pixels instead.
    Framebuffer(Size size, std::uint32_t* memory, std::size_t memory_pixels);

    Size size() const { return size_; }
    Rect bounds() const { return Rect{0, 0, size_.cx, size_.cy}; }
    std::int32_t width() const { return size_.cx; }
    std::int32_t height() const { return size_.cy; }

    // Platform coordinates; pixel() is 0 and set_pixel() does nothing outside.
    Color pixel(std::int32_t x, std::int32_t y) const;
    void set_pixel(std::int32_t x, std::int32_t y, Color c);

    // The r-th row counted from the top (r = height - 1 - y); nullptr outside.
    const std::uint32_t* row(std::int32_t r) const;
    std::uint32_t* mutable_row(std::int32_t r);
    // Bytes from one row to the next.
    std::size_t stride() const { return static_cast<std::size_t>(size_.cx) * sizeof(std::uint32_t); }
    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t* data() { return pixels_.data(); }
    // True when the pixels are the caller's memory (see the constructor).
    bool borrows_memory() const { return pixels_.borrowed(); }
    // Converts between a platform y and a storage row (the same formula both ways).
    std::int32_t flip_y(std::int32_t y) const { return sat_sub(sat_sub(size_.cy, 1), y); }

    // Fills the part of `r` that lies on the screen.
    void fill(Rect r, Color c);

    const Region& damage() const { return damage_; }
    Region take_damage();
    void add_damage(const Region& r);
    void add_damage(Rect r);

    // Copies the on-screen part of `r`; restore() puts back the saved pixels
    // that lie inside `where` (screen coordinates) and marks them damaged.
    SavedBits save(Rect r) const;
    void restore(const SavedBits& saved, const Region& where);

    Image snapshot() const { return save(bounds()).pixels; }
    Image snapshot(Rect r) const { return save(r).pixels; }

  private:
    Size size_;
    PixelStore pixels_;
    Region damage_;
};

}  // namespace vwm::gfx
