/*
 * The pixel array is either owned or borrowed, and owned_ travels with the pointer so that
 * release() frees only what was allocated here. Copies get memory of their own, while moves hand
 * over the pointer and leave the source empty.
 */
#include "gfx/pixel_store.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vwm::gfx {
namespace {

std::size_t bytes_for(std::size_t count) {
    return count * sizeof(std::uint32_t);
}

// AddressSanitizer watches heap blocks, not mappings: sanitizer builds keep
// the pixels on the heap so that a stray row pointer is still reported.
#if defined(__SANITIZE_ADDRESS__)
std::uint32_t* allocate(std::size_t count) {
    void* p = std::calloc(count, sizeof(std::uint32_t));
    if (p == nullptr)
        throw std::bad_alloc();
    return static_cast<std::uint32_t*>(p);
}
void deallocate(std::uint32_t* p, std::size_t) {
    std::free(p);
}
#else
std::uint32_t* allocate(std::size_t count) {
    // Anonymous pages arrive zeroed, as calloc's memory does, so both builds start from the same
    // pixels. MAP_POPULATE asks for the pages up front rather than at the first write.
    void* p = ::mmap(nullptr, bytes_for(count), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<std::uint32_t*>(p);
}
// Unmapping needs the length that was mapped, so count_ must not change while data_ is held.
void deallocate(std::uint32_t* p, std::size_t count) {
    ::munmap(p, bytes_for(count));
}
#endif

}  // namespace

PixelStore::PixelStore(std::size_t count) {
    // mmap rejects a length of zero, so an empty store holds no mapping at all.
    if (count == 0)
        return;
    data_ = allocate(count);
    count_ = count;
}

// The caller keeps ownership and must keep the memory alive for as long as the store, or one moved
// from it, uses it.
PixelStore PixelStore::borrow(std::uint32_t* memory, std::size_t count) {
    PixelStore store;
    if (memory == nullptr || count == 0)
        return store;
    store.data_ = memory;
    store.count_ = count;
    store.owned_ = false;
    return store;
}

PixelStore::~PixelStore() {
    release();
}

// Delegating to the allocating constructor means that even a copy of a borrowed store owns its
// pixels.
PixelStore::PixelStore(const PixelStore& other) : PixelStore(other.count_) {
    if (count_ != 0)
        std::memcpy(data_, other.data_, bytes_for(count_));
}

PixelStore& PixelStore::operator=(const PixelStore& other) {
    if (this != &other) {
        // The copy is made before the old pixels are released, so a failed allocation leaves this
        // store unchanged.
        PixelStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PixelStore::PixelStore(PixelStore&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      owned_(std::exchange(other.owned_, true)) {}

PixelStore& PixelStore::operator=(PixelStore&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        count_ = std::exchange(other.count_, 0);
        owned_ = std::exchange(other.owned_, true);
    }
    return *this;
}

void PixelStore::release() noexcept {
    if (data_ != nullptr && owned_)
        deallocate(data_, count_);
    data_ = nullptr;
    count_ = 0;
    owned_ = true;
}

}  // namespace vwm::gfx
