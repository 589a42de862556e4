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
        if (!(surface->can_share(size) && surface->attach_shared(size, pixel_count(size)))) {
            surface->fb_ = std::make_unique<gfx::Framebuffer>(size);
            surface->capacity_ = pixel_count(size);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return surface;
}

bool X11Surface::can_share(Size size) const {
    return target_.shm && target_.format.native() && pixel_count(size) != 0;
}

bool X11Surface::attach_shared(Size size, std::size_t pixels) {
    const std::size_t bytes = pixels * sizeof(std::uint32_t);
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
    // The server only reads from the segment. Not waited for: a refusal
    // comes back as an error (refused()), and the pixels go as plain images.
    attach_sequence_ = xcb_shm_attach(c, segment, static_cast<std::uint32_t>(id), 1).sequence;
    // Marked for removal now: the kernel frees it once both sides detach,
    // even if we end without detaching. Linux lets the server attach a
    // segment so marked.
    ::shmctl(id, IPC_RMID, nullptr);
    fb_.reset();
    detach();
    segment_ = segment;
    shm_address_ = address;
    capacity_ = pixels;
    last_shared_put_.reset();
    fb_ = std::make_unique<gfx::Framebuffer>(size, static_cast<std::uint32_t*>(address), pixels);
    return true;
}

void X11Surface::detach() {
    // Carried out after every put before it, so the server never reads a
    // segment that is gone.
    if (segment_ != 0)
        xcb_shm_detach(target_.conn->get(), segment_);
    if (shm_address_ != nullptr)
        ::shmdt(shm_address_);
    segment_ = 0;
    shm_address_ = nullptr;
    attach_sequence_.reset();
}

bool X11Surface::refused(std::uint32_t sequence) {
    if (segment_ == 0 || attach_sequence_ != sequence)
        return false;
    // The memory stays ours; its pixels go as plain images from now on.
    segment_ = 0;
    last_shared_put_.reset();
    return true;
}

X11Surface::~X11Surface() {
    fb_.reset();
    detach();
}

bool X11Surface::reshape(Size size, bool keep_pixels) {
    size = clamped(size);
    if (size == fb_->size())
        return true;
    const std::size_t need = pixel_count(size);
    // What stays, by the lower-left corner: the bottom rows, the left columns.
    const std::int32_t cols = std::min(fb_->width(), size.cx);
    const std::int32_t rows = keep_pixels ? std::min(fb_->height(), size.cy) : 0;
    std::vector<std::uint32_t> kept;
    try {
        kept.resize(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
        for (std::int32_t r = 0; r < rows; ++r) {
            std::memcpy(kept.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols),
                        fb_->row(fb_->height() - rows + r),
                        static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
        }
        if (shm_address_ != nullptr && need <= capacity_) {
            fb_ = std::make_unique<gfx::Framebuffer>(size, static_cast<std::uint32_t*>(shm_address_),
                                                     capacity_);
        } else if (!(can_share(size) &&
                     attach_shared(
                         size, std::min(need + need / 2, pixel_count(Size{gfx::Framebuffer::kMaxSide,
                                                                          gfx::Framebuffer::kMaxSide}))))) {
            auto plain = std::make_unique<gfx::Framebuffer>(size);
            fb_ = std::move(plain);
            detach();
            capacity_ = need;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    gfx::Framebuffer& to = *fb_;
    if (to.borrows_memory())
        to.fill(to.bounds(), 0);
    for (std::int32_t r = 0; r < rows; ++r) {
        std::memcpy(to.mutable_row(to.height() - rows + r),
                    kept.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols),
                    static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
    }
    to.take_damage();
    return true;
}

std::optional<std::uint32_t> X11Surface::put(xcb_window_t window, xcb_gcontext_t gc, const Rect& area,
                                             std::int32_t window_height) {
    const gfx::Framebuffer& fb = *fb_;
    const Rect part = area.intersect(fb.bounds());
    if (part.empty())
        return std::nullopt;
    // Rows counted from the top, in the surface and in the window.
    const std::int32_t src_y = fb.height() - (part.y + part.cy);
    const std::int32_t dst_y = window_height - (part.y + part.cy);
    if (dst_y + part.cy <= 0 || dst_y >= window_height)
        return std::nullopt;  // outside the window as the server has it
    if (segment_ == 0)
        return put_plain(window, gc, XRect{part.x, src_y, part.cx, part.cy}, dst_y);
    const xcb_void_cookie_t cookie =
        xcb_shm_put_image(target_.conn->get(), window, gc, static_cast<std::uint16_t>(fb.width()),
                          static_cast<std::uint16_t>(fb.height()), static_cast<std::uint16_t>(part.x),
                          static_cast<std::uint16_t>(src_y), static_cast<std::uint16_t>(part.cx),
                          static_cast<std::uint16_t>(part.cy), static_cast<std::int16_t>(part.x),
                          static_cast<std::int16_t>(dst_y), target_.format.depth, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          /*send_event=*/1, segment_, 0);
    last_shared_put_ = cookie.sequence;
    return cookie.sequence;
}

// Whole rows go straight from the framebuffer when it is the server's
// layout; anything else passes through one scratch buffer. Each request
// holds as many rows (or, for very wide windows, columns) as the limit lets.
std::uint32_t X11Surface::put_plain(xcb_window_t window, xcb_gcontext_t gc, const XRect& part,
                                    std::int32_t dst_y) {
    const gfx::Framebuffer& fb = *fb_;
    const std::size_t budget =
        target_.max_request_bytes > kPutImageHeader + 4 ? target_.max_request_bytes - kPutImageHeader : 4;
    const std::int32_t chunk_w =
        static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(part.width), budget / 4));
    xcb_connection_t* c = target_.conn->get();
    std::uint32_t sequence = 0;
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
            sequence =
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(w),
                              static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                              static_cast<std::int16_t>(dst_y + (y - part.y)), 0, target_.format.depth,
                              static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(h)), data)
                    .sequence;
        }
    }
    // Scratch rows of a large exposure are not kept around.
    if (scratch_.capacity() > 65536) {
        scratch_.clear();
        scratch_.shrink_to_fit();
    }
    return sequence;
}

}  // namespace vwm
