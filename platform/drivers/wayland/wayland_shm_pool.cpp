/*
 * Keeps a few shared-memory buffers for one surface and moves the picture between them, so that
 * drawing lands where possible in one the compositor has let go of. A draw cycle is prepare(),
 * drawing into the framebuffer, then attach(); on_release() later frees the buffer. Each buffer's
 * stale region records where it lags behind the latest picture: attach() adds new damage to the
 * others, and copying pays it off. Buffers leave the list only with the pool, so raw Buffer
 * pointers stay valid.
 */
#include "drivers/wayland/wayland_shm_pool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vwm {
namespace {

// Widened before multiplying, so that large sides do not overflow 32 bits. A zero side gives 0,
// which reshape() refuses.
std::size_t bytes_for(Size size) {
    return static_cast<std::size_t>(size.cx) * 4 * static_cast<std::size_t>(size.cy);
}

}  // namespace

WaylandShmPool::~WaylandShmPool() {
    // The compositor keeps what it shows of a buffer destroyed while held.
    for (auto& b : buffers_)
        destroy(*b);
}

// One listener serves both the whole buffer and its part: they share the memory and so one held
// flag.
void WaylandShmPool::on_release(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->held = false;
}

// Also takes a half-made buffer from create(), skipping what it never got. The fields are reset
// last because munmap still needs the capacity.
void WaylandShmPool::destroy(Buffer& b) {
    b.fb.reset();
    if (b.part != nullptr)
        wl_buffer_destroy(b.part);
    if (b.buffer != nullptr)
        wl_buffer_destroy(b.buffer);
    if (b.pool != nullptr)
        wl_shm_pool_destroy(b.pool);
    if (b.pixels != nullptr)
        ::munmap(b.pixels, b.capacity);
    if (b.fd >= 0)
        ::close(b.fd);
    b = Buffer{};
}

std::size_t WaylandShmPool::held() const {
    return static_cast<std::size_t>(
        std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->held; }));
}

WaylandShmPool::Buffer* WaylandShmPool::create(Size size) {
    auto b = std::make_unique<Buffer>();
    b->owner = this;
    b->fd = ::memfd_create("vantrel-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (b->fd < 0 || !reshape(*b, size)) {
        destroy(*b);
        return nullptr;
    }
    // It may grow for a larger size, never shrink under the compositor.
    ::fcntl(b->fd, F_ADD_SEALS, F_SEAL_SHRINK);
    buffers_.push_back(std::move(b));
    return buffers_.back().get();
}

// Each failing return comes before a field of b changes, so its old pixels and size still stand.
// After success the buffer counts as wholly stale until the caller fills it or clears the mark.
bool WaylandShmPool::reshape(Buffer& b, Size size) {
    const std::size_t bytes = bytes_for(size);
    if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    // For example, 800x600 needs 1,920,000 bytes and gets 2,880,000, so a step to 900x700
    // (2,520,000) reuses the mapping and the pool.
    if (bytes > b.capacity) {
        // Room for half as much again, so that the next steps of a resize
        // fit; pages never drawn cost nothing.
        const std::size_t capacity = std::min<std::size_t>(
            bytes + bytes / 2, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
        if (::ftruncate(b.fd, static_cast<off_t>(capacity)) != 0)
            return false;
        void* pixels = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, b.fd, 0);
        if (pixels == MAP_FAILED)
            return false;
        if (b.pixels != nullptr)
            ::munmap(b.pixels, b.capacity);
        b.pixels = static_cast<std::uint32_t*>(pixels);
        b.capacity = capacity;
        if (b.pool == nullptr) {
            b.pool = wl_shm_create_pool(shm_, b.fd, static_cast<std::int32_t>(capacity));
        } else {
            wl_shm_pool_resize(b.pool, static_cast<std::int32_t>(capacity));
        }
    }
    // Its offset and stride came from the old width; attach() makes another when it finds null.
    if (b.part != nullptr) {
        wl_buffer_destroy(b.part);
        b.part = nullptr;
    }
    if (b.buffer != nullptr)
        wl_buffer_destroy(b.buffer);
    b.buffer = wl_shm_pool_create_buffer(b.pool, 0, size.cx, size.cy, size.cx * 4, WL_SHM_FORMAT_XRGB8888);
    static const wl_buffer_listener listener = {on_release};
    wl_buffer_add_listener(b.buffer, &listener, &b);
    // The new wl_buffer was not attached yet, and the destroyed one will send no release to clear
    // the flag.
    b.held = false;
    b.size = size;
    b.fb = std::make_unique<gfx::Framebuffer>(size, b.pixels, bytes / 4);
    b.stale = gfx::Region(Rect{0, 0, size.cx, size.cy});
    return true;
}

// A free buffer of the current size wins, as it needs no reshape; otherwise the last free one
// found is returned, or null when there is none.
WaylandShmPool::Buffer* WaylandShmPool::free_buffer_besides(const Buffer* current) {
    Buffer* any = nullptr;
    for (auto& b : buffers_) {
        if (b.get() == current || b->held)
            continue;
        if (current != nullptr && b->size == current->size)
            return b.get();
        any = b.get();
    }
    return any;
}

