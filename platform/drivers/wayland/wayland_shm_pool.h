// The shared-memory buffers of one surface, which the core draws into
// directly: there is no picture of our own beside them. One buffer is all a
// surface has until the compositor still holds it when the core draws
// again; then the next one is brought up to date from it, except where the
// new drawing goes, and becomes the one drawn into. Buffers are kept for
// the next frames and sizes (a resize step reshapes one whose memory holds
// the new size), three at most.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm {

class WaylandShmPool {
  public:
    // Two are enough while the compositor lets go of each buffer once it
    // holds the next; a third covers one that is slow to.
    static constexpr std::size_t kMaxBuffers = 3;

    explicit WaylandShmPool(wl_shm* shm) : shm_(shm) {}
    ~WaylandShmPool();
    WaylandShmPool(const WaylandShmPool&) = delete;
    WaylandShmPool& operator=(const WaylandShmPool&) = delete;

    // The pixels the core draws into; null before the first resize() or
    // when no memory could be had.
    gfx::Framebuffer* framebuffer() { return current_ != nullptr ? current_->fb.get() : nullptr; }
    Size size() const { return current_ != nullptr ? current_->size : Size{}; }
    // Makes the pixels `size` large, keeping what was drawn by the lower-left
    // corner (what is new is the caller's to draw). False when no memory
    // could be had; the old size stays.
    bool resize(Size size);
    // The core is about to draw into `area`: if the compositor still holds
    // the buffer drawn into, another takes its place, brought up to date
    // everywhere but `area`. With every buffer held the drawing goes into
    // the held one.
    void prepare(const gfx::Region& area);
    // The buffer to attach for a commit of `damage`, showing the part
    // `shown` of the pixels (rows counted from the top): the same memory,
    // made a buffer of that part, so nothing is copied. Whatever it still
    // lacks outside the damage is copied in first, and the others learn
    // what they now lack. The compositor holds it until it releases it.
    wl_buffer* attach(const gfx::Region& damage, const Rect& shown);

    std::size_t count() const { return buffers_.size(); }
    std::size_t held() const;

  private:
    struct Buffer {
        WaylandShmPool* owner = nullptr;
        wl_shm_pool* pool = nullptr;
        wl_buffer* buffer = nullptr;  // at `size`; made again when reshaped
        wl_buffer* part = nullptr;    // of `part_rect` of it, when only that is shown
        Rect part_rect;
        std::uint32_t* pixels = nullptr;
        std::size_t capacity = 0;  // bytes mapped
        int fd = -1;
        Size size;
        std::unique_ptr<gfx::Framebuffer> fb;
        bool held = false;
        gfx::Region stale;  // where it lacks the latest picture
    };
    static void on_release(void* data, wl_buffer* buffer);
    static void destroy(Buffer& b);
    Buffer* create(Size size);
    bool reshape(Buffer& b, Size size);
    Buffer* free_buffer_besides(const Buffer* current);
    static void copy(const Buffer& from, Buffer& to, const gfx::Region& area);

    wl_shm* shm_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* current_ = nullptr;
    Buffer* source_ = nullptr;  // the buffer the current one was brought up to date from
};

}  // namespace vwm
