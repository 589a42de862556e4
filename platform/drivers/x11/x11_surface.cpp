#include "drivers/x11/x11_surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/x11/x11_connection.h"

namespace vwm {
namespace {

Size clamped(Size s) {
    return Size{std::clamp(s.cx, 0, gfx::Framebuffer::kMaxSide),
                std::clamp(s.cy, 0, gfx::Framebuffer::kMaxSide)};
}

std::size_t pixel_count(Size s) {
    return static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy);
}

// PutImage's fixed part, with room for the BIG-REQUESTS length word.
constexpr std::size_t kPutImageHeader = 28;

}  // namespace

std::unique_ptr<X11Surface> X11Surface::create(const X11SurfaceTarget& target, Size size) {
    size = clamped(size);
    std::unique_ptr<X11Surface> surface(new X11Surface(target));
    try {
        if (!(target.shm && target.format.native() && pixel_count(size) != 0 && surface->attach_shared(size)))
            surface->fb_ = std::make_unique<gfx::Framebuffer>(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return surface;
}

bool X11Surface::attach_shared(Size size) {
    const std::size_t bytes = pixel_count(size) * sizeof(std::uint32_t);
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = ::shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    xcb_connection_t* c = target_.conn->get();
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // The server only reads from the segment.
    const bool attached =
        target_.conn->check(xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 1),
                            /*report=*/false);
    // Marked for removal now: the kernel frees it once both sides detach,
    // even if we end without detaching.
    ::shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        ::shmdt(address);
        return false;
    }
    segment_ = segment;
    shm_address_ = address;
    fb_ = std::make_unique<gfx::Framebuffer>(size, static_cast<std::uint32_t*>(address), pixel_count(size));
    return true;
}

X11Surface::~X11Surface() {
    fb_.reset();
    if (segment_ != 0) {
        xcb_shm_detach(target_.conn->get(), segment_);
        ::shmdt(shm_address_);
    }
}

std::unique_ptr<X11Surface> X11Surface::resized(Size size) const {
    auto next = create(target_, size);
    if (!next)
        return nullptr;
    const gfx::Framebuffer& from = *fb_;
    gfx::Framebuffer& to = *next->fb_;
    const std::int32_t cols = std::min(from.width(), to.width());
    const std::int32_t rows = std::min(from.height(), to.height());
    for (std::int32_t y = 0; y < rows; ++y) {
        std::memcpy(to.mutable_row(to.flip_y(y)), from.row(from.flip_y(y)),
                    static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
    }
    to.take_damage();
    return next;
}

void X11Surface::put(xcb_window_t window, xcb_gcontext_t gc, const XRect& area) {
    const gfx::Framebuffer& fb = *fb_;
    const std::int32_t x0 = std::max(area.x, 0);
    const std::int32_t y0 = std::max(area.y, 0);
    const std::int32_t x1 = std::min<std::int64_t>(std::int64_t{area.x} + area.width, fb.width());
    const std::int32_t y1 = std::min<std::int64_t>(std::int64_t{area.y} + area.height, fb.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    const XRect part{x0, y0, x1 - x0, y1 - y0};
    if (segment_ == 0) {
        put_plain(window, gc, part);
        return;
    }
    xcb_shm_put_image(target_.conn->get(), window, gc, static_cast<std::uint16_t>(fb.width()),
                      static_cast<std::uint16_t>(fb.height()), static_cast<std::uint16_t>(part.x),
                      static_cast<std::uint16_t>(part.y), static_cast<std::uint16_t>(part.width),
                      static_cast<std::uint16_t>(part.height), static_cast<std::int16_t>(part.x),
                      static_cast<std::int16_t>(part.y), target_.format.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      segment_, 0);
}

// Whole rows go straight from the framebuffer when it is the server's
// layout; anything else passes through one scratch buffer. Each request
// holds as many rows (or, for very wide windows, columns) as the limit lets.
void X11Surface::put_plain(xcb_window_t window, xcb_gcontext_t gc, const XRect& part) {
    const gfx::Framebuffer& fb = *fb_;
    const std::size_t budget =
        target_.max_request_bytes > kPutImageHeader + 4 ? target_.max_request_bytes - kPutImageHeader : 4;
    const std::int32_t chunk_w =
        static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(part.width), budget / 4));
    xcb_connection_t* c = target_.conn->get();
    for (std::int32_t x = part.x; x < part.x + part.width; x += chunk_w) {
        const std::int32_t w = std::min(chunk_w, part.x + part.width - x);
        const std::size_t row_bytes = static_cast<std::size_t>(w) * 4;
        const std::int32_t rows_per = static_cast<std::int32_t>(
            std::max<std::size_t>(1, std::min<std::size_t>(budget / row_bytes, 65535)));
        const bool direct = target_.format.native() && w == fb.width();
        for (std::int32_t y = part.y; y < part.y + part.height; y += rows_per) {
            const std::int32_t h = std::min(rows_per, part.y + part.height - y);
            const std::uint8_t* data = nullptr;
            if (direct) {
                data = reinterpret_cast<const std::uint8_t*>(fb.row(y));
            } else {
                scratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                for (std::int32_t r = 0; r < h; ++r) {
                    const std::uint32_t* src = fb.row(y + r) + x;
                    std::uint32_t* dst =
                        scratch_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
                    if (target_.format.native()) {
                        std::memcpy(dst, src, row_bytes);
                    } else {
                        for (std::int32_t i = 0; i < w; ++i)
                            dst[i] = target_.format.convert(src[i]);
                    }
                }
                data = reinterpret_cast<const std::uint8_t*>(scratch_.data());
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 0, target_.format.depth,
                          static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(h)), data);
        }
    }
    // Scratch rows of a large exposure are not kept around.
    if (scratch_.capacity() > 65536) {
        scratch_.clear();
        scratch_.shrink_to_fit();
    }
}

}  // namespace vwm