// Regions count y from the bottom and rows run from the top, hence flip_y. One row index fits both
// buffers only because their sizes match.
void WaylandShmPool::copy(const Buffer& from, Buffer& to, const gfx::Region& area) {
    if (from.size != to.size)
        return;
    for (const Rect& r : area.rects()) {
        for (std::int32_t y = r.y; y < r.y + r.cy; ++y) {
            const std::int32_t row = to.fb->flip_y(y);
            std::memcpy(to.fb->mutable_row(row) + r.x, from.fb->row(row) + r.x,
                        static_cast<std::size_t>(r.cx) * sizeof(std::uint32_t));
        }
    }
}

bool WaylandShmPool::resize(Size size) {
    if (current_ != nullptr && current_->size == size)
        return true;
    if (current_ == nullptr) {
        current_ = create(size);
        if (current_ != nullptr)
            current_->stale.clear();  // nothing was drawn: nothing is lacking
        return current_ != nullptr;
    }
    Buffer* target = free_buffer_besides(current_);
    if (target == nullptr && buffers_.size() < kMaxBuffers)
        target = create(size);
    // The old picture, by the lower-left corner, as the rows it keeps.
    const Size old = current_->size;
    // From 640x480 to 800x400, the lowest 400 rows of 640 pixels are kept.
    const std::int32_t cols = std::min(old.cx, size.cx);
    const std::int32_t rows = std::min(old.cy, size.cy);
    std::vector<std::uint32_t> kept;
    if (target == nullptr) {
        // Every other buffer is held: this one is reshaped where it is.
        target = current_;
        // The rows are set aside because reshaping lays the same memory out with another stride. A
        // create() that failed also ends up here.
        kept.resize(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
        for (std::int32_t y = 0; y < rows; ++y)
            std::memcpy(&kept[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols)],
                        current_->fb->row(current_->fb->flip_y(y)), static_cast<std::size_t>(cols) * 4);
    }
    if (target->size != size && !reshape(*target, size))
        return false;
    for (std::int32_t y = 0; y < rows; ++y) {
        std::uint32_t* to = target->fb->mutable_row(target->fb->flip_y(y));
        const std::uint32_t* from = kept.empty()
                                        ? current_->fb->row(current_->fb->flip_y(y))
                                        : &kept[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols)];
        std::memcpy(to, from, static_cast<std::size_t>(cols) * 4);
    }
    target->stale.clear();
    for (auto& b : buffers_) {
        if (b.get() != target)
            b->stale = gfx::Region(Rect{0, 0, b->size.cx, b->size.cy});
    }
    current_ = target;
    source_ = nullptr;
    return true;
}

void WaylandShmPool::prepare(const gfx::Region& area) {
    if (current_ == nullptr || !current_->held)
        return;
    Buffer* next = free_buffer_besides(current_);
    if (next == nullptr && buffers_.size() < kMaxBuffers)
        next = create(current_->size);
    if (next == nullptr || (next->size != current_->size && !reshape(*next, current_->size)))
        return;
    // Only what is stale outside the area is copied now. The stale part inside it stays marked
    // until attach(), in case the core does not draw all of it.
    gfx::Region now = next->stale;
    now.subtract(area);
    copy(*current_, *next, now);
    next->stale.intersect(area);
    // Damage noted in the old framebuffer but not yet taken would otherwise stay behind with it.
    next->fb->add_damage(current_->fb->take_damage());
    source_ = current_;
    current_ = next;
}

wl_buffer* WaylandShmPool::attach(const gfx::Region& damage, const Rect& shown) {
    if (current_ == nullptr)
        return nullptr;
    Buffer& c = *current_;
    const Rect whole{0, 0, c.size.cx, c.size.cy};
    const Rect part = shown.intersect(whole);
    if (part != whole && !part.empty() && (c.part == nullptr || c.part_rect != part)) {
        if (c.part != nullptr)
            wl_buffer_destroy(c.part);
        const std::int32_t stride = c.size.cx * 4;
        // With 800x600 pixels and a part at x 4, y 24, the stride is 3200 and the offset 24 * 3200
        // + 16 = 76816 bytes.
        c.part = wl_shm_pool_create_buffer(c.pool, part.y * stride + part.x * 4, part.cx, part.cy, stride,
                                           WL_SHM_FORMAT_XRGB8888);
        static const wl_buffer_listener listener = {on_release};
        wl_buffer_add_listener(c.part, &listener, &c);
        c.part_rect = part;
    }
    // This is drawing that was announced to prepare() but did not come: if 100 stale rows were
    // announced and the damage covers 60 of them, the other 40 are copied from source_.
    gfx::Region owed = current_->stale;
    owed.subtract(damage);
    if (!owed.empty() && source_ != nullptr)
        copy(*source_, *current_, owed);
    current_->stale.clear();
    // The unused byte goes out as 0xFF where the core drew: some renderers
    // (weston's) read XRGB's X as alpha, and the renderer leaves it 0.
    for (const Rect& r : damage.rects()) {
        const Rect in = r.intersect(whole);
        for (std::int32_t y = in.y; y < in.y + in.cy; ++y) {
            std::uint32_t* row = c.fb->mutable_row(c.fb->flip_y(y)) + in.x;
            for (std::int32_t x = 0; x < in.cx; ++x)
                row[x] |= 0xFF000000u;
        }
    }
    for (auto& b : buffers_) {
        if (b.get() != current_)
            b->stale.unite(damage);
    }
    current_->held = true;
    // A shown part that misses the pixels altogether falls back on the whole buffer.
    return part != whole && !part.empty() ? current_->part : current_->buffer;
}

}  // namespace vwm
