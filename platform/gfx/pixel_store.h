// The screen's pixel memory. A screen is megabytes: it is mapped straight
// from the kernel with every page present (one call instead of a page fault
// per 4 KiB when the desktop is first painted) and starts out zero, so a
// black framebuffer needs no clearing pass.
//
// A store can also borrow memory its caller owns (a driver's shared-memory
// image, so that drawing lands where the display server reads): it never
// frees that memory, and a copy of it is an owned copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vwm::gfx {

class PixelStore {
  public:
    PixelStore() = default;
    // `count` pixels, all zero. Throws std::bad_alloc when there is no memory.
    explicit PixelStore(std::size_t count);
    // `count` pixels at `memory`, which must outlive the store; not cleared.
    static PixelStore borrow(std::uint32_t* memory, std::size_t count);
    ~PixelStore();
    PixelStore(const PixelStore& other);
    PixelStore& operator=(const PixelStore& other);
    PixelStore(PixelStore&& other) noexcept;
    PixelStore& operator=(PixelStore&& other) noexcept;

    std::uint32_t* data() { return data_; }
    const std::uint32_t* data() const { return data_; }
    std::size_t size() const { return count_; }
    bool borrowed() const { return !owned_; }

  private:
    void release() noexcept;

    std::uint32_t* data_ = nullptr;
    std::size_t count_ = 0;
    bool owned_ = true;
};

}  // namespace vwm::gfx
