// The shared-memory buffers one surface shows, from memfd. The core draws
// into a framebuffer of our own; presenting copies what changed into a
// buffer the compositor does not hold (wl_buffer.release) and hands that
// over, so a buffer is never written while the compositor may read it.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm {

class WaylandBuffers {
  public:
    // Two are enough while the compositor releases each buffer once it
    // holds the next; a third covers one that is slow to let go.
    static constexpr std::size_t kMaxBuffers = 3;

    explicit WaylandBuffers(wl_shm* shm) : shm_(shm) {}
    ~WaylandBuffers();
    WaylandBuffers(const WaylandBuffers&) = delete;
    WaylandBuffers& operator=(const WaylandBuffers&) = delete;

    // A buffer holding `from` whole after copying what it lacks into it, or
    // nullptr when every buffer is held (try again on release) or there is
    // no memory. The caller attaches and commits it; it is held from then.
    wl_buffer* fill(const gfx::Framebuffer& from, const gfx::Region& changed);
    // True when a buffer was released since fill() last failed.
    bool any_free() const;
    std::size_t count() const { return buffers_.size(); }
    std::size_t held() const;
    // Forgets every buffer (a new size); held ones are freed on release.
    void clear();

  private:
    struct Buffer {
        WaylandBuffers* owner = nullptr;
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        Size size;
        bool held = false;
        bool orphaned = false;  // forgotten while held: freed when released
        gfx::Region stale;      // where it differs from the framebuffer
    };
    static void on_release(void* data, wl_buffer* buffer);
    static void destroy(Buffer* b);
    Buffer* create(Size size);

    wl_shm* shm_;
    std::vector<Buffer*> buffers_;
    std::vector<Buffer*> orphans_;  // of an older size, still held
};

}  // namespace vwm
