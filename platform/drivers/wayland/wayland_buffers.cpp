/*
 * Keeps a small pool of shared-memory buffers in step with one framebuffer. fill() adds the change
 * to the stale region of every pooled buffer, picks one that is not held or creates one, copies
 * just its stale rectangles and marks it held. on_release() takes that mark off when the
 * compositor's release event is dispatched. clear() empties the pool for a new size; buffers still
 * held move to orphans_, and their release frees them.
 */
#include "drivers/wayland/wayland_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace vwm {

WaylandBuffers::~WaylandBuffers() {
    // The compositor keeps what it shows of a buffer destroyed while held.
    for (Buffer* b : buffers_)
        destroy(b);
    for (Buffer* b : orphans_)
        destroy(b);
}

void WaylandBuffers::on_release(void* data, wl_buffer*) {
    auto* b = static_cast<Buffer*>(data);
    b->held = false;
    if (!b->orphaned)
        return;
    // It leaves the list before it is freed, or the destructor would destroy it a second time.
    auto& orphans = b->owner->orphans_;
    orphans.erase(std::remove(orphans.begin(), orphans.end(), b), orphans.end());
    destroy(b);
}

void WaylandBuffers::destroy(Buffer* b) {
    wl_buffer_destroy(b->buffer);
    ::munmap(b->pixels, b->bytes);
    delete b;
}

void WaylandBuffers::clear() {
    for (Buffer* b : buffers_) {
        if (b->held) {
            b->orphaned = true;
            orphans_.push_back(b);
        } else {
            destroy(b);
        }
    }
    buffers_.clear();
}

// Orphans are not counted, so a new size gets its full number of buffers even while old ones are
// still held.
std::size_t WaylandBuffers::held() const {
    return static_cast<std::size_t>(
        std::count_if(buffers_.begin(), buffers_.end(), [](const Buffer* b) { return b->held; }));
}

// A pool that is not full counts as free because fill() can still create: two buffers, both held,
// give true; three, all held, give false.
bool WaylandBuffers::any_free() const {
    return buffers_.size() < kMaxBuffers || held() < buffers_.size();
}

WaylandBuffers::Buffer* WaylandBuffers::create(Size size) {
    const std::size_t stride = static_cast<std::size_t>(size.cx) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(size.cy);
    // mmap refuses a length of zero, and wl_shm takes the pool size as a signed 32-bit number. A
    // 1920 by 1080 surface has a stride of 7680 and needs 8294400 bytes.
    if (bytes == 0 || bytes > 0x7FFFFFFF)
        return nullptr;
    const int fd = ::memfd_create("vantrel-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    // Its size is fixed from now on, so the compositor may trust it.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, size.cx, size.cy,
                                                  static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive and the mapping outlasts the descriptor, so
    // neither is needed after this.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    // A new buffer starts stale all over, so its first fill copies the whole framebuffer.
    auto* b = new Buffer{this,  buffer, static_cast<std::uint32_t*>(pixels),      bytes, size,
                         false, false,  gfx::Region(Rect{0, 0, size.cx, size.cy})};
    static const wl_buffer_listener listener = {on_release};
    wl_buffer_add_listener(buffer, &listener, b);
    return b;
}

wl_buffer* WaylandBuffers::fill(const gfx::Framebuffer& from, const gfx::Region& changed) {
    // Held buffers collect the change too, since each lags by its own amount. One last filled at
    // frame 1 and reused at frame 3 must receive what changed in both frames 2 and 3.
    for (Buffer* b : buffers_)
        b->stale.unite(changed);
    auto free = std::find_if(buffers_.begin(), buffers_.end(), [](const Buffer* b) { return !b->held; });
    Buffer* b = nullptr;
    if (free != buffers_.end()) {
        b = *free;
    } else if (buffers_.size() < kMaxBuffers) {
        // Pooled buffers are not compared with the framebuffer's size, so clear() has to run
        // before the first fill at a new size.
        b = create(from.size());
        if (b == nullptr)
            return nullptr;
        buffers_.push_back(b);
    } else {
        return nullptr;
    }
    // Rows of the framebuffer are top-down like the buffer's; platform y
    // of a rectangle becomes rows counted from the top.
    b->stale.intersect(from.bounds());
    // The unused byte goes out as 0xFF: some renderers read XRGB's X as
    // alpha, and the framebuffer leaves it 0.
    for (const Rect& r : b->stale.rects()) {
        for (std::int32_t y = r.y; y < r.y + r.cy; ++y) {
            const std::int32_t row = from.flip_y(y);
            std::uint32_t* out =
                b->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(b->size.cx) + r.x;
            const std::uint32_t* in = from.row(row) + r.x;
            for (std::int32_t x = 0; x < r.cx; ++x)
                out[x] = in[x] | 0xFF000000u;
        }
    }
    b->stale.clear();
    b->held = true;
    return b->buffer;
}

}  // namespace vwm
